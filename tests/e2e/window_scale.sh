#!/usr/bin/env bash
# mixdesk's window under Xvfb (no window manager): the window program maps no OpenGL
# library, and the picture is whole, centred and at the scale its size asks for after
# F11 (a full-screen request nobody grants here), after a resize to 900x700 (scale
# 1.40625, set by the width) and to 1920x1080 (2.7, set by the height; 2x would leave a
# quarter of the height unused): every screen pixel of the title's lines, its blinking
# prompt (redrawn alone at every blink) and the settings menu shows the glyph pixel the
# scale puts there, and the window around the picture is black. Skipped when Xvfb,
# xdotool or python3 is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MIXDESK=$(readlink -f "$1")
UNIFONT=${MIXDESK_UNIFONT_HEX:-/usr/share/unifont/unifont_jp.hex}

for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 0
  fi
done
[ -r "$UNIFONT" ] || { echo "SKIP: no $UNIFONT"; exit 0; }

work=$(mktemp -d)
xvfb_pid=
mixdesk_pid=
cleanup() {
  [ -n "$mixdesk_pid" ] && kill "$mixdesk_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$work/mixdesk.err" ] && cat "$work/mixdesk.err" >&2; exit 1; }

mkfifo "$work/display"
mkdir "$work/fb"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -fbdir "$work/fb" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
read -r -t 20 number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

cd "$work"
# SDL's X11 input method and D-Bus connections leave blocks LeakSanitizer reports.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
MIXDESK_STEP_US=0 SDL_AUDIODRIVER=dummy timeout 120 "$MIXDESK" --window 2>"$work/mixdesk.err" &
mixdesk_pid=$!
window=
for ((i = 0; i < 100; i++)); do
  window=$(xdotool search --onlyvisible --name '^mixdesk$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  if ! kill -0 "$mixdesk_pid" 2>/dev/null; then
    if grep -q "without the window" "$work/mixdesk.err"; then
      echo "SKIP: mixdesk was built without SDL2"
      exit 0
    fi
    fail "mixdesk ended before its window showed"
  fi
  sleep 0.2
done
[ -n "$window" ] || fail "no mixdesk window"
xdotool windowfocus --sync "$window"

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
