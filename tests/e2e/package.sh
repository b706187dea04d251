#!/usr/bin/env bash
# The Debian package: built with cpack from this build, unpacked into a scratch root
# (dpkg -x), it holds every installed file, and its mixdesk runs from there: the
# version, and a seating chart of a fixture written from the unpacked program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MIXDESK=$(readlink -f "$1")
build=$(dirname "$MIXDESK")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Whether the input holds a match (grep's arguments); it reads the whole input, so that
# the writer of a pipe never meets a reader gone early (SIGPIPE under pipefail).
has() { grep "$@" >/dev/null; }
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 0; }
done

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/out/mixdesk_*_amd64.deb)
dpkg-deb -f "$deb" Depends | has 'fonts-ipaexfont-gothic' || fail "no font dependency"
dpkg-deb -f "$deb" Depends | has 'libncursesw6' || fail "no library dependencies"
# lintian finds no error in it (its warnings are listed in the README).
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  ! grep -q '^E:' "$work/lintian.log" || fail "lintian: $(grep '^E:' "$work/lintian.log")"
fi
dpkg -x "$deb" "$work/root"
for file in usr/bin/mixdesk usr/bin/mixdesk-window usr/bin/mixdesk-desktop \
            usr/bin/mixdesk-commands usr/bin/mixdesk-chart \
            usr/share/man/man1/mixdesk.1.gz usr/share/man/ja/man1/mixdesk.1.gz \
            usr/share/applications/mixdesk.desktop \
            usr/share/icons/hicolor/scalable/apps/mixdesk.svg \
            usr/share/locale/ja/LC_MESSAGES/mixdesk.mo \
            usr/share/doc/mixdesk/copyright usr/share/doc/mixdesk/changelog.gz; do
  [ -e "$work/root/$file" ] || fail "$file not in the package"
done

[ "$("$work/root/usr/bin/mixdesk" --version)" = "mixdesk 1.1" ] || fail "--version"
# The unpacked program finds its own catalogue.
env LC_ALL=C.UTF-8 LANGUAGE=ja "$work/root/usr/bin/mixdesk" --help | has '^使い方' ||
  fail "catalogue of the unpacked program"
mkdir "$work/class"
LC_ALL=C sed 's/YYYY-MM-DD   HH:MM:SS/2026-12-21   09:30:00/' \
  "$here/../fixtures/e2e_seat_change_report.dat" > "$work/class/ZASEKI.DAT"
(cd "$work/class" && "$work/root/usr/bin/mixdesk" chart -o chart.csv) || fail "chart"
head -c 3 "$work/class/chart.csv" | cmp -s - <(printf '\xef\xbb\xbf') || fail "chart.csv"
echo "ok"
