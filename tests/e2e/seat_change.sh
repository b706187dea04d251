#!/usr/bin/env bash
# A whole seat change typed in the real terminal: two front requesters, two students
# revealed one by one, then 999 for the rest; the report and the layout file afterwards.
# Known answers: e2e_seat_change_report.dat is this seat change's report as the program
# wrote it (eae97cb), a stored run, not derived; the layout file with counter 6 is
# built by seat_change_layout from the layout file's rules.
. "$(dirname "$0")/lib.sh"

# Counter 5, seats 0, 6, 49 and 55 closed; a class of six.
put_seat_change_files

start_mixdesk
open_seat_change
answer_front_count 2
reveal 3 "上田"
reveal 1 "青木"
reveal 2 "伊藤"
reveal 5 "小川"
reveal_rest
for name in 江藤 加藤; do capture | has -F "$name" || fail "reveal-all did not show $name"; done

# The files are written before the ending waits for Space.
seat_change_layout 6 | cmp - "$E2E_DIR/MIXDESK.CFG" || fail "MIXDESK.CFG not rewritten with counter 6"
report="$E2E_DIR/ZASEKI.DAT"
[[ $(stat -c %s "$report") == 1820 ]] || fail "ZASEKI.DAT is not one report of 1820 bytes"
stamp=$(LC_ALL=C sed -n 3p "$report" | LC_ALL=C cut -c54-74)
[[ $stamp =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ \ \ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] ||
  fail "bad date and time in the report: '$stamp'"
# The expected report is this seat change's as the program wrote it when the case was
# added (commit eae97cb), its date and time made a placeholder.
LC_ALL=C sed "s/YYYY-MM-DD   HH:MM:SS/$stamp/" "$FIXTURES/e2e_seat_change_report.dat" | cmp - "$report" ||
  fail "ZASEKI.DAT differs from the expected report"

send_text " "
wait_for "mixdesk ｾｷｶﾞｴﾌﾟﾛｸﾞﾗﾑ"
wait_for "[exit 0]"
echo "seat change: ok"
