#!/usr/bin/env bash
# The desktop launcher keeps one folder per class under ~/mixdesk: with no class it asks
# for a name and makes the folder (with a first layout file), with one it opens it,
# with several it asks through the dialog tool (a stand-in here that records what it
# was asked and answers as told), or without one opens the class used last.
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
[ "$(sed -n 1p "$work/listed")" = "3年2組" ] || fail "last class not first: $(cat "$work/listed")"
[ "$(grep -c '' "$work/listed")" = 4 ] || fail "listed: $(cat "$work/listed")"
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
