# Without a terminal on standard input and output mixdesk says so on standard error
# in one line and ends with status 1, touching nothing.
# Known answers: status 1 and the one-line message are the program's refusal without a
# terminal (its English).
set -euo pipefail
MIXDESK=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY

check() {
  local name=$1 status=$2
  [ "$status" = 1 ] || { echo "FAIL: $name: exit status $status" >&2; exit 1; }
  [ "$(wc -l <err)" = 1 ] || { echo "FAIL: $name: stderr not one line:" >&2; cat err >&2; exit 1; }
  grep -q terminal err || { echo "FAIL: $name: stderr does not say why" >&2; exit 1; }
  [ ! -s out ] || { echo "FAIL: $name: wrote to stdout" >&2; exit 1; }
}

status=0
timeout 5 "$MIXDESK" </dev/null >out 2>err || status=$?
check "stdin from /dev/null" "$status"
status=0
echo e | timeout 5 "$MIXDESK" --terminal >out 2>err || status=$?
check "stdin from a pipe" "$status"
[ -z "$(ls -A | grep -v '^out$\|^err$')" ] || { echo "FAIL: files written" >&2; exit 1; }
echo "ok"
