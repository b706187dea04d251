# SIGTERM and SIGHUP in the middle of a seat change, mixdesk run from an interactive
# shell: during the drawing animation (slowed down so that the signal lands in it) the
# files stay as they were; while the ending waits for Space the report and the layout
# file (and the journal) are already complete. Either way the shell gets its terminal back and no
# temporary file is left.
# Known answers: the files are compared with themselves before the signal or with the
# layout file seat_change_layout builds; 1820 bytes is one report.
. "$(dirname "$0")/lib.sh"

# A fresh directory: the layout with counter 5 and a class of six, no report yet.
prepare_files() {
  rm -f "$E2E_DIR/ZASEKI.DAT" "$E2E_DIR/ZASEKI.JSONL"
  put_seat_change_files
}

# Fails unless the directory holds exactly the named files (besides the pid file).
expect_only_files() {
  local files
  files=$(cd "$E2E_DIR" && ls -A | grep -vx pid | tr '\n' ' ')
  [ "$files" = "$* " ] || fail "expected the files '$*', found '$files'"
}

# The seat change up to the drawing animation of student 1 (no front requester).
start_drawing() {
  open_seat_change
  answer_front_count
  wait_for "出席番号は？"
  send_text 1
  send_key Enter
  wait_for "（Ｙ／Ｎ）"
  send_text y
  wait_for "何かＫＥＹを押してください。"
  send_text " "
  wait_for "抽選中です。"
}

start_shell
for case in TERM:143 HUP:129; do
  signal=${case%%:*} status=${case##*:}

  # 200 microseconds a step: each colour of the drawing message shows for a third of
  # a second, the whole animation for ten seconds.
  prepare_files
  E2E_STEP_US=200 shell_mixdesk --terminal
  start_drawing
  kill -s "$signal" "$(mixdesk_pid)"
  expect_shell_restored "$status"
  capture | has -F "抽選中です。" || fail "the drawing screen did not stay readable"
  seat_change_layout 5 | cmp -s - "$E2E_DIR/MIXDESK.CFG" || fail "MIXDESK.CFG changed"
  cmp -s "$FIXTURES/e2e_seito.dat" "$E2E_DIR/SEITO.DAT" || fail "SEITO.DAT changed"
  expect_only_files MIXDESK.CFG SEITO.DAT

  prepare_files
  shell_mixdesk --terminal
  open_seat_change
  answer_front_count
  reveal_rest
  kill -s "$signal" "$(mixdesk_pid)"
  expect_shell_restored "$status"
  seat_change_layout 6 | cmp -s - "$E2E_DIR/MIXDESK.CFG" || fail "MIXDESK.CFG not complete with counter 6"
  report="$E2E_DIR/ZASEKI.DAT"
  [ "$(stat -c %s "$report")" = 1820 ] || fail "ZASEKI.DAT is not one whole report"
  [ "$(tail -c 2 "$report" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "report not ended"
  [ "$(wc -l <"$E2E_DIR/ZASEKI.JSONL")" = 1 ] || fail "ZASEKI.JSONL is not one whole record"
  expect_only_files MIXDESK.CFG SEITO.DAT ZASEKI.DAT ZASEKI.JSONL
done
echo "ok"
