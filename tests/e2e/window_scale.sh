#!/usr/bin/env bash
# mixdesk's window under Xvfb (no window manager): the window program maps no OpenGL
# library, and the picture is whole, centred and at the scale its size asks for after
# F11 (a full-screen request nobody grants here), after a resize to 900x700 (scale
# 1.40625, set by the width) and to 1920x1080 (2.7, set by the height; 2x would leave a
# quarter of the height unused): every screen pixel of the title's lines, its blinking
# prompt (redrawn alone at every blink) and the settings menu shows the glyph pixel the
# scale puts there, and the window around the picture is black. Skipped when Xvfb,
# xdotool or python3 is missing.
WINDOW_SCREEN=1920x1080 . "$(dirname "$0")/window_lib.sh"

# mixdesk became the window program in the same process (timeout's child).
program=$(pgrep -P "$mixdesk_pid" | head -n 1)
[ -n "$program" ] || fail "no window program under timeout"
gl=$(awk '{print $6}' "/proc/$program/maps" | sort -u |
  grep -E '/(libGL|libGLX|libEGL|libGLES|libOpenGL|libglapi|libgallium|libLLVM)[^/]*\.so|_dri\.so' || true)
[ -z "$gl" ] || fail "the window program maps OpenGL libraries: $gl"

shot() { cp "$work/fb/Xvfb_screen0" "$work/shot.xwd"; }
# Waits until the window is WIDTHxHEIGHT; sets origin to where its inside begins.
wait_for_size() {
  local i
  for ((i = 0; i < 100; i++)); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}" = "$1" ] && origin="$X,$Y" && return 0
    sleep 0.1
  done
  fail "the window is ${WIDTH}x${HEIGHT}, not $1"
}
# Waits until the picture at PLACE shows every ROW:COLUMN:TEXT given, up to 20 seconds.
wait_for_screen() {
  local place=$1 i
  shift
  for ((i = 0; i < 100; i++)); do
    shot && python3 "$here/window_shot.py" --place "$place" "$work/shot.xwd" "$origin" \
      "$UNIFONT" "$@" >"$work/check" && return 0
    sleep 0.2
  done
  fail "at $place the screen never showed $* ($(cat "$work/check"))"
}
title=("10:30:ならべ丸 Ver.1.1" "11:1:-" "20:30:PUSH SPACE KEY!!" "25:1:-")

wait_for_size 1280x800
wait_for_screen 0,0,1280,800 "${title[@]}"

# Without a window manager the full-screen request changes nothing on the screen; the
# picture must still be whole in the window as it is.
xdotool key --clearmodifiers F11
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
origin="$X,$Y"
case "${WIDTH}x${HEIGHT}" in
  1280x800) wait_for_screen 0,0,1280,800 "${title[@]}" ;;
  1920x1080) wait_for_screen 96,0,1728,1080 "${title[@]}" ;;  # granted after all
  *) fail "after F11 the window is ${WIDTH}x${HEIGHT}" ;;
esac
xdotool key --clearmodifiers F11
sleep 0.5

xdotool windowsize "$window" 900 700
wait_for_size 900x700
wait_for_screen 0,69,900,562 "${title[@]}"

xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1920 1080
wait_for_size 1920x1080
wait_for_screen 96,0,1728,1080 "${title[@]}"
xdotool key --clearmodifiers o
wait_for_screen 96,0,1728,1080 "2:30:<<環 境 設 定>>" "5:28:１：座席配置の設定" \
  "7:28:２：生徒氏名入力" "9:28:３：メニュー" "13:28:番号で選んでください" "10:1:-" "20:1:-"

xdotool key --clearmodifiers 3
wait_for_screen 96,0,1728,1080 "${title[@]}"
xdotool key --clearmodifiers e
status=0
wait "$mixdesk_pid" || status=$?
mixdesk_pid=
[ "$status" -eq 0 ] || fail "mixdesk ended with status $status"
echo "ok"
