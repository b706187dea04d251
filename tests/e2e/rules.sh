#!/usr/bin/env bash
# A seat change under rules in the real terminal: student 2 is given the front left seat
# and students 3 and 4 are kept apart. The board says rules are in force, and the board
# and the report show both rules kept; `mixdesk rules` and `rules check` agree.
# Known answers: the seats are judged from the report's layout (line 9 is seat row 0, a
# seat column 12 bytes wide: seatchange/report_format.h), not copied from a run; the
# messages are rules check's English and po/ja.po's Japanese.
. "$(dirname "$0")/lib.sh"

# Counter 5, every seat open, six students.
{
  printf '5\r\n'
  for ((s = 0; s < 56; s++)); do printf -- '-1\r\n'; done
} >"$E2E_DIR/MIXDESK.CFG"
{
  printf '6\r\n'
  for ((k = 1; k <= 6; k++)); do printf '"STUDENT %d","S%d"\r\n' "$k" "$k"; done
} >"$E2E_DIR/SEITO.DAT"
cat >"$E2E_DIR/MIXDESK.RULES" <<'RULES'
# 席替えの規則
[[fixed]]      # 固定席
student = 2
row = 1        # 前から何番目
column = 1     # 左から何列目（生徒から見て）
[[apart]]      # 離す
students = [3, 4]
distance = 1
RULES

out=$("$MIXDESK" -C "$E2E_DIR" rules check) || fail "rules check failed: $out"
[[ $out == "MIXDESK.RULES: no problems; the rules are in force" ]] || fail "rules check said: $out"
out=$("$MIXDESK" -C "$E2E_DIR" rules)
[[ $out == *"2番（STUDENT 2）は、前から1番目・左から1列目の席に座ります。"* ]] ||
  fail "mixdesk rules said: $out"

start_mixdesk
wait_for "PUSH SPACE KEY!!"
send_text " "
wait_for "規則どおりに席替えします"
wait_for "前に来たい人の人数は？"
answer_front_count
# Student 2 is revealed like every student, in the seat the rule gives.
reveal 2 "S2"
[[ $(row 6 | awk -F'│' '{ print $2 }') == *S2* ]] || fail "S2 is not in the front left seat"
reveal_rest

# The student view of the report: line 9 is seat row 0; seat column c starts at 12c.
report="$E2E_DIR/ZASEKI.DAT"
[[ $(LC_ALL=C sed -n 9p "$report" | cut -c1-6) == "S2    " ]] || fail "S2 not at row 1, column 1"
place() {
  LC_ALL=C sed -n 9,16p "$report" | LC_ALL=C awk -v name="$1" '{
    for (c = 0; c < 7; c++) { f = substr($0, 12 * c + 1, 6); sub(/ +$/, "", f);
      if (f == name) print NR - 1, c } }'
}
read -r r3 c3 <<<"$(place S3)"
read -r r4 c4 <<<"$(place S4)"
dr=$((r3 > r4 ? r3 - r4 : r4 - r3))
dc=$((c3 > c4 ? c3 - c4 : c4 - c3))
((dr > 1 || dc > 1)) || fail "S3 ($r3, $c3) and S4 ($r4, $c4) sit next to each other"
grep -qF '"rules":{' "$E2E_DIR/ZASEKI.JSONL" || fail "the journal does not keep the rules"

send_text " "
wait_for "[exit 0]"

# verify replays it under the same rules.
out=$("$MIXDESK" -C "$E2E_DIR" verify) || fail "verify failed: $out"
[[ $out == 再現しました:* ]] || fail "verify said: $out"
# What rules check says in Japanese, in a class with no seat change yet: move is kept by
# any seat (a note, exit 0); a fixed student is left out of move; a byte order mark is
# no problem; a full-width number is named with its fix; a syntax error is told with its
# line and column, never in the parser's English.
class="$E2E_DIR/new-class"
mkdir -p "$class"
cp "$E2E_DIR/MIXDESK.CFG" "$E2E_DIR/SEITO.DAT" "$class/"
check_says() {  # rules, status, the whole output expected
  printf '%b' "$1" >"$class/MIXDESK.RULES"
  local status=0
  out=$(env LC_ALL=C.UTF-8 LANGUAGE=ja "$MIXDESK" -C "$class" rules check 2>&1) || status=$?
  [ "$status" = "$2" ] || fail "rules check of $1: status $status: $out"
  [[ $out == "$3" ]] || fail "rules check of $1 said: $out"
  [[ $out != *Error* && $out != *ASCII* && $out != *TOML* ]] || fail "English in: $out"
}
check_says '[move]\n' 0 $'MIXDESK.RULES:1: お知らせ: まだ席替えの記録がないので、今回の move はどの席でも守られます\nMIXDESK.RULES: 間違いはありません。席替えはこの規則どおりに行います'
check_says '\xEF\xBB\xBF[[fixed]]\nstudent = 2\nrow = 1\ncolumn = 1\n' 0 'MIXDESK.RULES: 間違いはありません。席替えはこの規則どおりに行います'
check_says '[[fixed]]\nstudent = １５\nrow = 1\ncolumn = 1\n' 1 'MIXDESK.RULES:2: 「１５」は半角の「15」で書いてください'
check_says '[[fixed]\nstudent = 1\n' 1 'MIXDESK.RULES:1: 9 文字目: 見出しは [[fixed]] や [move] のように書いてください'
# After a seat change (the journal of the class above), a fixed student may keep the
# seat: fixed plus move is no problem.
cp "$E2E_DIR/ZASEKI.JSONL" "$class/"
check_says '[[fixed]]\nstudent = 2\nrow = 1\ncolumn = 1\n[move]\nneighbours = true\n' 0 'MIXDESK.RULES: 間違いはありません。席替えはこの規則どおりに行います'
out=$(env LC_ALL=C.UTF-8 LANGUAGE=ja "$MIXDESK" -C "$class" rules)
[[ $out == *"席を決めてある人は除きます"* ]] || fail "mixdesk rules does not say fixed students are left out: $out"
echo "rules: ok"
