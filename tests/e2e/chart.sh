#!/usr/bin/env bash
# mixdesk chart from the command line: the default name and --force, the journal before
# the report file, the formats and their options, damaged files and usage errors that
# write nothing, --open, a missing font; the class folder's files are never changed.
# Known answers: chart_fixture.csv and .txt are the chart of chart_fixture.jsonl as the
# program wrote them when they were added (54d2a4c, a805401); the file names, page
# counts and sizes are the chart's own defaults and options (1920x1080; B4 is
# 1031.81 x 728.5 points = 364 x 257 mm); the messages are the chart command's English.
. "$(dirname "$0")/lib.sh"
cd "$E2E_DIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"

# Runs mixdesk chart with the arguments; its standard output, error and status land in
# out, err and $status.
run_chart() {
  set +e
  "$MIXDESK" chart "$@" >out 2>err
  status=$?
  set -e
}
expect_status() { [ "$status" = "$1" ] || fail "exit $status, not $1: $(cat err)"; }
expect_error() { grep -qF -- "$1" err || fail "no '$1' in: $(cat err)"; }
listing() { ls -A | grep -vxE 'out|err' || true; }

# The seat change of the fixtures as a report file alone.
mkdir r && cd r
cp "$FIXTURES/seatchange_worked_report.dat" ZASEKI.DAT
run_chart
expect_status 0
[ "$(cat out)" = "座席表-20240408-101543.pdf" ] || fail "printed: $(cat out)"
pdfinfo 座席表-20240408-101543.pdf | has -E '^Pages: +2$' || fail "not two pages"
# The heading names the class by its folder, then 座席表 and the view.
pdftotext -layout 座席表-20240408-101543.pdf - | has -E '^r  +座席表 +生徒用 +2024-04-08 10:15:43$' ||
  fail "no student heading: $(pdftotext -layout 座席表-20240408-101543.pdf - | head -1)"
cp 座席表-20240408-101543.pdf first.pdf
run_chart
expect_status 1
expect_error "座席表-20240408-101543.pdf exists already: give --force to replace it"
cmp -s first.pdf 座席表-20240408-101543.pdf || fail "replaced without --force"
run_chart --force
expect_status 0
[ "$(listing | sort | tr '\n' ' ')" = "ZASEKI.DAT first.pdf 座席表-20240408-101543.pdf " ] ||
  fail "left: $(listing)"
cmp -s "$FIXTURES/seatchange_worked_report.dat" ZASEKI.DAT || fail "report file changed"
cd ..

# The journal is the source when the folder has one; -C chooses the folder.
mkdir class
cp "$FIXTURES/chart_fixture.jsonl" class/ZASEKI.JSONL
cp "$FIXTURES/seatchange_worked_report.dat" class/ZASEKI.DAT
"$MIXDESK" -C class chart -o chart.csv || fail "csv not written"
cmp class/chart.csv "$FIXTURES/chart_fixture.csv" || fail "csv differs"
"$MIXDESK" -C class chart 1 -o chart.txt || fail "text not written"
cmp class/chart.txt "$FIXTURES/chart_fixture.txt" || fail "text differs"
"$MIXDESK" -C class chart --view teacher -o chart.txt --force
sed -n 3p class/chart.txt | has '^教師用 ' || fail "teacher text: $(sed -n 3p class/chart.txt)"
[ "$(wc -l <class/chart.txt)" = 16 ] || fail "teacher text not 16 lines"
"$MIXDESK" -C class chart -o chart.png || fail "png not written"
"$MIXDESK" -C class chart -o small.PNG --size 640x360 --view teacher || fail "small png not written"
size_of() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }
[ "$(size_of class/chart.png)" = 1920x1080 ] || fail "png is $(size_of class/chart.png)"
[ "$(size_of class/small.PNG)" = 640x360 ] || fail "small png is $(size_of class/small.PNG)"
"$MIXDESK" -C class chart -o chart.svg || fail "svg not written"
head -c 200 class/chart.svg | has '<svg' || fail "not an svg"
"$MIXDESK" -C class chart -o chart.pdf || fail "pdf not written"
# The long full name is set on two lines.
pdftotext -layout class/chart.pdf - | has "マクシミリアン" || fail "full name not in the pdf"
pdftotext -layout class/chart.pdf - | has "・シュナイダー" || fail "full name not in the pdf"
# --title names the class in every page's heading; --paper sets the page.
"$MIXDESK" -C class chart -o b4.pdf --paper b4 --title "2年1組" || fail "b4 pdf not written"
pdfinfo class/b4.pdf | has -E '^Page size: +1031.81 x 728.5' || fail "not B4: $(pdfinfo class/b4.pdf)"
[ "$(pdftotext -layout class/b4.pdf - | grep -c '2年1組  *座席表 ')" = 2 ] || fail "no title on both pages"
"$MIXDESK" -C class chart -o a3.pdf --paper A3 || fail "a3 pdf not written"
pdfinfo class/a3.pdf | has -E '^Page size: +1190.55 x 841.89' || fail "not A3: $(pdfinfo class/a3.pdf)"
# The workbook: a zip file holding the two views and 名簿.
"$MIXDESK" -C class chart -o 座席表.xlsx || fail "xlsx not written"
head -c 2 class/座席表.xlsx | has PK || fail "not a zip file"
cmp -s "$FIXTURES/chart_fixture.jsonl" class/ZASEKI.JSONL || fail "journal changed"
# The default name takes only the digits of a journal's date and time.
mkdir odd
sed 's|"date":"2025-04-08","time":"08:30:05"|"date":"../../2025-04-08","time":"08:30/05"|' \
  "$FIXTURES/chart_fixture.jsonl" >odd/ZASEKI.JSONL
(cd odd && "$MIXDESK" chart -o x.csv >/dev/null) || fail "odd journal not read"
[ "$("$MIXDESK" -C odd chart)" = "座席表-20250408-083005.pdf" ] || fail "odd name: $(ls -A odd)"
[ -s odd/座席表-20250408-083005.pdf ] || fail "odd chart not in its folder"

# Usage errors: status 2, nothing written.
cd class
before=$(listing)
for args in "-o chart.doc" "-o chart.png --view both" "-o chart.pdf --size 640x480" \
            "-o chart.png --size 640" "-o chart.png --size 8x8" "-o chart.csv --view student" \
            "--view side -o x.pdf" "0 -o x.pdf" "x -o x.pdf" "--bogus" "1 2" "-o" \
            "--paper a5 -o x.pdf" "--paper a4 -o x.png" "-o x.xls"; do
  # shellcheck disable=SC2086
  run_chart $args
  expect_status 2
  grep -qF "Try 'mixdesk chart --help'" err || fail "$args: $(cat err)"
done
run_chart --help
expect_status 0
grep -q -- "--view VIEW" out || fail "no help: $(cat out)"
run_chart 5 -o x.pdf
expect_status 1
expect_error "ZASEKI.JSONL holds seat changes 1 to 1: there is no seat change 5"
[ "$(listing)" = "$before" ] || fail "written after an error: $(listing)"
cd ..

# A damaged report file names the line and writes nothing, in every format.
mkdir damaged && cd damaged
head -c 1000 "$FIXTURES/seatchange_worked_report.dat" >ZASEKI.DAT
for name in chart.pdf chart.txt chart.png chart.csv; do
  run_chart -o "$name"
  expect_status 1
  expect_error "mixdesk chart: ZASEKI.DAT:21: the line does not end with CR LF"
done
run_chart
expect_status 1
[ "$(listing)" = "ZASEKI.DAT" ] || fail "written from a damaged file: $(listing)"
cd ..

# --open hands the written file to xdg-open.
mkdir bin
printf '#!/bin/sh\necho "$@" >"%s/opened"\n' "$E2E_DIR" >bin/xdg-open
chmod +x bin/xdg-open
(cd r && PATH="$E2E_DIR/bin:$PATH" "$MIXDESK" chart -o open.pdf --open) || fail "--open failed"
[ "$(cat opened)" = "$E2E_DIR/r/open.pdf" ] || fail "opened: $(cat opened)"
printf '#!/bin/sh\nexit 3\n' >bin/xdg-open
cd r
PATH="$E2E_DIR/bin:$PATH" run_chart -o open2.pdf --open
expect_status 1
expect_error "xdg-open could not open open2.pdf"
[ -s open2.pdf ] || fail "not written before xdg-open failed"
cd ..

# Without a Japanese font the chart is not drawn.
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s/nofonts</dir><cachedir>%s/cache</cachedir></fontconfig>\n' \
  "$E2E_DIR" "$E2E_DIR" >fonts.conf
mkdir nofonts
cd r
before=$(listing)
FONTCONFIG_FILE="$E2E_DIR/fonts.conf" run_chart -o nofont.pdf
expect_status 1
expect_error "no Japanese font for the chart: install fonts-ipaexfont-gothic"
[ "$(listing)" = "$before" ] || fail "written without a font: $(listing)"
echo "ok"
