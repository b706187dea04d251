#!/usr/bin/env bash
# mixdesk in a real window under Xvfb: the title screen comes up, "o" typed with
# xdotool opens the settings menu, and a screenshot (the frame buffer Xvfb keeps as an
# XWD file) shows the menu's lines in Unifont's glyphs exactly where they belong in
# the window; "3" and "e" then end the program normally. Skipped when Xvfb, xdotool
# or python3 is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
MIXDESK=$(readlink -f "$1")
UNIFONT=${MIXDESK_UNIFONT_HEX:-/usr/share/unifont/unifont_jp.hex}

for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 0
  fi
done
[ -r "$UNIFONT" ] || { echo "SKIP: no $UNIFONT"; exit 0; }

work=$(mktemp -d)
xvfb_pid=
mixdesk_pid=
cleanup() {
  [ -n "$mixdesk_pid" ] && kill "$mixdesk_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$work/mixdesk.err" ] && cat "$work/mixdesk.err" >&2; exit 1; }

# Xvfb picks a free display and writes its number to the pipe.
mkfifo "$work/display"
mkdir "$work/fb"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -fbdir "$work/fb" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
read -r -t 20 number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

cd "$work"
# X11's input method and D-Bus connections, which SDL opens and unloads, leave a few
# blocks that LeakSanitizer reports at exit; the program's own leaks are checked by
# the unit tests on SDL's dummy driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
MIXDESK_STEP_US=0 SDL_AUDIODRIVER=dummy timeout 120 "$MIXDESK" --window 2>"$work/mixdesk.err" &
mixdesk_pid=$!
window=
for ((i = 0; i < 100; i++)); do
  window=$(xdotool search --onlyvisible --name '^mixdesk$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  if ! kill -0 "$mixdesk_pid" 2>/dev/null; then
    if grep -q "without the window" "$work/mixdesk.err"; then
      echo "SKIP: mixdesk was built without SDL2"
      exit 0
    fi
    fail "mixdesk ended before its window showed"
  fi
  sleep 0.2
done
[ -n "$window" ] || fail "no mixdesk window"
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
origin="$X,$Y"

shot() { cp "$work/fb/Xvfb_screen0" "$work/shot.xwd"; }
# Waits until the window shows every ROW:COLUMN:TEXT given, up to 20 seconds.
wait_for_screen() {
  local i
  for ((i = 0; i < 100; i++)); do
    shot && python3 "$here/window_shot.py" "$work/shot.xwd" "$origin" "$UNIFONT" "$@" >"$work/check" && return 0
    sleep 0.2
  done
  fail "screen never showed $* ($(cat "$work/check"))"
}

wait_for_screen "10:30:ならべ丸 Ver.1.1"
xdotool key --clearmodifiers o
wait_for_screen "2:30:<<環 境 設 定>>" "5:28:１：座席配置の設定" "7:28:２：生徒氏名入力" \
  "9:28:３：メニュー" "13:28:番号で選んでください" "10:1:-" "20:1:-"

xdotool key --clearmodifiers 3
wait_for_screen "10:30:ならべ丸 Ver.1.1"
xdotool key --clearmodifiers e
status=0
wait "$mixdesk_pid" || status=$?
mixdesk_pid=
[ "$status" -eq 0 ] || fail "mixdesk ended with status $status"
echo "ok"
