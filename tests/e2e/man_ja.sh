#!/usr/bin/env bash
# The Japanese man page as man shows it in an 80-column terminal: no line wider than the
# terminal (Japanese runs have no blanks to break at, so each source line ends where a
# break may come), no blank after 、。）：, no word cut by a hyphen, and the rules example
# line for line. Skipped when man is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page="$here/../../doc/ja/mixdesk.1"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v man >/dev/null 2>&1 || { echo "SKIP: man is not installed"; exit 0; }
shown=$(MANWIDTH=80 MAN_KEEP_FORMATTING= LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | col -b)
[ -n "$shown" ] || fail "man showed nothing"
printf '%s\n' "$shown" | python3 -c '
import sys, unicodedata
bad = []
for n, line in enumerate(sys.stdin, 1):
    line = line.rstrip("\n").expandtabs()
    width = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
    if width > 80:
        bad.append("line %d is %d columns wide: %s" % (n, width, line.strip()))
    for mark in "、。）：":
        if mark + " " in line.strip():
            bad.append("line %d has a blank after %s: %s" % (n, mark, line.strip()))
    if "\u2010" in line:
        bad.append("line %d cuts a word with a hyphen: %s" % (n, line.strip()))
if bad:
    sys.exit("\n".join(bad))
' || fail "the page does not read well in 80 columns"
for line in '[[fixed]]' 'student = 12' 'row = 1' 'column = 4' 'neighbours = true'; do
  pattern="^[[:space:]]+$(sed 's/[][]/\\&/g' <<<"$line")([[:space:]]|\$)"
  grep -qE "$pattern" <<<"$shown" ||
    fail "the rules example has no line of its own for '$line'"
done
echo "ok"
