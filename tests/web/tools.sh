#!/usr/bin/env bash
# Builds the browser's page into the given folder (two jobs, beside the rest of the
# suite) and runs the test of its tools in headless Chromium (tools_test.py).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
unset ASAN_OPTIONS UBSAN_OPTIONS
# web.browser builds the same folder: the build is serialised by ctest (RESOURCE_LOCK).
MIXDESK_WEB_BUILD=$build MIXDESK_JOBS=2 "$here/../../web" >"$build.tools.log" 2>&1 || {
  tail -40 "$build.tools.log"
  exit 1
}
exec /usr/bin/python3 "$here/tools_test.py" "$build/mixdesk.html"
