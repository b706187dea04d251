#!/usr/bin/env bash
# mixdesk show in a real window under Xvfb: the final board of the journal's seat change
# with its heading and keys; S, 1 and 2 swap the two students (their cells drawn again,
# the swap recorded in the journal and a report appended); Esc ends with status 0.
# Known answers: the seats of students 1 and 2 are those of journal_seat_change.jsonl
# (seats 10 and 17: rows 8 and 10 of the board); 1820 bytes is one report.
window_files() {
  cp "$here/../fixtures/journal_seat_change.jsonl" "$work/ZASEKI.JSONL"
}
WINDOW_SCREEN=1600x1000 WINDOW_ARGS=show . "$(dirname "$0")/window_lib.sh"

# Students 1 (山田) and 2 (佐藤) sit in seats 10 and 17: rows 8 and 10, column 38.
wait_for_screen "8:38:山田" "10:38:佐藤" "8:8:JOHN" \
  "22:17:No.1　2024-04-08　10:15:42　の席替え" "23:17:Space・Esc：終わる"
xdotool key --clearmodifiers s
wait_for_screen "23:17:入れ替える一人目の出席番号は？"
xdotool type --delay 50 1
xdotool key --clearmodifiers Return
wait_for_screen "23:17:入れ替える二人目の出席番号は？"
xdotool type --delay 50 2
xdotool key --clearmodifiers Return
wait_for_screen "8:38:佐藤" "10:38:山田" "23:17:Space・Esc：終わる"
[ "$(wc -l <"$work/ZASEKI.JSONL")" = 2 ] || fail "the swap is not in the journal"
grep -qF '"kind":"moves"' "$work/ZASEKI.JSONL" || fail "the journal's new line is no hand change"
[ "$(stat -c %s "$work/ZASEKI.DAT")" = 1820 ] || fail "no report of the changed seating"
xdotool key --clearmodifiers Escape
window_ended 0
echo "ok"
