#!/usr/bin/env bash
# The page built by build.sh in headless Firefox ESR (firefox_test.py): the class list,
# a class made, the title screen, the class kept over a reload.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
exec /usr/bin/python3 "$here/firefox_test.py" "$build/mixdesk.html"
