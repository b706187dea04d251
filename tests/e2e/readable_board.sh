#!/usr/bin/env bash
# A seat change typed as a class types it, with mistakes: a letter at the front count,
# and a "y" pressed once more while the drawing animation runs, which then stands before
# the next attendance number. Each refusal is answered below the board, the board never
# moves, and at the end every label stands in its cell and the report is exact.
# Known answers: the report is e2e_seat_change_report.dat (see seat_change.sh); the
# refusals are the screens' own texts.
. "$(dirname "$0")/lib.sh"

# Counter 5, seats 0, 6, 49 and 55 closed; a class of six (the seat change case's).
put_seat_change_files
# Pauses long enough for a key to arrive while "抽選中です。" flashes.
E2E_STEP_US=20

# Rows 1 to 21 of the pane: the desk box, the grid and the seat labels.
board() { capture | sed -n 1,21p; }

# Types a line at the prompt; when it is refused, checks that the board stayed as it
# was and that the request stands at row 24 with the prompt cleared at its place.
refused_line() {
  local before
  before=$(board)
  send_text "$1"
  send_key Enter
  wait_for "再入力してください"
  [ "$(board)" = "$before" ] || fail "the board moved after the refused line '$1'"
  expect_row 24 "再入力してください"
  # (a full-width blank at the end of the prompt may count as trailing space)
  local prompt
  prompt=$(row 23)
  [ "${prompt%　}" = "$(printf '%29s' '')${2%　}" ] || fail "row 23 after the refusal: '$prompt'"
}

# Types an attendance number, confirms it, starts the drawing, and while it runs
# presses "y" again when asked to; waits for the name.
reveal() {
  wait_for "出席番号は？"
  send_text "$1"
  send_key Enter
  wait_for "（Ｙ／Ｎ）"
  send_text y
  wait_for "何かＫＥＹを押してください。"
  send_text " "
  if [ "${3:-}" = stray ]; then
    wait_for "抽選中です。"
    send_text y
  fi
  wait_for "$2"
}

start_mixdesk
open_seat_change
refused_line 2x "前に来たい人の人数は？"
answer_front_count 2
wait_for "出席番号は？"
[ "$(row 24)" = "" ] || fail "the request stayed after the count was taken: $(row 24)"
reveal 3 "上田" stray
# The stray "y" waits in the keyboard queue and is typed into the next prompt.
wait_for "出席番号は？　y"
refused_line 1 "出席番号は？　"
reveal 1 "青木"
reveal 2 "伊藤" stray
wait_for "出席番号は？　y"
refused_line 5 "出席番号は？　"
reveal 5 "小川"
reveal_rest

# The report is the seat change case's, byte for byte (the mistakes change nothing).
report="$E2E_DIR/ZASEKI.DAT"
stamp=$(LC_ALL=C sed -n 3p "$report" | LC_ALL=C cut -c54-74)
LC_ALL=C sed "s/YYYY-MM-DD   HH:MM:SS/$stamp/" "$FIXTURES/e2e_seat_change_report.dat" | cmp - "$report" ||
  fail "ZASEKI.DAT differs from the expected report"

# The final board: the desk box on rows 1 to 3, and in every cell (label row 6 + 2r,
# from column 8 + 10c) what the report's student view has for that seat.
row 2 | has -F "教" || fail "the desk box is not on rows 1 to 3"
capture >"$E2E_DIR/screen.txt"
python3 - "$E2E_DIR/screen.txt" "$report" <<'PY' || fail "a label is not in its cell"
import sys, unicodedata
screen = open(sys.argv[1], encoding="utf-8").read().split("\n")
report = open(sys.argv[2], "rb").read().decode("cp932", errors="replace").split("\r\n")

def columns(line):
    # A line as its columns: a wide character fills two, the second one left empty.
    cells = []
    for ch in line:
        cells.append(ch)
        if unicodedata.east_asian_width(ch) in "WF":
            cells.append("")
    return cells + [" "] * (84 - len(cells))

bad = []
for r in range(8):
    shown, chart = columns(screen[5 + 2 * r]), columns(report[8 + r])
    for c in range(7):
        field = "".join(chart[12 * c:12 * c + 6])
        label = "".join(shown[7 + 10 * c:13 + 10 * c])
        rest = "".join(shown[13 + 10 * c:15 + 10 * c])
        if label != field or rest.strip():
            bad.append((r, c, label + rest, field))
if bad:
    sys.exit("cells that differ from the report: %s" % bad)
PY
[ "$(row 24)" = "" ] || fail "row 24 not cleared: $(row 24)"

send_text " "
wait_for "[exit 0]"
echo "readable board: ok"
