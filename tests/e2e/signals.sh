# SIGTERM, SIGHUP and SIGINT from outside end mixdesk at once with 128 + the signal,
# the terminal restored and the last screen readable; Ctrl-C typed on the title
# screen is a key like any other. Run from an interactive shell, mixdesk killed on the
# title screen or in the middle of a typed line gives the shell back its terminal
# (echo and canonical input on, the prompt taking commands) and leaves the roster
# file as it was, with no temporary file beside it. A terminal that closes under
# mixdesk ends it the same way.
# Known answers: the statuses are 128 + the signal's number; the files are compared with
# themselves before the signal.
. "$(dirname "$0")/lib.sh"

for case in TERM:143 HUP:129 INT:130; do
  signal=${case%%:*} status=${case##*:}
  start_mixdesk --terminal
  wait_for "PUSH SPACE KEY!!"
  if [ "$signal" = TERM ]; then
    send_key C-c  # ignored on the title screen
    sleep 0.3
    capture | has -F "[exit" && fail "Ctrl-C ended the title screen"
  fi
  kill -s "$signal" "$(mixdesk_pid)"
  expect_ended "$status"
  expect_row 20 "$(printf '%29s%s' '' 'PUSH SPACE KEY!!')"
done

# The roster of an earlier run, which an interrupted entry must not touch.
printf '1\r\n"%s","%s"\r\n' "青木一郎" "青木" | iconv -f UTF-8 -t CP932 >"$E2E_DIR/SEITO.DAT"
cp "$E2E_DIR/SEITO.DAT" "$E2E_DIR/roster.before"

# Fails unless the work directory holds just the roster as it was (and the pid file).
expect_files_untouched() {
  cmp -s "$E2E_DIR/roster.before" "$E2E_DIR/SEITO.DAT" || fail "SEITO.DAT changed"
  local files
  files=$(cd "$E2E_DIR" && ls -A | grep -vxE 'pid|roster.before|run.sh' | tr '\n' ' ')
  [ "$files" = "SEITO.DAT " ] || fail "files left in the directory: $files"
}

start_shell
for case in TERM:143 HUP:129; do
  signal=${case%%:*} status=${case##*:}

  shell_mixdesk --terminal
  wait_for "PUSH SPACE KEY!!"
  kill -s "$signal" "$(mixdesk_pid)"
  expect_shell_restored "$status"
  capture | has -F "PUSH SPACE KEY!!" || fail "the title screen did not stay readable"
  expect_files_untouched

  # Half a full name typed at the roster entry.
  shell_mixdesk --terminal
  open_settings 2
  wait_for "在籍数は？"
  send_text 2
  send_key Enter
  wait_for "氏名は？"
  send_text "山田"
  wait_for "氏名は？山田"
  kill -s "$signal" "$(mixdesk_pid)"
  expect_shell_restored "$status"
  capture | has -F "氏名は？山田" || fail "the typed line did not stay readable"
  expect_files_untouched
done

# The terminal closes (its tmux server goes) in the middle of a typed line.
start_mixdesk --terminal
open_settings 2
wait_for "在籍数は？"
send_text 1
send_key Enter
wait_for "氏名は？"
send_text "abc"
wait_for "氏名は？abc"
pid=$(mixdesk_pid)
"${TMUX_CMD[@]}" kill-server
for ((i = 0; i < 30; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "mixdesk kept running without its terminal"; }
expect_files_untouched
echo "ok"
