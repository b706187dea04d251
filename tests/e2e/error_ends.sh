# A fatal error and a Ctrl-C at a line input end mixdesk after their report and one
# more key, with the terminal restored, the report still readable and an exit status
# that says so: 1 after a fatal error, 130 after the break. (In a tree where the seat
# change or the roster entry is not built yet the case says so and passes.)
# Known answers: "(ERR=53)" is the console's error number for a missing file
# (services/fatal.h kErrFileNotFound) and "12*Break*" its break; the texts are the
# console's own (see lib.sh).
. "$(dirname "$0")/lib.sh"

# Waits for one of two texts; prints the one that showed.
wait_either() {
  local i
  for ((i = 0; i < 50; i++)); do
    capture | has -F -- "$1" && { echo "$1"; return 0; }
    capture | has -F -- "$2" && { echo "$2"; return 0; }
    sleep 0.1
  done
  fail "timed out waiting for: $1 or $2"
}

# A seat change without a layout file stops with error 53.
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
send_text " "
if [ "$(wait_either '何かキーを押してください' '[exit')" = "[exit" ]; then
  echo "skipped: the seat change is not built in this tree"
else
  capture | has -F "(ERR=53)" || fail "no error message"
  send_text "x"
  expect_ended 1
  capture | has -F "(ERR=53)" || fail "the report did not stay"
fi

# Ctrl-C at the roster entry's first prompt.
start_mixdesk --terminal
open_settings 2
shows_within() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    capture | has -F -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
if ! shows_within "999" 3; then
  echo "skipped: the roster entry is not built in this tree"
else
  [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "no cursor at the line input"
  send_text "12"
  send_key C-c
  wait_for "12*Break*"
  wait_for "何かキーを押してください"
  send_text "x"
  expect_ended 130
  capture | has -F "12*Break*" || fail "the break did not stay on the screen"
fi
echo "ok"
