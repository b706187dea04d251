#!/usr/bin/env bash
# The page built by build.sh in WebKit (WebKitGTK through WebKitWebDriver, on a virtual X
# server; webkit_test.py): the class list, a class made, the title screen, a key, the
# class kept over a reload.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
exec /usr/bin/python3 "$here/webkit_test.py" "$build/mixdesk.html"
