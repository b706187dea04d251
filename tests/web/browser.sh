#!/usr/bin/env bash
# The page built by build.sh in headless Chromium (browser_test.py): the class list, the
# settings menu over a reload, the input method; then the school server's folder offline.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
/usr/bin/python3 "$here/browser_test.py" "$build/mixdesk.html"
exec /usr/bin/python3 "$here/browser_test.py" "$build/mixdesk.html" --school "$build/school"
