# The helper programs beside mixdesk read only their own command lines: mixdesk-chart
# the chart command (with the class folder's options), mixdesk-window a plain line;
# every other line they refuse, with status 2, touching no file.
set -euo pipefail
MIXDESK=$(readlink -f "$1")
bin=$(dirname "$MIXDESK")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

refused() {  # program, then its arguments
  local program=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" "$@" >out 2>err </dev/null || status=$?
  [ "$status" = 2 ] && [ -s err ] && [ ! -s out ] ||
    fail "$program $* (status $status): $(cat err)"
}
for line in "history" "verify" "roster show" "rules check" "-C . history" "--terminal" "" \
            "--help" "--version" "history chart" "-C chart"; do
  # shellcheck disable=SC2086
  refused mixdesk-chart $line
  grep -q "^mixdesk-chart: " err || fail "mixdesk-chart's refusal of '$line' names the program: $(cat err)"
done
if [ -x "$bin/mixdesk-window" ]; then  # built with SDL2
  for line in "history" "chart" "--help" "--version" "--terminal --terminal" "-C"; do
    # shellcheck disable=SC2086
    refused mixdesk-window $line
  done
  grep -q "^mixdesk-window: " err || fail "mixdesk-window's refusal names the program: $(cat err)"
fi

# What is theirs they still do: the chart's help, from the chart program itself.
help=$("$bin/mixdesk-chart" chart --help) || fail "mixdesk-chart chart --help"
grep -q '^Usage: mixdesk chart \[OPTIONS\]' <<<"$help" || fail "mixdesk-chart chart --help: $help"
[ -z "$(ls -A | grep -v '^out$\|^err$')" ] || fail "files written"
echo "ok"
