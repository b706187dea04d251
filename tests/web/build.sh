#!/usr/bin/env bash
# Builds the browser's page (./web) into the given folder with two jobs, beside the rest
# of the suite: mixdesk.html and the school server's folder, for the browser cases.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
# The page is built without the suite's sanitizers (emscripten has its own compiler).
unset ASAN_OPTIONS UBSAN_OPTIONS
MIXDESK_WEB_BUILD=$build MIXDESK_JOBS=2 "$here/../../web" >"$build.log" 2>&1 || {
  tail -40 "$build.log"
  exit 1
}
