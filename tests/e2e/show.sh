#!/usr/bin/env bash
# mixdesk show in the real terminal after a seat change: the board is the one the end of
# the seat change showed (rows 1 to 21 the same), S swaps two students, redrawing their
# cells and recording the swap, and Space ends with the terminal restored.
# Known answers: 3640 bytes are two reports of 1820 (seatchange/report_format.h); the
# board is compared with the board the seat change itself showed, not with a copy.
. "$(dirname "$0")/lib.sh"

put_seat_change_files
start_mixdesk --terminal
open_seat_change
answer_front_count
reveal_rest
ending=$(capture | sed -n 1,21p)
send_text " "
expect_ended 0

start_mixdesk show --terminal
wait_for "の席替え"
[ "$(capture | sed -n 1,21p)" = "$ending" ] || fail "the board is not the one the seat change ended with"
capture | sed -n 23p | has -F "Space・Esc：終わる" || fail "no keys on row 23"
# Students 1 and 2 of the journal: their seats, and the rows their cells stand on.
journal="$E2E_DIR/ZASEKI.JSONL"
seat1=$(grep -o '"number":1,[^}]*"seat":[0-9]*' "$journal" | grep -o '[0-9]*$')
seat2=$(grep -o '"number":2,[^}]*"seat":[0-9]*' "$journal" | grep -o '[0-9]*$')
send_text s
wait_for "入れ替える一人目の出席番号は？"
send_text 1
send_key Enter
wait_for "入れ替える二人目の出席番号は？"
send_text 2
send_key Enter
wait_for "Space・Esc：終わる"
[ "$(wc -l <"$journal")" = 2 ] || fail "the swap is not in the journal"
grep -qF "\"from\":{\"seat\":$seat1," "$journal" || fail "the journal's swap does not start at seat $seat1"
[ "$(stat -c %s "$E2E_DIR/ZASEKI.DAT")" = 3640 ] || fail "no report of the changed seating"
# Only the rows of the two cells changed.
changed=$(diff <(echo "$ending") <(capture | sed -n 1,21p) | grep -c '^>' || true)
if [ $((seat1 / 7)) = $((seat2 / 7)) ]; then want=1; else want=2; fi
[ "$changed" = "$want" ] || fail "$changed rows changed, not $want"
send_text " "
expect_ended 0
echo ok
