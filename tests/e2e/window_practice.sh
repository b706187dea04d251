#!/usr/bin/env bash
# mixdesk --practice in a real window under Xvfb: the window's title says
# 「練習（記録されません）」, the title screen comes up, and "e" ends it with status 0,
# the class folder as it was.
window_files() {
  printf '5\r\n' >"$work/MIXDESK.CFG"
}
WINDOW_SCREEN=1600x1000 WINDOW_ARGS=--practice WINDOW_TITLE='練習（記録されません） — mixdesk' \
  . "$(dirname "$0")/window_lib.sh"
title=$(xdotool getwindowname "$window")
[ "$title" = "練習（記録されません） — mixdesk" ] || fail "the window title is '$title'"
eval "$(xdotool getwindowgeometry --shell "$window")"
origin="$X,$Y"
shot() { cp "$work/fb/Xvfb_screen0" "$work/shot.xwd"; }
for ((i = 0; i < 100; i++)); do
  shot && python3 "$here/window_shot.py" "$work/shot.xwd" "$origin" "$UNIFONT" \
    "10:30:ならべ丸 Ver.1.1" >"$work/check" && break
  sleep 0.2
done
[ "$i" -lt 100 ] || fail "no title screen ($(cat "$work/check"))"
xdotool key --clearmodifiers e
status=0
wait "$mixdesk_pid" || status=$?
mixdesk_pid=
[ "$status" -eq 0 ] || fail "mixdesk ended with status $status"
[ "$(cat "$work/MIXDESK.CFG")" = $'5\r' ] || fail "MIXDESK.CFG changed"
echo "ok"
