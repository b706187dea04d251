#!/usr/bin/env bash
# The page built by build.sh, its companion commands (tools.js) in headless Chromium
# (tools_test.py), beside the desktop program ($2) for the Excel workbooks' files.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
exec /usr/bin/python3 "$here/tools_test.py" "$build/mixdesk.html" "$2"
