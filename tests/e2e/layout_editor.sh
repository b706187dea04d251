#!/usr/bin/env bash
# The layout editor in a real terminal: close seats 0 and 49, end the input with -1,
# save with "Y", and check the layout file byte for byte and the screen on the way.
# Known answers: MIXDESK.CFG is built here by the layout file's rules (the counter, then
# 56 lines: a seat's number or -1): 3 + 3 + 48 x 4 + 4 + 6 x 4 = 226 bytes.
. "$(dirname "$0")/lib.sh"

start_mixdesk
open_settings 1
wait_for "不必要な座席の番号を入力してください。"
before=$(capture)

# The digits of a text row, everything else (grid drawn in the terminal) as blanks.
digits() { row "$1" | sed 's/[^0-9]/ /g; s/ *$//'; }

# The 35 closable seats are numbered; the fixed seats are not.
numbers_row0=$(printf '%10s0%9s1%39s5%9s6' '' '' '' '')
numbers_row7=$(printf '%10s49        50        51        52        53        54        55' '')
[ "$(digits 6)" = "$numbers_row0" ] || fail "seat numbers of row 0: $(row 6)"
[ "$(digits 20)" = "$numbers_row7" ] || fail "seat numbers of row 7: $(row 20)"

send_text "0"; send_key Enter
send_text "49"; send_key Enter
send_text "-1"; send_key Enter
wait_for "これでよろしいですか？（Ｙ／Ｎ）"
after=$(capture)

# Closing seats 0 and 49 takes away grid lines in their cells (x 40..120, text
# columns 6 to 16) and nowhere else; the seat numbers stay.
python3 - "$before" "$after" <<'PY' || fail "the grid did not change as expected"
import sys
before, after = (s.split("\n") for s in sys.argv[1:3])
changed = []
for r in range(4, 22):  # text rows 4..21 hold the grid and the seat numbers
    a = before[r - 1].ljust(80) if r - 1 < len(before) else " " * 80
    b = after[r - 1].ljust(80) if r - 1 < len(after) else " " * 80
    changed += [(r, c + 1) for c in range(min(len(a), len(b))) if a[c] != b[c]]
if not changed:
    sys.exit("no line of the grid disappeared")
outside = [p for p in changed if p[1] < 6 or p[1] > 16]
if outside:
    sys.exit("changed outside the closed cells: %s" % outside[:10])
rows = {p[0] for p in changed}
if not rows & {4, 5, 6, 7} or not rows & {19, 20, 21}:
    sys.exit("missing lines expected near both seat 0 and seat 49: rows %s" % sorted(rows))
PY
[ "$(digits 6)" = "$numbers_row0" ] || fail "seat 0 lost its number: $(row 6)"
[ "$(digits 20)" = "$numbers_row7" ] || fail "seat 49 lost its number: $(row 20)"

send_text "Y"
wait_for "番号で選んでください"
expected=$(mktemp)
{
  printf '1\r\n0\r\n'
  for _ in $(seq 48); do printf -- '-1\r\n'; done
  printf '49\r\n'
  for _ in $(seq 6); do printf -- '-1\r\n'; done
} > "$expected"
cmp "$expected" "$E2E_DIR/MIXDESK.CFG" || fail "MIXDESK.CFG differs: $(od -c "$E2E_DIR/MIXDESK.CFG" | head)"
[ "$(wc -c < "$E2E_DIR/MIXDESK.CFG")" -eq 226 ] || fail "MIXDESK.CFG is not 226 bytes"
rm -f "$expected"

send_text "3"
end_from_title
echo "ok"
