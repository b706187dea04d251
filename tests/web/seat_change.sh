#!/usr/bin/env bash
# The same seat change typed in the terminal and in the page, on the same clock, gives
# the same files byte for byte; and a class moves between them either way: a desktop
# folder zipped into the page, and the page's class zipped out and run in the terminal.
# $1: the terminal program; $2: the page (mixdesk.html).
. "$(dirname "$0")/../e2e/lib.sh"
page=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
class="3年2組"
root=$E2E_DIR
trap 'E2E_DIR=$root; e2e_cleanup' EXIT

# The terminal program on the clock the page gets (browser_test.py --seat-change).
real_mixdesk=$MIXDESK
MIXDESK="$E2E_DIR/fixed-clock-mixdesk"
{
  echo '#!/bin/sh'
  echo 'export TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1'
  # The sanitizers' runtime need not come first when faketime's library is preloaded.
  echo 'export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"'
  echo "exec faketime -f '2026-12-21 08:00:00' '$real_mixdesk' \"\$@\""
} >"$MIXDESK"
chmod +x "$MIXDESK"

# The terminal's seat change, in the folder E2E_DIR/$1 (the case's work folder).
terminal_seat_change() {
  local saved=$E2E_DIR
  E2E_DIR="$saved/$1"
  start_mixdesk
  wait_for "PUSH SPACE KEY!!"
  send_text " "
  wait_for "前に来たい人の人数は？"
  send_text 2
  send_key Enter
  reveal 3 "上田"
  wait_for "出席番号は？"
  send_text 3
  send_key Enter
  wait_for "3 番の人の席はもう決まっています"
  reveal 1 "青木"
  reveal 2 "伊藤"
  reveal 5 "小川"
  wait_for "出席番号は？"
  send_text 999
  send_key Enter
  wait_for "席替えは終了しました。"
  send_text " "
  wait_for "[exit 0]"
  E2E_DIR=$saved
}

# The files of each folder the same, byte for byte.
same_files() {
  local name
  for name in MIXDESK.CFG SEITO.DAT ZASEKI.DAT ZASEKI.JSONL; do
    [[ -f "$1/$name" ]] || fail "$name missing in $1"
    cmp "$1/$name" "$2/$name" || fail "$name differs: $1 and $2 ($3)"
  done
}

# The desktop's class: counter 5, seats 0, 6, 49 and 55 closed, six students; zipped
# whole (the folder inside, deflated) as a teacher's file manager does.
mkdir -p "$E2E_DIR/desk/$class"
saved=$E2E_DIR
E2E_DIR="$saved/desk/$class"
put_seat_change_files
E2E_DIR=$saved
(cd "$E2E_DIR/desk" && /usr/bin/python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in ("MIXDESK.CFG", "SEITO.DAT"):
        z.write(sys.argv[2] + "/" + name)
' "$E2E_DIR/in.zip" "$class")

# The page: that zip read in, two seat changes, the class zipped out after each.
/usr/bin/python3 "$here/browser_test.py" "$page" --seat-change "$E2E_DIR/in.zip" \
  "$E2E_DIR/page1.zip" "$E2E_DIR/page2.zip" || fail "the page's seat changes"
for n in 1 2; do
  mkdir "$E2E_DIR/page$n"
  (cd "$E2E_DIR/page$n" && unzip -q "$E2E_DIR/page$n.zip") || fail "page$n.zip does not unzip"
done

# The desktop's folder after the same seat change: the page's files byte for byte.
terminal_seat_change "desk/$class"
same_files "$E2E_DIR/desk/$class" "$E2E_DIR/page1/$class" "the first seat change"

# The page's class after one seat change, unzipped and run on the desktop: the second
# seat change gives there what it gave in the page.
terminal_seat_change "page1/$class"
same_files "$E2E_DIR/page1/$class" "$E2E_DIR/page2/$class" "the second seat change"
[[ $(stat -c %s "$E2E_DIR/page2/$class/ZASEKI.DAT") == 3640 ]] || fail "not two reports"
echo "seat change in the page: ok"
