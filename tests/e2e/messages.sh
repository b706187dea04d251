#!/usr/bin/env bash
# The companion commands speak the reader's language: the catalogue has Japanese text
# for every message marked in the sources, and the help of mixdesk and of every
# command (and subcommand) is English in an English locale and Japanese in a Japanese
# one, with no option left undescribed in Japanese.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MIXDESK=$(readlink -f "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }

"$here/../../scripts/messages" missing || fail "messages without Japanese text"

english() { env -u LANGUAGE LC_ALL=C.UTF-8 "$MIXDESK" "$@"; }
# The C.UTF-8 locale always exists; LANGUAGE then picks the catalogue.
japanese() { env LC_ALL=C.UTF-8 LANGUAGE=ja "$MIXDESK" "$@"; }

english --help | grep -q '^Usage: mixdesk' || fail "English help of mixdesk"
japanese --help | grep -q '^使い方: mixdesk' || fail "Japanese help of mixdesk"

# The commands, from the list in the English help of mixdesk, then each command's
# subcommands from its own help.
commands=$(english --help | sed -n '/^Commands/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
queue=$commands
checked=0
while [ -n "$queue" ]; do
  command=$(printf '%s\n' "$queue" | head -n 1)
  queue=$(printf '%s\n' "$queue" | tail -n +2)
  # shellcheck disable=SC2086
  en=$(english $command --help) || fail "mixdesk $command --help failed (English)"
  # shellcheck disable=SC2086
  ja=$(japanese $command --help) || fail "mixdesk $command --help failed (Japanese)"
  printf '%s\n' "$en" | grep -q '^Usage' || fail "mixdesk $command --help is not English"
  printf '%s\n' "$ja" | grep -q '使い方' || fail "mixdesk $command --help is not Japanese"
  printf '%s\n' "$ja" | grep -q 'Usage\|Options:\|Print this help' &&
    fail "mixdesk $command --help has English left: $ja"
  # Every option's description (after the run of blanks that follows its name, or on
  # the next line when the name fills its column) holds Japanese text: a byte beyond
  # ASCII.
  undescribed=$(printf '%s\n' "$ja" | LC_ALL=C awk '
    pending { pending = 0; if ($0 !~ /[\200-\377]/) print option; next }
    /^ +-/ {
      text = $0
      sub(/^ +-[^ ]*( [^ ]+)?/, "", text)
      if (text ~ /^ *$/) { pending = 1; option = $0; next }
      if (text !~ /[\200-\377]/) print $0
    }
    END { if (pending) print option }')
  [ -z "$undescribed" ] || fail "mixdesk $command --help: option without Japanese: $undescribed"
  subs=$(printf '%s\n' "$en" | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
  for sub in $subs; do queue=$(printf '%s\n%s\n' "$queue" "$command $sub" | sed '/^$/d'); done
  checked=$((checked + 1))
done
echo "ok ($checked commands)"
