#!/usr/bin/env bash
# The chart of a seat change typed in the real terminal: from the journal it writes and
# from the report file alone, the text chart is the report itself; the CSV tells the
# front requesters; the PDF holds the full names.
# Known answers: none pasted from a run: the chart is compared with the report the same
# run wrote (the text chart is the report's layout), and the CSV's front requesters with
# the keys typed.
. "$(dirname "$0")/lib.sh"
put_seat_change_files

start_mixdesk
open_seat_change
answer_front_count 2
for k in 3 1; do reveal "$k"; done
reveal_rest
send_text " "
wait_for "[exit 0]"

cd "$E2E_DIR"
[ -s ZASEKI.JSONL ] || fail "no journal"
# iconv knows no PC-98 line codes: the desk boxes are left out of the comparison.
"$MIXDESK" chart -o journal.txt || fail "no text chart from the journal"
grep -v '[┏┃┗]' journal.txt >journal.lines
LC_ALL=C grep -av $'\x86' ZASEKI.DAT | tr -d '\r' | iconv -f CP932 -t UTF-8 >report.lines ||
  fail "report not decodable"
cmp journal.lines report.lines || fail "the journal's text chart is not the report"
"$MIXDESK" chart -o journal.csv || fail "no csv"
for k in 1 3; do
  grep -q "^[0-9]*,[0-9]*,$k,.*,はい,[0-9]*"$'\r'"\$" journal.csv || fail "student $k not a front seat: $(cat journal.csv)"
done
[ "$(grep -c ',いいえ' journal.csv)" = 4 ] || fail "not four general seats: $(cat journal.csv)"
"$MIXDESK" chart -o chart.pdf || fail "no pdf"
for name in 青木一郎 伊藤二郎 上田三郎 江藤四郎 小川五郎 加藤六郎; do
  pdftotext -layout chart.pdf - | has -F "$name" || fail "$name not in the pdf"
done
# Without the journal the report file gives the same text.
mv ZASEKI.JSONL journal.keep
"$MIXDESK" chart -o report.txt || fail "no text chart from the report"
cmp journal.txt report.txt || fail "the report's text chart differs from the journal's"
echo "ok"
