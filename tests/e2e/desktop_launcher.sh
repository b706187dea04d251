#!/usr/bin/env bash
# The desktop launcher keeps one folder per class under ~/mixdesk: with no class it asks
# for a name and makes the folder (with a first layout file), with one it opens it,
# with several it asks through the dialog tool (a stand-in here that records what it
# was asked and answers as told), or without one opens the class used last.
# Known answers: the folder and file names and the dialog's rows are the launcher's own
# (scripts/mixdesk-desktop); the first layout file is built here by the layout file's
# rules (counter 0, then 56 closed seats).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Stand-ins for mixdesk beside the launcher and for zenity, recording how they ran.
mkdir -p "$work/bin" "$work/dialog"
cp "$here/../../scripts/mixdesk-desktop" "$work/bin/"
cat > "$work/bin/mixdesk" <<EOF
#!/bin/sh
{ pwd; echo "\$@"; } > "$work/started"
EOF
cat > "$work/dialog/zenity" <<EOF
#!/bin/sh
echo "\$@" >> "$work/asked"
case "\$1" in
  --list) cat > "$work/listed"; cat "$work/answer" ;;
  *) cat "$work/answer" ;;
esac
EOF
chmod +x "$work/bin/mixdesk" "$work/dialog/zenity"
first="$work/first.cfg"
{ printf '0\r\n'; for _ in $(seq 56); do printf -- '-1\r\n'; done; } > "$first"

# Runs the launcher in a fresh home (or the one given), with or without the dialog.
launch() {
  local dialog=$1; shift
  rm -f "$work/started" "$work/asked" "$work/listed"
  if [ "$dialog" = with-dialog ]; then
    HOME="$work/home" XDG_STATE_HOME= DISPLAY=:99 PATH="$work/dialog:$PATH" "$work/bin/mixdesk-desktop" "$@"
  else
    # No display to show a dialog on (zenity may well be installed here).
    HOME="$work/home" XDG_STATE_HOME= env -u DISPLAY -u WAYLAND_DISPLAY "$work/bin/mixdesk-desktop" "$@"
  fi
}
started_in() { [ "$(sed -n 1p "$work/started")" = "$1" ] || fail "$2: started in $(sed -n 1p "$work/started" 2>/dev/null)"; }

# No class yet: the name asked for makes the class folder, with a first layout file.
mkdir -p "$work/home"
echo "3年2組" > "$work/answer"
launch with-dialog
started_in "$work/home/mixdesk/3年2組" "first class"
[ "$(sed -n 2p "$work/started")" = "--window" ] || fail "started with: $(sed -n 2p "$work/started")"
grep -q -- '--entry' "$work/asked" || fail "no name asked for"
cmp -s "$first" "$work/home/mixdesk/3年2組/MIXDESK.CFG" || fail "first layout file differs"
[ "$(cat "$work/home/.local/state/mixdesk/last-class")" = "3年2組" ] || fail "class not remembered"

# One class: opened without a question, and a layout saved there is kept.
printf '3\r\n' > "$work/home/mixdesk/3年2組/MIXDESK.CFG"
launch with-dialog
started_in "$work/home/mixdesk/3年2組" "one class"
[ ! -e "$work/asked" ] || fail "asked with one class: $(cat "$work/asked")"
[ "$(cat "$work/home/mixdesk/3年2組/MIXDESK.CFG")" = $'3\r' ] || fail "layout file overwritten"

# Three classes: the dialog lists them, the one used last first, and a row for a new one.
mkdir -p "$work/home/mixdesk/1年1組" "$work/home/mixdesk/2年3組"
echo "2年3組" > "$work/answer"
launch with-dialog
started_in "$work/home/mixdesk/2年3組" "chosen class"
# The rows go in as pairs (chosen or not, name): the one used last first and chosen, so
# that OK with nothing clicked opens it.
[ "$(sed -n 1,2p "$work/listed" | tr '\n' ' ')" = "TRUE 3年2組 " ] ||
  fail "last class not first and chosen: $(cat "$work/listed")"
[ "$(grep -c '' "$work/listed")" = 8 ] || fail "listed: $(cat "$work/listed")"
[ "$(grep -c '^TRUE$' "$work/listed")" = 1 ] || fail "more than one chosen: $(cat "$work/listed")"
grep -q -- '--radiolist' "$work/asked" || fail "the list cannot show a chosen row: $(cat "$work/asked")"
grep -q '新しいクラス' "$work/listed" || fail "no row for a new class"
[ "$(cat "$work/home/.local/state/mixdesk/last-class")" = "2年3組" ] || fail "choice not remembered"

# The dialog cancelled: nothing starts.
: > "$work/answer"
launch with-dialog
[ ! -e "$work/started" ] || fail "started after a cancelled choice"

# The new-class row asks for a name and makes the class.
printf '（新しいクラスを作る）\n' > "$work/answer"
cat > "$work/dialog/zenity" <<EOF
#!/bin/sh
echo "\$@" >> "$work/asked"
case "\$1" in
  --list) cat > "$work/listed"; cat "$work/answer" ;;
  *) echo "4年1組" ;;
esac
EOF
launch with-dialog
started_in "$work/home/mixdesk/4年1組" "new class from the list"

# No dialog tool: the class used last opens.
launch without-dialog
started_in "$work/home/mixdesk/4年1組" "last class without a dialog"

# A ~/mixdesk that holds a class's files itself (kept so before class folders) is a
# class of its own and stays usable.
rm -rf "$work/home"
mkdir -p "$work/home/mixdesk"
printf '5\r\n' > "$work/home/mixdesk/MIXDESK.CFG"
launch without-dialog
started_in "$work/home/mixdesk" "files in ~/mixdesk itself"
[ "$(cat "$work/home/mixdesk/MIXDESK.CFG")" = $'5\r' ] || fail "old layout file changed"

# --chart writes and opens the last chart of the class.
launch without-dialog --chart
[ "$(sed -n 2p "$work/started")" = "chart --open --force" ] || fail "chart: $(cat "$work/started")"

# Started by a relative path, as "sh scripts/mixdesk-desktop" does: mixdesk beside it is
# still found after the launcher has changed into the class folder.
rm -f "$work/started"
(cd "$work" && HOME="$work/home" XDG_STATE_HOME= env -u DISPLAY -u WAYLAND_DISPLAY sh bin/mixdesk-desktop) ||
  fail "started by a relative path: status $?"
started_in "$work/home/mixdesk" "started by a relative path"

# A FIFO as the last-class file is not read (reading it would wait for ever).
rm -f "$work/home/.local/state/mixdesk/last-class"
mkfifo "$work/home/.local/state/mixdesk/last-class"
rm -f "$work/started"
status=0
HOME="$work/home" XDG_STATE_HOME= timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$work/bin/mixdesk-desktop" ||
  status=$?
[ "$status" != 124 ] || fail "hung on a FIFO as the last-class file"
[ -e "$work/started" ] || fail "did not start with a FIFO as the last-class file"

# Names that cannot be a class folder's name are told and asked for again; the answers
# come one per question from answer.1, answer.2, ... (printf formats, so that a newline
# can be typed into one).
cat > "$work/dialog/zenity" <<END_OF_STAND_IN
#!/bin/sh
echo "\$@" >> "$work/asked"
n=\$(cat "$work/count" 2>/dev/null || echo 0)
case "\$1" in
  --entry) n=\$((n + 1)); echo "\$n" > "$work/count"; printf "\$(cat "$work/answer.\$n")" ;;
  --error) echo "\$@" >> "$work/errors" ;;
esac
END_OF_STAND_IN
long=$(printf '組%.0s' $(seq 86))  # 258 bytes
# The answers typed, one per question; the class folder must then be 2年1組.
answers_give_class() {
  rm -rf "${work:?}/home" "${work:?}"/answer.* "${work:?}/count" "${work:?}/errors" "${work:?}/asked"
  mkdir -p "$work/home"
  local i=0
  for answer in "$@"; do i=$((i + 1)); printf '%s' "$answer" > "$work/answer.$i"; done
  launch with-dialog
  started_in "$work/home/mixdesk/2年1組" "answers $*"
  [ "$(grep -c -- '--entry' "$work/asked")" = "$#" ] ||
    fail "asked $(grep -c -- '--entry' "$work/asked") times for: $*"
  [ "$(ls "$work/home/mixdesk")" = "2年1組" ] || fail "folders made: $(ls "$work/home/mixdesk")"
}
answers_give_class " " "2年1組"
[ "$(grep -c '' "$work/errors")" = 1 ] && grep -q 'クラスの名前を入れてください' "$work/errors" ||
  fail "a blank name: $(cat "$work/errors" 2>/dev/null)"
answers_give_class "" "　" "2年1組"
answers_give_class '2年\n1組' "2年1組"
grep -q '一行で' "$work/errors" || fail "a name of two lines: $(cat "$work/errors" 2>/dev/null)"
answers_give_class "$long" "2年1組"
grep -q '長すぎます' "$work/errors" || fail "a name over 255 bytes: $(cat "$work/errors" 2>/dev/null)"
answers_give_class "a/b" "  2年1組　"
grep -q '「/」' "$work/errors" || fail "a name with a slash: $(cat "$work/errors" 2>/dev/null)"

# --practice starts the practice in the window; --show shows the last board there.
launch without-dialog --practice
[ "$(sed -n 2p "$work/started")" = "--practice --window" ] || fail "practice: $(cat "$work/started")"
launch without-dialog --show
[ "$(sed -n 2p "$work/started")" = "show --window" ] || fail "show: $(cat "$work/started")"
# The desktop entry offers both, in Japanese too.
entry="$here/../../doc/mixdesk.desktop"
grep -qx 'Actions=new-class;chart;practice;show;' "$entry" || fail "the desktop entry lacks the actions"
grep -qx 'Name\[ja\]=練習する' "$entry" || fail "no 練習する"
grep -qx 'Name\[ja\]=席替えの結果を映す' "$entry" || fail "no 席替えの結果を映す"
grep -qx 'Exec=mixdesk-desktop --practice' "$entry" || fail "no practice action"
grep -qx 'Exec=mixdesk-desktop --show' "$entry" || fail "no show action"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi
echo "ok"
