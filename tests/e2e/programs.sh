# The helper programs beside mixdesk read only their own command lines: mixdesk-chart
# the chart command (with the class folder's options), mixdesk-window a plain line;
# every other line they refuse, with status 2, touching no file.
# Known answers: the counts of programs a line runs are the programs' own design (mixdesk
# answers --version itself; a chart goes to mixdesk-chart, another command to
# mixdesk-commands); status 2 is a usage error.
set -euo pipefail
MIXDESK=$(readlink -f "$1")
bin=$(dirname "$MIXDESK")
work=$(mktemp -d) scratch=$(mktemp -d)
trap 'rm -rf "$work" "$scratch"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Whether the input holds a match (grep's arguments); it reads the whole input, so that
# the writer of a pipe never meets a reader gone early (SIGPIPE under pipefail).
has() { grep "$@" >/dev/null; }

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

# The hops: --version is answered by mixdesk itself, a chart is drawn by mixdesk-chart
# started straight from mixdesk, and the chart program loads none of the terminal's
# libraries. (LeakSanitizer of a test build cannot run under ptrace; nothing leaks here.)
execs() {  # the number of programs a command line of mixdesk runs
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=execve -o "$scratch/trace" "$MIXDESK" "$@" \
    >/dev/null 2>&1 </dev/null || true
  grep -c 'execve(' "$scratch/trace"
}
if command -v strace >/dev/null; then
  [ "$(execs --version)" = 1 ] || fail "--version ran $(execs --version) programs"
  [ "$(execs chart --help)" = 2 ] || fail "chart --help ran $(execs chart --help) programs"
  [ "$(execs -C . chart --help)" = 2 ] || fail "-C . chart --help ran another program between"
  [ "$(execs history --help)" = 2 ] || fail "history --help ran $(execs history --help) programs"
fi
! ldd "$bin/mixdesk-chart" | has 'libncursesw\|libtinfo' || fail "mixdesk-chart loads the terminal's libraries"
[ -z "$(ls -A | grep -v '^out$\|^err$')" ] || fail "files written"
echo "ok"
