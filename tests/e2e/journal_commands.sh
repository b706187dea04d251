#!/usr/bin/env bash
# A seat change in the real terminal leaves its journal line; then, from the shell in
# the same folder, `mixdesk verify` reproduces it and `mixdesk history 1` shows both
# charts with full names, and neither changes a file; output that cannot be written
# fails each command.
# Known answers: the counts (one line, four front requesters after three given up) come
# from the keys typed here; the nine front seats are those of the front lottery's
# block (rows 1 to 3, columns 3 to 5); the messages are verify's and history's English.
. "$(dirname "$0")/lib.sh"

# Counter 5, seats 0, 6, 49 and 55 closed; a class of six.
put_seat_change_files

# Wide and tall enough for the charts of history (seven seats of full names a row).
E2E_WIDTH=100 E2E_HEIGHT=52
start_shell
shell_mixdesk --terminal
# Two front requesters asked for, one seated, the attempt given up; then one.
open_seat_change
answer_front_count 2
reveal 3 "上田"
wait_for "出席番号は？"
send_text 999
send_key Enter
wait_for "前に来たい人の人数は？"
answer_front_count 1
reveal 4 "江藤"
reveal 2 "伊藤"
reveal_rest
send_text " "
expect_shell_restored 0

journal="$E2E_DIR/ZASEKI.JSONL"
[ "$(wc -l <"$journal")" = 1 ] || fail "ZASEKI.JSONL does not hold one line"
grep -qF '"frontAttempts":[{"count":2,"students":[3]},{"count":1,"students":[4]}]' "$journal" ||
  fail "the journal does not hold both front attempts"
files_before=$(cd "$E2E_DIR" && ls -lA --time-style=+%s.%N && md5sum ./*)

shell_command "clear; mixdesk_bin='$MIXDESK'"
shell_command '"$mixdesk_bin" verify; echo "[verify $?]"'
wait_for "[verify 0]"
capture | has -F "再現しました: seat change 1 of " || fail "verify did not say 再現しました"
capture | has -F "counter 5, 6 students" || fail "verify did not give the counter and the class size"

shell_command 'clear; "$mixdesk_bin" history 1; echo "[history 1: $?]"'
wait_for "[history 1: 0]"
capture | has -F "Front requesters: 4 (given up before: 3)" || fail "history 1 lacks the front requesters"
for name in 青木一郎 伊藤二郎 上田三郎 江藤四郎 小川五郎 加藤六郎; do
  capture | has -F "$name" || fail "history 1 does not show $name"
done
# The front requester sits in the front block, which the first chart rows show.
seat=$(grep -o '"number":4,[^}]*"seat":[0-9]*' "$journal" | grep -o '[0-9]*$')
case $seat in 2 | 3 | 4 | 9 | 10 | 11 | 16 | 17 | 18) ;; *) fail "student 4 not in a front seat: $seat" ;; esac

shell_command 'clear; "$mixdesk_bin" history; echo "[history all: $?]"'
wait_for "[history all: 0]"
capture | has -E '^ +1  [0-9]{4}-[0-9]{2}-[0-9]{2}  [0-9:]{8}  +5  +6  4 \(given up before: 3\)$' ||
  fail "the history table is not as expected"

# Output that cannot be written (a full disk here) fails the command, and says so.
err=$(mktemp)
for command in "history" "history -1" "history 1" "verify" "--help" "history --help" "--version"; do
  status=0
  # shellcheck disable=SC2086
  (cd "$E2E_DIR" && "$MIXDESK" $command >/dev/full 2>"$err") || status=$?
  [ "$status" = 1 ] && has -F "mixdesk: cannot write the output" <"$err" ||
    { said=$(cat "$err"); rm -f "$err"; fail "$command into a full disk: status $status, said: $said"; }
done
rm -f "$err"

files_after=$(cd "$E2E_DIR" && ls -lA --time-style=+%s.%N && md5sum ./*)
[ "$files_before" = "$files_after" ] || fail "verify or history changed the folder"
echo "journal commands: ok"
