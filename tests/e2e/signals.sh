# SIGTERM, SIGHUP and SIGINT from outside end mixdesk at once with 128 + the signal,
# the terminal restored and the last screen readable; Ctrl-C typed on the title
# screen is a key like any other.
. "$(dirname "$0")/lib.sh"

for case in TERM:143 HUP:129 INT:130; do
  signal=${case%%:*} status=${case##*:}
  start_mixdesk --terminal
  wait_for "PUSH SPACE KEY!!"
  if [ "$signal" = TERM ]; then
    send_key C-c  # ignored on the title screen
    sleep 0.3
    capture | grep -qF "[exit" && fail "Ctrl-C ended the title screen"
  fi
  kill -s "$signal" "$(mixdesk_pid)"
  expect_ended "$status"
  expect_row 20 "$(printf '%29s%s' '' 'PUSH SPACE KEY!!')"
done
echo "ok"
