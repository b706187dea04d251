# The options answer as Linux programs do; none of them reads or writes a file.
# Known answers: "mixdesk 1.1" is the program's version (CMakeLists.txt's project
# version); status 2 and the "--help" hint are the command line's usage errors
# (cli/command).
set -euo pipefail
MIXDESK=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

status=0; "$MIXDESK" --help >out 2>err || status=$?
[ "$status" = 0 ] && grep -q '^Usage: mixdesk' out && grep -q -- '--terminal' out && [ ! -s err ] ||
  fail "--help"
# The help names every companion command, and each command's help its whole usage line.
for command in chart history verify roster "roster import" "roster export" "roster show" rules "rules check"; do
  case $command in *" "*) ;; *) grep -q "^  $command  " out || fail "--help does not list $command" ;; esac
  # shellcheck disable=SC2086
  help=$("$MIXDESK" $command --help) || fail "$command --help"
  grep -q "^Usage: mixdesk $command \[OPTIONS\]" <<<"$help" || fail "$command --help: $help"
done
status=0; "$MIXDESK" --version >out 2>err || status=$?
[ "$status" = 0 ] && [ "$(cat out)" = "mixdesk 1.1" ] && [ ! -s err ] || fail "--version"
for bad in --frobnicate -x extra; do
  status=0; "$MIXDESK" "$bad" >out 2>err </dev/null || status=$?
  [ "$status" = 2 ] && grep -qF "'$bad'" err && grep -qF -- "--help" err && [ ! -s out ] ||
    fail "bad argument $bad (status $status)"
done
# An empty class folder is refused, not taken for the current one; so is an unknown
# command after one that has commands of its own.
check_refused() {
  status=0; "$MIXDESK" "$@" >out 2>err </dev/null || status=$?
  [ "$status" = 2 ] && [ "$(wc -l <err)" = 2 ] && [ ! -s out ] || fail "$* (status $status): $(cat err)"
}
check_refused -C ''
grep -q -- "-C" err || fail "-C '': $(cat err)"
check_refused --directory=
check_refused rules chek
grep -q "its commands are: check" err || fail "rules chek: $(cat err)"
check_refused roster frob
grep -q "its commands are: import, export, show" err || fail "roster frob: $(cat err)"
# No window to open: without a display, or in a build without SDL2.
status=0; env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$MIXDESK" --window >out 2>err </dev/null || status=$?
[ "$status" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -q window err && [ ! -s out ] ||
  fail "--window without a window (status $status)"
# A display named that nothing answers at: the window says which (SDL's own drivers
# that draw nowhere do not count).
if [ -x "$(dirname "$MIXDESK")/mixdesk-window" ]; then
  mkdir runtime && chmod 700 runtime
  status=0
  env -u WAYLAND_DISPLAY DISPLAY=:65011 XDG_RUNTIME_DIR="$PWD/runtime" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 10 "$MIXDESK" --window >out 2>err </dev/null || status=$?
  [ "$status" = 1 ] && [ ! -s out ] &&
    [ "$(tail -n 1 err)" = "mixdesk: cannot open a window: no display could be reached (DISPLAY=:65011)" ] ||
    fail "--window with no display at DISPLAY (status $status): $(cat err)"
  rmdir runtime
fi
[ -z "$(ls -A | grep -v '^out$\|^err$')" ] || fail "files written"
echo "ok"
