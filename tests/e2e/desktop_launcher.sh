#!/usr/bin/env bash
# The desktop launcher: makes ~/mixdesk with a first layout file (counter 0, all seats
# open) and starts mixdesk --window there; a layout already there is kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A stand-in for mixdesk beside the launcher, recording where and how it was started.
mkdir -p "$work/bin" "$work/home"
cp "$here/../../scripts/mixdesk-desktop" "$work/bin/"
printf '#!/bin/sh\npwd > "%s/started"\necho "$@" >> "%s/started"\n' "$work" "$work" > "$work/bin/mixdesk"
chmod +x "$work/bin/mixdesk"

HOME="$work/home" "$work/bin/mixdesk-desktop"
[ -d "$work/home/mixdesk" ] || fail "no ~/mixdesk"
[ "$(sed -n 1p "$work/started")" = "$work/home/mixdesk" ] || fail "started in $(sed -n 1p "$work/started")"
[ "$(sed -n 2p "$work/started")" = "--window" ] || fail "started with: $(sed -n 2p "$work/started")"
expected="$work/expected.cfg"
{ printf '0\r\n'; for _ in $(seq 56); do printf -- '-1\r\n'; done; } > "$expected"
cmp -s "$expected" "$work/home/mixdesk/MIXDESK.CFG" || fail "first layout file differs"

# A second start keeps the layout the teacher saved.
printf '3\r\n' > "$work/home/mixdesk/MIXDESK.CFG"
HOME="$work/home" "$work/bin/mixdesk-desktop"
[ "$(cat "$work/home/mixdesk/MIXDESK.CFG")" = $'3\r' ] || fail "layout file overwritten"
# The chart action: the chart of the folder's last seat change, written and opened; no
# layout file is made for it.
rm -rf "$work/home/mixdesk" "$work/started"
HOME="$work/home" "$work/bin/mixdesk-desktop" --chart
[ "$(sed -n 1p "$work/started")" = "$work/home/mixdesk" ] || fail "chart in $(sed -n 1p "$work/started")"
[ "$(sed -n 2p "$work/started")" = "chart --force --open" ] || fail "chart with: $(sed -n 2p "$work/started")"
[ ! -e "$work/home/mixdesk/MIXDESK.CFG" ] || fail "a layout file made for the chart"
# Its failure is said (on stderr without a display) and the launcher fails.
printf '#!/bin/sh
echo "mixdesk chart: no seat change" >&2
exit 1
' > "$work/bin/mixdesk"
if (unset DISPLAY WAYLAND_DISPLAY; HOME="$work/home" "$work/bin/mixdesk-desktop" --chart 2> "$work/said"); then
  fail "a failed chart ended well"
fi
grep -qF "mixdesk chart: no seat change" "$work/said" || fail "said: $(cat "$work/said")"
echo "ok"
