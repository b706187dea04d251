# Helpers for end-to-end cases that drive mixdesk in a real terminal (tmux, 80x25).
# Source it from a case script: `. "$(dirname "$0")/lib.sh"`; $1 is the mixdesk binary.
set -euo pipefail

MIXDESK=$(readlink -f "$1")
E2E_DIR=$(mktemp -d)
E2E_SESSION="mixdesk-e2e-$$"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 MIXDESK_STEP_US=0
TMUX_CMD=(tmux -L "$E2E_SESSION" -f /dev/null)

e2e_cleanup() {
  "${TMUX_CMD[@]}" kill-server 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "--- screen ---" >&2; capture >&2 || true; exit 1; }

# Starts mixdesk in the work directory inside a detached 80x25 pane. The pane stays
# after the program ends, so the last screen and the exit status can be read.
start_mixdesk() {
  "${TMUX_CMD[@]}" new-session -d -s main -x 80 -y 25 -c "$E2E_DIR" \
    "env TERM=xterm-256color LANG=C.UTF-8 MIXDESK_STEP_US=0 $MIXDESK $*; echo \"[exit \$?]\"; sleep 30"
  "${TMUX_CMD[@]}" set-option -t main remain-on-exit on >/dev/null
}

# Types keys (tmux send-keys syntax: literal text with -l, or key names like Enter).
send_text() { "${TMUX_CMD[@]}" send-keys -t main -l -- "$1"; }
send_key() { "${TMUX_CMD[@]}" send-keys -t main "$@"; }

capture() { "${TMUX_CMD[@]}" capture-pane -p -t main; }

# Waits until the pane shows the text (a fixed string), up to $2 seconds (default 10).
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    capture | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "timed out waiting for: $text"
}

# The text of one pane row (1-based), trailing blanks removed.
row() { capture | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }
