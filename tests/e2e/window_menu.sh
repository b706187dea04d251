#!/usr/bin/env bash
# mixdesk in a real window under Xvfb: the title screen comes up, "o" typed with
# xdotool opens the settings menu, and a screenshot (the frame buffer Xvfb keeps as an
# XWD file) shows the menu's lines in Unifont's glyphs exactly where they belong in
# the window; "3" and "e" then end the program normally. Skipped when Xvfb, xdotool
# or python3 is missing.
WINDOW_SCREEN=1600x1000 . "$(dirname "$0")/window_lib.sh"
eval "$(xdotool getwindowgeometry --shell "$window")"
origin="$X,$Y"

shot() { cp "$work/fb/Xvfb_screen0" "$work/shot.xwd"; }
# Waits until the window shows every ROW:COLUMN:TEXT given, up to 20 seconds.
wait_for_screen() {
  local i
  for ((i = 0; i < 100; i++)); do
    shot && python3 "$here/window_shot.py" "$work/shot.xwd" "$origin" "$UNIFONT" "$@" >"$work/check" && return 0
    sleep 0.2
  done
  fail "screen never showed $* ($(cat "$work/check"))"
}

wait_for_screen "10:30:ならべ丸 Ver.1.1"
xdotool key --clearmodifiers o
wait_for_screen "2:30:<<環 境 設 定>>" "5:28:１：座席配置の設定" "7:28:２：生徒氏名入力" \
  "9:28:３：メニュー" "13:28:番号で選んでください" "10:1:-" "20:1:-"

xdotool key --clearmodifiers 3
wait_for_screen "10:30:ならべ丸 Ver.1.1"
xdotool key --clearmodifiers e
status=0
wait "$mixdesk_pid" || status=$?
mixdesk_pid=
[ "$status" -eq 0 ] || fail "mixdesk ended with status $status"
echo "ok"
