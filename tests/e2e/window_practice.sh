#!/usr/bin/env bash
# mixdesk --practice in a real window under Xvfb: the window's title says
# 「練習（記録されません）」, the title screen comes up, and "e" ends it with status 0,
# the class folder as it was.
# Known answers: the title is the window's own practice title; the glyphs Unifont's.
window_files() {
  printf '5\r\n' >"$work/MIXDESK.CFG"
}
WINDOW_SCREEN=1600x1000 WINDOW_ARGS=--practice WINDOW_TITLE='練習（記録されません） — mixdesk' \
  . "$(dirname "$0")/window_lib.sh"
title=$(xdotool getwindowname "$window")
[ "$title" = "練習（記録されません） — mixdesk" ] || fail "the window title is '$title'"
window_end_from_title
[ "$(cat "$work/MIXDESK.CFG")" = $'5\r' ] || fail "MIXDESK.CFG changed"
echo "ok"
