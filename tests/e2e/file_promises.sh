# What mixdesk promises about its class folder, through a real terminal: a second
# mixdesk in a folder where one runs says so and ends with nothing written; a character
# whose bytes come in two reads is typed whole; SIGTERM while a huge sparse roster is
# read ends the program at once with the terminal restored; a bad MIXDESK_STEP_US is
# refused with one line.
# Known answers: the statuses (1; 137 = 128 + SIGKILL) and the lock file's name are the
# program's; the messages are its English and po/ja.po's Japanese.
. "$(dirname "$0")/lib.sh"

# One seat change at a time per class folder.
put_seat_change_files
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
(cd "$E2E_DIR" && ls -A | sort) >"$E2E_DIR/../files.before.$$"
status=0
(cd "$E2E_DIR" && "$MIXDESK" --terminal >"$E2E_DIR/second.out" 2>"$E2E_DIR/second.err" </dev/null) ||
  status=$?
[ "$status" = 1 ] || fail "the second mixdesk ended with $status"
[ "$(wc -l <"$E2E_DIR/second.err")" = 1 ] && grep -qF "another mixdesk is running" "$E2E_DIR/second.err" ||
  fail "the second mixdesk did not say why: $(cat "$E2E_DIR/second.err")"
[ ! -s "$E2E_DIR/second.out" ] || fail "the second mixdesk wrote to the terminal"
rm -f "$E2E_DIR/second.out" "$E2E_DIR/second.err"
(cd "$E2E_DIR" && ls -A | sort) | cmp -s - "$E2E_DIR/../files.before.$$" || fail "files changed"
rm -f "$E2E_DIR/../files.before.$$"
send_text e
expect_ended 0
# The lock goes with the program: the next one starts.
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
kill -KILL "$(mixdesk_pid)"
wait_for "[exit 137]"
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
send_text e
expect_ended 0
[ ! -e "$E2E_DIR/.mixdesk.lock" ] || fail "the lock file stayed after the run"

# A lock file that cannot be locked (here a FIFO) stops the run before it starts,
# saying why, in the reader's language; nothing is written and the FIFO stays.
mkfifo "$E2E_DIR/.mixdesk.lock"
(cd "$E2E_DIR" && ls -A | sort) >"$E2E_DIR/../files.before.$$"
for language in en ja; do
  status=0
  (cd "$E2E_DIR" && LC_ALL=C.UTF-8 LANGUAGE=$language "$MIXDESK" --terminal \
    >"$E2E_DIR/../second.out" 2>"$E2E_DIR/../second.err" </dev/null) || status=$?
  [ "$status" = 1 ] || fail "an unlockable folder: status $status"
  case $language in
    en) text="cannot lock this class folder" ;;
    ja) text="このクラスのフォルダをロックできません" ;;
  esac
  [ "$(wc -l <"$E2E_DIR/../second.err")" = 1 ] && grep -qF "$text" "$E2E_DIR/../second.err" ||
    fail "an unlockable folder ($language): $(cat "$E2E_DIR/../second.err")"
  [ ! -s "$E2E_DIR/../second.out" ] || fail "an unlockable folder: wrote to the terminal"
done
rm -f "$E2E_DIR/../second.out" "$E2E_DIR/../second.err"
[ -p "$E2E_DIR/.mixdesk.lock" ] || fail "the FIFO was replaced"
(cd "$E2E_DIR" && ls -A | sort) | cmp -s - "$E2E_DIR/../files.before.$$" || fail "files changed"
rm -f "$E2E_DIR/../files.before.$$" "$E2E_DIR/.mixdesk.lock"
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"

# "A" then "あ" cut into two reads 300 ms apart, then "B"; and "い" byte by byte.
send_text o
wait_for "番号で選んでください"
send_text 2
wait_for "在籍数は？"
send_text 1
send_key Enter
wait_for "氏名は？"
send_text A
send_key -H e3 81
sleep 0.3
send_key -H 82 42
for byte in e3 81 84; do
  sleep 0.05
  send_key -H "$byte"
done
wait_for "氏名は？AあBい"
send_key Enter
wait_for "表示名は？"
send_text x
send_key Enter
wait_for "よろしいですか？（Ｙ／Ｎ）"
send_text y
wait_for "入力を終了しました"
printf '1\r\n"%s","x"\r\n' "AあBい" | iconv -f UTF-8 -t CP932 | cmp -s - "$E2E_DIR/SEITO.DAT" ||
  fail "SEITO.DAT does not hold the name typed"
send_text " "
wait_for "番号で選んでください"
send_text 3
wait_for "PUSH SPACE KEY!!"
send_text e
expect_ended 0

# A roster of 1 GB, nearly all a hole of NUL bytes: SIGTERM at the start of the seat
# change ends mixdesk whatever it is doing.
put_seat_change_files
truncate -s 1G "$E2E_DIR/SEITO.DAT"
cp "$E2E_DIR/MIXDESK.CFG" "$E2E_DIR/layout.before"
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
send_text " "
kill -s TERM "$(mixdesk_pid)"
expect_ended 143
cmp -s "$E2E_DIR/layout.before" "$E2E_DIR/MIXDESK.CFG" || fail "MIXDESK.CFG changed"
[ "$(stat -c %s "$E2E_DIR/SEITO.DAT")" = 1073741824 ] || fail "SEITO.DAT changed"
# Without the signal, the roster is refused as too large, naming the file.
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
send_text " "
wait_for "(ERR=75)"
wait_for "SEITO.DAT"
send_text " "
expect_ended 1

# MIXDESK_STEP_US must be a whole number 0..1000000.
for bad in 4611686018427387904 -1 1000001 1.5 abc " 5"; do
  status=0
  (cd "$E2E_DIR" && MIXDESK_STEP_US=$bad "$MIXDESK" --terminal >out 2>err </dev/null) || status=$?
  [ "$status" = 2 ] && [ "$(wc -l <"$E2E_DIR/err")" = 1 ] && grep -qF MIXDESK_STEP_US "$E2E_DIR/err" ||
    fail "MIXDESK_STEP_US=$bad: status $status, $(cat "$E2E_DIR/err")"
  [ ! -s "$E2E_DIR/out" ] || fail "MIXDESK_STEP_US=$bad wrote to the terminal"
done
echo "ok"
