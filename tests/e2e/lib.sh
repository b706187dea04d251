# Helpers for end-to-end cases that drive mixdesk in a real terminal (tmux, 80x25).
# Source it from a case script: `. "$(dirname "$0")/lib.sh"`; $1 is the mixdesk binary.
#
# Where the cases' known answers come from (each case names its own beside them):
# - The screens' texts they wait for and compare are the console program's own words,
#   copied from the screens' sources (src/flow, src/layout, src/roster, src/seatchange
#   and the console's messages in src/services): a copy restates the program, so it
#   catches a text or place changed by mistake, not a text that was wrong from the
#   start. A row's place is the screen's own locate() (pad N: the text starts at
#   column N + 1 of 80).
# - The companion commands' messages are the English of their code and, in Japanese,
#   the program's text catalogue po/ja.po.
# - Files compared byte for byte are fixtures in tests/fixtures, each with the run and
#   commit that made it named where it is used, or files the case builds itself from
#   the rules of their format (a layout file's lines, a report's 1820 bytes).
set -euo pipefail

MIXDESK=$(readlink -f "$1")
E2E_DIR=$(mktemp -d)
FIXTURES=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/../fixtures")
E2E_SESSION="mixdesk-e2e-$$"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 MIXDESK_STEP_US=0
unset DISPLAY WAYLAND_DISPLAY
# Every start gets a tmux server of its own (a server just killed may still hold its
# socket); TMUX_CMD talks to the latest.
E2E_SERVERS=0
TMUX_CMD=(tmux -L "$E2E_SESSION-0" -f /dev/null)

e2e_cleanup() {
  local n
  for ((n = 0; n <= E2E_SERVERS; n++)); do
    tmux -L "$E2E_SESSION-$n" -f /dev/null kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SESSION-$n"
  done
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  capture >&2 || true
  exit 1
}

# Starts mixdesk (with the given options) in the work directory inside a detached
# pane of E2E_WIDTH x E2E_HEIGHT (default 80x25), with pauses of E2E_STEP_US
# microseconds a step (default 0: no pauses). When mixdesk ends, the pane shows
# "[exit N]" and then "[tty restored]" or "[tty changed]" (the terminal modes compared
# with those before the start), and stays, so the last screen can be read.
start_mixdesk() {
  local runner="$E2E_DIR/run.sh"
  "${TMUX_CMD[@]}" kill-server 2>/dev/null || true
  E2E_SERVERS=$((E2E_SERVERS + 1))
  TMUX_CMD=(tmux -L "$E2E_SESSION-$E2E_SERVERS" -f /dev/null)
  rm -f "$E2E_DIR/pid"
  {
    echo '#!/bin/sh'
    echo 'saved=$(stty -g)'
    echo "sh -c 'echo \$\$ > \"$E2E_DIR/pid\"; exec \"\$@\"' sh \\"
    echo "  env TERM=xterm-256color LANG=C.UTF-8 MIXDESK_STEP_US=${E2E_STEP_US:-0} \"$MIXDESK\" \"\$@\""
    echo 'status=$?'
    echo 'echo "[exit $status]"'
    echo 'if [ "$(stty -g)" = "$saved" ]; then echo "[tty restored]"; else echo "[tty changed]"; fi'
    echo 'exec sleep 30'
  } >"$runner"
  chmod +x "$runner"
  "${TMUX_CMD[@]}" new-session -d -s main -x "${E2E_WIDTH:-80}" -y "${E2E_HEIGHT:-25}" \
    -c "$E2E_DIR" "$runner $*"
  "${TMUX_CMD[@]}" set-option -t main remain-on-exit on >/dev/null
}

# Starts an interactive shell (bash without start-up files, prompt "$ ") in the work
# directory inside a detached pane, to run mixdesk from as a user would; it remembers
# the terminal modes it starts with in $saved.
start_shell() {
  "${TMUX_CMD[@]}" kill-server 2>/dev/null || true
  E2E_SERVERS=$((E2E_SERVERS + 1))
  TMUX_CMD=(tmux -L "$E2E_SESSION-$E2E_SERVERS" -f /dev/null)
  "${TMUX_CMD[@]}" new-session -d -s main -x "${E2E_WIDTH:-80}" -y "${E2E_HEIGHT:-25}" \
    -c "$E2E_DIR" "env -i PATH='$PATH' HOME='$E2E_DIR' HISTFILE=/dev/null TERM=xterm-256color LANG=C.UTF-8 \
LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
  shell_command 'saved=$(stty -g); echo "[shell ready]"'
  wait_for "[shell ready]"
}

# Types a command line at the shell prompt and Enter.
shell_command() {
  send_text "$1"
  send_key Enter
}

# Clears the pane and runs mixdesk (with the given options) from the shell; when it
# ends, the same command line shows "[exit N]", the modes "stty -a" reports for echo
# and icanon as "[modes: ...]" and "[tty restored]" or "[tty changed]" (all modes
# compared with those the shell started with).
shell_mixdesk() {
  rm -f "$E2E_DIR/pid"
  shell_command "clear; MIXDESK_STEP_US=${E2E_STEP_US:-0} sh -c 'echo \$\$ >pid; exec \"\$@\"' \
sh '$MIXDESK' $*; echo \"[exit \$?]\"; echo \"[modes: \$(stty -a | tr ' ;' '\n\n' | \
grep -xE -- '-?(echo|icanon)' | tr '\n' ' ')]\"; [ \"\$(stty -g)\" = \"\$saved\" ] && \
echo '[tty restored]' || echo '[tty changed]'"
}

# Fails unless mixdesk, run by shell_mixdesk, ended with status $1 and left the
# terminal as the shell had it: echo and canonical input on, every mode back, the
# normal screen and the cursor shown, the keypad back in its normal mode; and unless
# a command typed at the prompt afterwards is echoed and runs.
expect_shell_restored() {
  wait_for "[exit $1]"
  wait_for "[tty"
  capture | has -F "[modes: icanon echo ]" || fail "echo or icanon not on"
  capture | has -F "[tty restored]" || fail "terminal modes not restored"
  [ "$(pane_format '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
  [ "$(pane_format '#{keypad_cursor_flag}#{keypad_flag}')" = 00 ] || fail "keypad mode left on"
  shell_command 'echo "typed $((6 * 7))"'
  wait_for "typed 42"
  capture | has -F 'echo "typed $((6 * 7))"' || fail "the typed command was not echoed"
}

# The process id of the running mixdesk.
mixdesk_pid() {
  local i
  for ((i = 0; i < 50; i++)); do
    [ -s "$E2E_DIR/pid" ] && { cat "$E2E_DIR/pid"; return 0; }
    sleep 0.1
  done
  fail "mixdesk did not start"
}

# Types keys (tmux send-keys syntax: literal text with -l, or key names like Enter).
send_text() { "${TMUX_CMD[@]}" send-keys -t main -l -- "$1"; }
send_key() { "${TMUX_CMD[@]}" send-keys -t main "$@"; }

# Pastes the text into the pane in one piece, as a terminal hands over a pasted burst
# (Enter written as "\r").
paste_text() {
  printf '%s' "$1" | "${TMUX_CMD[@]}" load-buffer -b burst -
  "${TMUX_CMD[@]}" paste-buffer -d -b burst -t main
}

capture() { "${TMUX_CMD[@]}" capture-pane -p -t main; }

# Whether the input holds a match (grep's arguments); it reads the whole input, so that
# the writer of a pipe never meets a reader gone early (SIGPIPE under pipefail).
has() { grep "$@" >/dev/null; }

# A pane property in tmux format syntax, e.g. "#{cursor_flag}".
pane_format() { "${TMUX_CMD[@]}" display-message -p -t main "$1"; }

# Waits until the pane shows the text (a fixed string), up to $2 seconds (default 10).
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    capture | has -F -- "$text" && return 0
    sleep 0.1
  done
  fail "timed out waiting for: $text"
}

# The settings menu from the title ("o") and its item chosen by number: 1 the layout
# editor, 2 the roster entry (given "", the menu is left waiting for a number).
open_settings() {
  wait_for "PUSH SPACE KEY!!"
  send_text o
  wait_for "番号で選んでください"
  [ -z "${1:-}" ] || send_text "$1"
}

# Ends the program from the title ("e") and waits for its status.
end_from_title() {
  wait_for "PUSH SPACE KEY!!"
  send_text e
  wait_for "[exit ${1:-0}]"
}

# The seat change from the title: Space, then its first question, how many students
# want to come to the front.
open_seat_change() {
  wait_for "PUSH SPACE KEY!!"
  send_text " "
  wait_for "前に来たい人の人数は？"
}

# Answers the front question with that number (none given: Enter alone).
answer_front_count() {
  [ -z "${1:-}" ] || send_text "$1"
  send_key Enter
}

# Draws every student not yet drawn (999 at the attendance number prompt) and waits
# for the end of the seat change.
reveal_rest() {
  wait_for "出席番号は？"
  send_text 999
  send_key Enter
  wait_for "席替えは終了しました。"
}

# Types an attendance number at the seat change's prompt, confirms it and starts the
# drawing; given a name, waits until it shows on the board.
reveal() {
  wait_for "出席番号は？"
  send_text "$1"
  send_key Enter
  wait_for "（Ｙ／Ｎ）"
  send_text y
  wait_for "何かＫＥＹを押してください。"
  send_text " "
  [ -z "${2:-}" ] || wait_for "$2"
}

# Waits until the pane no longer shows the text.
wait_gone() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    capture | has -F -- "$text" || return 0
    sleep 0.1
  done
  fail "still showing: $text"
}

# The text of one pane row (1-based), trailing blanks removed.
row() { capture | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }

# Fails unless row $1 reads exactly $2.
expect_row() {
  local actual
  actual=$(row "$1")
  [ "$actual" = "$2" ] || fail "row $1: expected '$2', got '$actual'"
}

# Fails unless the program ended with status $1 and left the terminal as it found it:
# its modes back, the normal screen shown and the cursor visible.
expect_ended() {
  wait_for "[exit $1]"
  wait_for "[tty"
  capture | has -F "[tty restored]" || fail "terminal modes not restored"
  [ "$(pane_format '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
}

# Run as a case of its own (ctest runs every script here): checks that the cases can
# run at all, with tmux installed and the binary built.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  tmux -V >/dev/null || fail "tmux is not installed"
  [ -x "$MIXDESK" ] || fail "no mixdesk binary at $MIXDESK"
  echo "ok"
fi

# The layout file of the seat change cases: the given counter, seats 0, 6, 49 and 55
# closed.
seat_change_layout() {
  local counter=$1 seat
  printf '%s\r\n' "$counter"
  for ((seat = 0; seat < 56; seat++)); do
    case $seat in 0 | 6 | 49 | 55) printf '%s\r\n' "$seat" ;; *) printf -- '-1\r\n' ;; esac
  done
}

# The files of the seat change cases: that layout with counter 5 and a class of six.
put_seat_change_files() {
  seat_change_layout 5 >"$E2E_DIR/MIXDESK.CFG"
  cp "$FIXTURES/e2e_seito.dat" "$E2E_DIR/SEITO.DAT"
}
