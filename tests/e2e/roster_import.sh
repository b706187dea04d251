#!/usr/bin/env bash
# A class of 40 imported from a CP932 CSV file as a Japanese spreadsheet saves it (some
# display names left for mixdesk to make), then a seat change with that class in the
# real terminal: the board shows the imported names, and the report holds every
# student's display name once in each view, the teacher's view turned by half a turn.
# Known answers: 41 lines are the count line and 40 students; 1820 bytes is one report
# (seatchange/report_format.h kReportBytes); the names are this case's CSV.
. "$(dirname "$0")/lib.sh"

seat_change_layout 5 >"$E2E_DIR/MIXDESK.CFG"
# The class: full name, display name ("" for one made from the full name) and the
# display name expected on the board.
python3 - "$E2E_DIR" <<'PY'
import sys
families = ["青木", "伊藤", "上田", "江藤", "小川", "加藤", "木村", "工藤", "小林", "斉藤",
            "佐藤", "清水", "鈴木", "高木", "田中", "中村", "西田", "野口", "橋本", "林",
            "平野", "福田", "藤井", "本田", "前田", "松本", "三浦", "宮本", "村上", "森",
            "安田", "山口", "山本", "吉田", "和田", "髙橋", "山﨑"]
rows = [(f + " " + "一二三四五六七八九十"[i % 10] + "郎", "", f) for i, f in enumerate(families)]
rows[3] = ("江藤 四郎", "えとう", "えとう")  # a display name given in the file
# Two students of one family: the first character of the given name tells them apart.
rows += [("山田 太郎", "", "山田太"), ("山田 花子", "", "山田花"), ("ｲﾄｳ ｹﾝ", "ｹﾝ", "ｹﾝ")]
assert len(rows) == 40
with open(sys.argv[1] + "/class.csv", "wb") as out:
    out.write("出席番号,氏名,表示名\r\n".encode("cp932"))
    for k, (full, display, _) in enumerate(rows, 1):
        out.write(f"{k},{full},{display}\r\n".encode("cp932"))
with open(sys.argv[1] + "/expected_names", "w") as out:
    for _, _, shown in rows:
        print(shown, file=out)
PY

# Runs mixdesk in the class folder; fails unless it ends with status $1.
expect_status() {
  local want=$1 status=0
  shift
  (cd "$E2E_DIR" && "$MIXDESK" "$@" >last.out 2>last.err) || status=$?
  [[ $status == "$want" ]] || fail "mixdesk $*: status $status, not $want: $(cat "$E2E_DIR/last.err")"
}
expect_status 2 roster import
expect_status 2 roster import class.csv --encoding latin1
expect_status 2 roster show extra
# A refused list names its faults and writes nothing; a dry run writes nothing either.
printf '青木\n\n𠮷田 一\n' >"$E2E_DIR/bad.csv"
expect_status 1 roster import bad.csv
grep -qF 'line 3, column 1 (full name): "𠮷" (U+20BB7) is a character Shift-JIS cannot hold' \
  "$E2E_DIR/last.err" || fail "the refusal does not say why: $(cat "$E2E_DIR/last.err")"
expect_status 0 roster import --dry-run class.csv
[[ ! -e $E2E_DIR/SEITO.DAT ]] || fail "a refused import or a dry run wrote SEITO.DAT"

# The import, as the teacher runs it from the class folder.
(cd "$E2E_DIR" && "$MIXDESK" roster import class.csv >import.out 2>import.err) ||
  fail "the import failed: $(cat "$E2E_DIR/import.err")"
grep -qF "class.csv (CP932, comma-separated, header row on line 1): 40 students" "$E2E_DIR/import.out" ||
  fail "the preview does not name the file: $(head -1 "$E2E_DIR/import.out")"
grep -qE '^ +38  山田 太郎 +山田太 \*$' "$E2E_DIR/import.out" || fail "the preview lacks student 38"
grep -qF "SEITO.DAT written with 40 students." "$E2E_DIR/import.out" || fail "no word of the write"
[[ $(LC_ALL=C head -1 "$E2E_DIR/SEITO.DAT") == $'40\r' ]] || fail "SEITO.DAT does not count 40"
[[ $(wc -l <"$E2E_DIR/SEITO.DAT") == 41 ]] || fail "SEITO.DAT is not 41 lines"

# The seat change: nobody asks for the front; 999 reveals the whole class.
start_mixdesk
open_seat_change
answer_front_count 0
reveal_rest
for name in 青木 山田太 山田花 髙橋 山﨑 えとう ｹﾝ; do
  capture | has -F "$name" || fail "the board does not show $name"
done

report="$E2E_DIR/ZASEKI.DAT"
[[ $(stat -c %s "$report") == 1820 ]] || fail "ZASEKI.DAT is not one report of 1820 bytes"
python3 - "$report" "$E2E_DIR/SEITO.DAT" "$E2E_DIR/expected_names" <<'PY' || fail "bad report"
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
def fields(line):
    return [line[12 * c:12 * c + 6] for c in range(7)]
def field_of(b):  # the 6-byte field of a label, a double-byte character never split
    at = 0
    while at < min(len(b), 6):
        width = 2 if 0x81 <= b[at] <= 0x9F or 0xE0 <= b[at] <= 0xFC else 1
        if at + width > 6:
            return b[:at] + b" "
        at += width
    return b[:at].ljust(6)
student = [f for line in lines[8:16] for f in fields(line)]
teacher = [f for line in lines[20:28] for f in fields(line)]
assert teacher == student[::-1], "the teacher view is not the student view turned"
# The display names as SEITO.DAT holds them, and as the class list meant them.
roster = open(sys.argv[2], "rb").read().split(b"\r\n")[1:41]
displays = [line.split(b'","')[1].rstrip(b'"') for line in roster]
expected = [n.rstrip("\n") for n in open(sys.argv[3], encoding="utf-8")]
assert [d.decode("cp932") for d in displays] == expected, "SEITO.DAT holds other display names"
names = [field_of(d) for d in displays]
for name in names:
    assert student.count(name) == names.count(name), name
assert student.count("  ＊  ".encode("cp932")) == 52 - 40
PY

send_text " "
expect_ended 0
echo "roster import and seat change: ok"
