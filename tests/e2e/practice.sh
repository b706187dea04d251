#!/usr/bin/env bash
# mixdesk --practice in the real terminal: a whole seat change leaves every file of the
# class folder byte for byte as it was (the journal and report too, and no file more),
# says 「練習（記録されません）」 beside the desk, and leaves no temporary copy behind;
# the same after SIGTERM in the middle of the drawing.
# Known answers: none pasted from a run: every file is compared with itself before the
# practice; 「練習（記録されません）」 is the board's own text.
. "$(dirname "$0")/lib.sh"

put_seat_change_files
# A journal and a report already there, as in a class folder in use.
printf 'old report\r\n' >"$E2E_DIR/ZASEKI.DAT"
printf '{"version":1}\n' >"$E2E_DIR/ZASEKI.JSONL"
practice_tmp=$(mktemp -d)
export TMPDIR=$practice_tmp
# Every file of the folder with its size, time and bytes (the runner's own files aside).
folder_state() {
  (cd "$E2E_DIR" && ls -lA --time-style=+%s.%N | grep -vE '^total| (pid|run\.sh)$'
    md5sum MIXDESK.CFG SEITO.DAT ZASEKI.DAT ZASEKI.JSONL)
}
before=$(folder_state)
expect_unchanged() {
  local now
  now=$(folder_state)
  [ "$now" = "$before" ] || fail "the class folder changed: $now"
  [ -z "$(ls -A "$practice_tmp")" ] || fail "a practice copy was left: $(ls -A "$practice_tmp")"
}

start_mixdesk --practice --terminal
open_seat_change
row 2 | has -F "練習（記録されません）" || fail "no practice line beside the desk"
# The copy is where the program works, under TMPDIR.
[ -n "$(ls -A "$practice_tmp")" ] || fail "no practice copy under TMPDIR"
answer_front_count
reveal_rest
send_text " "
expect_ended 0
expect_unchanged

# SIGTERM while the drawing animation runs (slowed down to about ten seconds, so that the signal lands in it).
E2E_STEP_US=200 start_mixdesk --practice --terminal
open_seat_change
answer_front_count
wait_for "出席番号は？"
send_text 1
send_key Enter
wait_for "（Ｙ／Ｎ）"
send_text y
wait_for "何かＫＥＹを押してください。"
send_text " "
wait_for "抽選中です。"
kill -TERM "$(mixdesk_pid)"
expect_ended 143
expect_unchanged

# SIGTERM while the ending waits for Space: the copy's files are written by then.
start_mixdesk --practice --terminal
open_seat_change
answer_front_count
reveal_rest
kill -TERM "$(mixdesk_pid)"
expect_ended 143
expect_unchanged

# --practice goes with no command.
"$MIXDESK" --practice history >/dev/null 2>"$E2E_DIR/err" && fail "--practice history was taken"
grep -qF -- "--practice runs the seat change program" "$E2E_DIR/err" || fail "no message for --practice history"
rm -f "$E2E_DIR/err"
rm -rf "$practice_tmp"
echo ok
