#!/usr/bin/env bash
# The companion commands speak the reader's language: the catalogue has Japanese text
# for every message marked in the sources, and the help of mixdesk and of every
# command (and subcommand) is English in an English locale and Japanese in a Japanese
# one, with no option left undescribed in Japanese.
# Known answers: the Japanese texts are those of the program's text catalogue po/ja.po,
# the English those of the code.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MIXDESK=$(readlink -f "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
# Whether the input holds a match (grep's arguments); it reads the whole input, so that
# the writer of a pipe never meets a reader gone early (SIGPIPE under pipefail).
has() { grep "$@" >/dev/null; }

"$here/../../scripts/messages" missing || fail "messages without Japanese text"

english() { env -u LANGUAGE LC_ALL=C.UTF-8 "$MIXDESK" "$@"; }
# The C.UTF-8 locale always exists; LANGUAGE then picks the catalogue.
japanese() { env LC_ALL=C.UTF-8 LANGUAGE=ja "$MIXDESK" "$@"; }

english --help | has '^Usage: mixdesk' || fail "English help of mixdesk"
japanese --help | has '^使い方: mixdesk' || fail "Japanese help of mixdesk"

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
  printf '%s\n' "$en" | has '^Usage' || fail "mixdesk $command --help is not English"
  printf '%s\n' "$ja" | has '使い方' || fail "mixdesk $command --help is not Japanese"
  printf '%s\n' "$ja" | has 'Usage\|Options:\|Print this help' &&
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

# English sentences left in Japanese output: two English words in a row, outside the
# names the output quotes ('...') and the words that are names themselves (file names,
# options, formats).
english_left() {
  LC_ALL=C.UTF-8 sed -e "s/'[^']*'//g" -e 's/[A-Za-z_]*\.[A-Za-z]*//g' -e 's/--*[a-z-]*//g' \
    -e 's/mixdesk [a-z]*//g' -e 's/xdg-open//g' -e 's/^  [a-z][a-z]* //' |
    grep -E '[A-Za-z]{2,}[ :]+[A-Za-z]{2,}' || true
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every command's help, in Japanese, has no English sentence and no English label.
for command in "" chart history verify roster "roster import" "roster export" "roster show" rules "rules check"; do
  # shellcheck disable=SC2086
  ja=$(cd "$work" && japanese $command --help)
  left=$(printf '%s\n' "$ja" | english_left)
  [ -z "$left" ] || fail "mixdesk $command --help has English left: $left"
  printf '%s\n' "$ja" | has -w 'FILE' && fail "mixdesk $command --help names FILE: $ja"
done
# The refusals of command lines and the commands' own errors, in an empty folder.
while IFS= read -r line; do
  # shellcheck disable=SC2086
  err=$(cd "$work" && japanese $line 2>&1 >/dev/null </dev/null) || true
  [ -n "$err" ] || fail "mixdesk $line said nothing"
  left=$(printf '%s\n' "$err" | english_left)
  [ -z "$left" ] || fail "mixdesk $line has English left: $left"
  printf '%s\n' "$err" | has '??' && fail "mixdesk $line shows question marks: $err"
done <<'LINES'
rules chek
roster frob
frob
roster import
roster import nofile.csv
roster import --encoding x f
roster export
roster show
chart -o
chart x
chart --view x
history
history 1 2
verify
rules
rules check
rules check x
-C
LINES
# A file error's reason is the system's own message in the reader's language.
err=$(cd "$work" && japanese roster import nofile.csv 2>&1 >/dev/null) || true
printf '%s\n' "$err" | has 'nofile.csv' && ! printf '%s\n' "$err" | has 'No such' ||
  fail "file error reason: $err"
printf '%s\n' "$err" | LC_ALL=C grep -q $': .*[\x80-\xff]$' || fail "file error reason not Japanese: $err"
# So is the reason why a companion program cannot be started (here one that may not be
# run), which comes before any message has set the language up.
mkdir "$work/bin"
if ln "$MIXDESK" "$work/bin/mixdesk" 2>/dev/null; then
  ln -s "$(dirname "$MIXDESK")/locale" "$work/bin/locale"
  : >"$work/bin/mixdesk-chart"
  err=$(cd "$work" && env LC_ALL=C.UTF-8 LANGUAGE=ja "$work/bin/mixdesk" chart 2>&1 >/dev/null) || true
  printf '%s\n' "$err" | has 'mixdesk-chart' && ! printf '%s\n' "$err" | has 'Permission' ||
    fail "start error reason: $err"
fi
echo "ok ($checked commands)"
