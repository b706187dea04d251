# The floor plan of the sources holds (src/LAYERS) and the build lists every source;
# the check itself fails on an include that runs back up, on one that reaches across
# a floor, on a source in no folder of the plan, on a source the build does not list,
# on a header literal that differs between the two character sets, on a command outside
# commands/ and on a front end chosen by #if outside a program's main.
# Known answers: the faults planted are this case's own; check-house's messages are its own.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
check="$here/scripts/check-house"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$check" || fail "the sources break the floor plan (above)"

# A copy of the real tree with one fault planted at a time.
plant() {  # what, file, contents; the fault's line must name the file
  local what=$1 file=$2 contents=$3 status=0
  rm -rf "$work/tree" && mkdir "$work/tree"
  cp -r "$here/src" "$here/tests" "$here/cmake" "$here/bench" "$here/fuzzing" "$here/CMakeLists.txt" "$work/tree/"
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '%s\n' "$contents" >>"$work/tree/$file"
  "$check" --root "$work/tree" >"$work/out" || status=$?
  [ "$status" = 1 ] && grep -q "^${file}" "$work/out" || fail "$what not found: $(cat "$work/out")"
}
plant "an include running back up" src/journal/journal.cpp '#include "seatchange/report.h"'
plant "a format including a screen" src/rules/rules_text.h '#include "app/screen_chain.h"'
plant "an include across a floor" src/layout/seat_grid.cpp '#include "roster/roster_file.h"'
plant "a source in no folder of the plan" src/extra.h '#pragma once'
plant "a header literal not in ASCII" src/seatchange/board.h 'inline constexpr char kMark[] = "＊";'
plant "an unlisted source" src/commands/extra.cpp '#include "commands/verify.h"'
plant "a command outside commands/" src/journal/journal.cpp '#include "cli/command.h"'
plant "a front end chosen in shared code" src/app/console_program.cpp '#ifdef MIXDESK_HAVE_SDL
#endif'
# A test may include from any floor.
rm -rf "$work/tree" && mkdir "$work/tree"
cp -r "$here/src" "$here/tests" "$here/cmake" "$here/bench" "$here/fuzzing" "$here/CMakeLists.txt" "$work/tree/"
echo '#include "app/screen_chain.h"' >>"$work/tree/src/services/clock_test.cpp"
"$check" --root "$work/tree" >"$work/out" || fail "a test's include refused: $(cat "$work/out")"
echo "ok"
