#!/usr/bin/env bash
# The terminal's answer to the start-up question about characters of ambiguous width,
# which comes back while ncurses starts: column 2 gives the board's lines in box-drawing
# characters, column 3 in ASCII, no answer at all box characters after the wait; a key
# typed ahead of the answer is kept; and after the end the terminal has the modes it
# had before the start (echo and line mode back).
# Known answers: column 3 means a wide character, the terminal's own report
# ("ESC [ row ; column R"); the line characters are the program's two sets.
set -euo pipefail
MIXDESK=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for case in narrow wide silent typed modes; do
  python3 "$here/terminal_answer.py" "$MIXDESK" "$work" "$case"
done
echo "ok"
