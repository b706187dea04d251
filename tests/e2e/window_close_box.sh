#!/usr/bin/env bash
# Closing the mixdesk window during a seat change with a real window manager (openbox)
# under Xvfb: a click on the close box of its title bar, as a teacher does, asks first
# (the question in the title and on the screen's row 24, the board as it was); a key
# takes the question back; the window manager's close (wmctrl -c, which openbox turns
# into WM_DELETE_WINDOW as it does for its close box) asks again, and a second click
# ends the program. The class folder is byte for byte as before. Skipped when openbox
# or wmctrl is missing.
# Known answers: the question is the window's own text (frontends/frame.cpp); the
# files are compared with their copies made before the start; 143 is SIGTERM's status.
here=$(cd "$(dirname "$0")" && pwd)
window_files() {
  {
    printf '5\r\n'
    for ((seat = 0; seat < 56; seat++)); do printf -- '-1\r\n'; done
  } >MIXDESK.CFG
  cp "$here/../fixtures/e2e_seito.dat" SEITO.DAT
  printf 'an earlier report\r\n' >ZASEKI.DAT
  mkdir before
  cp -p MIXDESK.CFG SEITO.DAT ZASEKI.DAT before/
}
WINDOW_SCREEN=1600x1000 WINDOW_MANAGER=openbox . "$here/window_lib.sh"
question='席替えの途中です。終わりにしますか？（もう一度閉じると終わります）'
class_title="${work##*/} — mixdesk"

title_of_window() {
  xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
wait_for_title() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(title_of_window)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window title stayed '$(title_of_window)', not '$1'"
}
# The close box: the rightmost small square window in the top strip of the frame the
# window manager put around the window (openbox makes each title bar button a window).
click_close_box() {
  local frame box i
  # The window manager frames the window soon after it shows; wait for the frame.
  for ((i = 0; i < 100; i++)); do
    frame=$(xwininfo -id "$window" -tree | awk '/Parent window id/ {print $4}')
    [ "$frame" != "$(xwininfo -root | awk '/Window id/ {print $4}')" ] && break
    sleep 0.1
  done
  box=$(xwininfo -id "$frame" -tree | python3 -c '
import re, sys
frame_y = None
boxes = []
for line in sys.stdin:
    m = re.search(r"Absolute upper-left Y:\s+(-?\d+)", line)
    if m:
        frame_y = int(m.group(1))
    m = re.search(r"\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)\s*$", line)
    if m:
        w, h, x, y = map(int, m.groups())
        boxes.append((w, h, x, y))
if frame_y is None:
    frame_y = min(y for _, _, _, y in boxes)
top = [b for b in boxes if b[0] == b[1] and 8 <= b[0] <= 32 and b[3] - frame_y < 40]
if not top:
    sys.exit("no title bar buttons")
w, h, x, y = max(top, key=lambda b: b[2])
print(x + w // 2, y + h // 2)
') || fail "no close box on the window's frame"
  # shellcheck disable=SC2086
  xdotool mousemove $box click 1
}

# The seat change's board, waiting for the number of front requesters.
window_open_seat_change

# A click on the close box asks, in the title and over row 24 (a full screen has no
# title bar), and the program goes on with its board as it was.
click_close_box
wait_for_title "$question"
sleep 0.5
kill -0 "$mixdesk_pid" 2>/dev/null || fail "the first close ended the program"
wait_for_screen "23:30:前に来たい人の人数は？" "24:1:$question" "24:67:-"
[ -n "${MIXDESK_E2E_SHOT:-}" ] && cp "$work/shot.xwd" "$MIXDESK_E2E_SHOT"

# An answer takes the question back: the class's title again, the lottery going on.
xdotool key --clearmodifiers 0 Return
wait_for_title "$class_title"
wait_for_screen "23:30:出席番号は？" "24:1:-"

# The window manager's own close asks again, and the second close ends the program.
wmctrl -i -c "$window"
wait_for_title "$question"
kill -0 "$mixdesk_pid" 2>/dev/null || fail "the window manager's close ended the program at once"
click_close_box
window_ended 143  # as SIGTERM

# Nothing written, nothing left behind.
for file in MIXDESK.CFG SEITO.DAT ZASEKI.DAT; do
  cmp -s "before/$file" "$file" || fail "$file changed"
done
# The folder also holds this case's own files (the X server's, the logs, the copies).
left=$(ls -A | grep -v -x -e before -e wm-home -e display -e fb -e check -e shot.xwd -e '.*\.err' -e '.*\.log' |
  tr '\n' ' ')
[ "$left" = "MIXDESK.CFG SEITO.DAT ZASEKI.DAT " ] || fail "the class folder holds: $left"
echo "ok"
