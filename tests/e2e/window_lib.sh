# Helpers for end-to-end cases of mixdesk in a real window under Xvfb (no window
# manager unless the case asks for one). Source it from a case script with the screen's size:
#   WINDOW_SCREEN=1920x1080 . "$(dirname "$0")/window_lib.sh"
# $1 is the mixdesk binary. It skips the case (exit 0) when Xvfb, xdotool, python3 or
# Unifont is missing or mixdesk has no window, starts Xvfb and `mixdesk --window` in a
# work folder ($work), and leaves the window focused: $window, $mixdesk_pid, fail().
# A case may set WINDOW_ARGS (the arguments before --window), WINDOW_NAME (the window
# title to look for, a regular expression), WINDOW_MANAGER (a window manager started
# before mixdesk, e.g. openbox; the case is skipped when it or wmctrl is missing),
# WINDOW_STEP_US (MIXDESK_STEP_US, 0 unless given) and define window_files, run in $work
# before the start.
# The walks through the screens, as lib.sh has them for the terminal: wait_for_screen
# (ROW:COLUMN:TEXT looked for in a screenshot, "ROW:COLUMN:-" for a blank row;
# `place`, X,Y,WIDTH,HEIGHT of the picture in the window, when it does not fill it),
# window_title_screen, window_open_settings, window_back_to_title,
# window_open_seat_change, window_end_from_title and window_ended.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
MIXDESK=$(readlink -f "$1")
UNIFONT=${MIXDESK_UNIFONT_HEX:-/usr/share/unifont/unifont_jp.hex}

for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 0
  fi
done
[ -r "$UNIFONT" ] || { echo "SKIP: no $UNIFONT"; exit 0; }
if [ -n "${WINDOW_MANAGER:-}" ]; then
  for tool in "$WINDOW_MANAGER" wmctrl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 0
    fi
  done
fi

work=$(mktemp -d)
xvfb_pid=
wm_pid=
mixdesk_pid=
cleanup() {
  [ -n "$mixdesk_pid" ] && kill "$mixdesk_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$work/mixdesk.err" ] && cat "$work/mixdesk.err" >&2; exit 1; }

# The frame buffer Xvfb keeps as an XWD file, copied as it is now.
shot() { cp "$work/fb/Xvfb_screen0" "$work/shot.xwd"; }
# The window's inside on the screen, where the X server (or the window manager) put it:
# xwininfo, since xdotool's geometry is off by the frame under a window manager.
window_origin() {
  local info
  info=$(xwininfo -id "$window")
  origin="$(awk '/Absolute upper-left X/ {print $4}' <<<"$info"),$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")"
}
# Waits until the window shows every ROW:COLUMN:TEXT given, in Unifont's glyphs where
# they belong, up to 20 seconds.
place=
wait_for_screen() {
  local i
  for ((i = 0; i < 100; i++)); do
    window_origin
    shot && python3 "$here/window_shot.py" ${place:+--place "$place"} "$work/shot.xwd" "$origin" \
      "$UNIFONT" "$@" >"$work/check" && return 0
    sleep 0.2
  done
  fail "${place:+at $place }the screen never showed $* ($(cat "$work/check"))"
}

# The title screen's lines.
window_title=("10:30:ならべ丸 Ver.1.1" "11:1:-" "20:30:PUSH SPACE KEY!!" "25:1:-")
window_title_screen() { wait_for_screen "${window_title[@]}"; }
# The settings menu from the title ("o"), waiting for its lines.
window_open_settings() {
  window_title_screen
  xdotool key --clearmodifiers o
  wait_for_screen "2:30:<<環 境 設 定>>" "5:28:１：座席配置の設定" "7:28:２：生徒氏名入力" \
    "9:28:３：メニュー" "13:28:番号で選んでください" "10:1:-" "20:1:-"
}
# Back from the settings menu to the title ("3").
window_back_to_title() {
  xdotool key --clearmodifiers 3
  window_title_screen
}
# The seat change from the title: Space, then its first question, how many students want
# to come to the front.
window_open_seat_change() {
  window_title_screen
  xdotool key --clearmodifiers space
  wait_for_screen "23:30:前に来たい人の人数は？"
}
# Waits for the program's end and fails unless its status is $1 (0 unless given).
window_ended() {
  local status=0
  wait "$mixdesk_pid" || status=$?
  mixdesk_pid=
  [ "$status" -eq "${1:-0}" ] || fail "mixdesk ended with status $status, not ${1:-0}"
}
# Ends the program from the title ("e") and waits for its status 0.
window_end_from_title() {
  window_title_screen
  xdotool key --clearmodifiers e
  window_ended 0
}

# Xvfb picks a free display and writes its number to the pipe. It must not reset when its
# last client leaves: the xdotool searches below come and go while mixdesk is still
# starting, and a connection made during a reset is refused ("cannot open a window").
mkfifo "$work/display"
mkdir "$work/fb"
Xvfb -displayfd 3 -noreset -screen 0 "${WINDOW_SCREEN:-1600x1000}x24" -fbdir "$work/fb" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
read -r -t 20 number <"$work/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

if [ -n "${WINDOW_MANAGER:-}" ]; then
  # Its own settings only (no session manager, nothing of the user's home).
  mkdir "$work/wm-home"
  HOME="$work/wm-home" "$WINDOW_MANAGER" --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for ((i = 0; i < 100; i++)); do
    wmctrl -m >/dev/null 2>&1 && break
    kill -0 "$wm_pid" 2>/dev/null || fail "$WINDOW_MANAGER ended: $(cat "$work/wm.log")"
    sleep 0.2
  done
  wmctrl -m >/dev/null 2>&1 || fail "$WINDOW_MANAGER did not start"
fi

cd "$work"
# X11's input method and D-Bus connections, which SDL opens and unloads, leave a few
# blocks that LeakSanitizer reports at exit; the program's own leaks are checked by
# the unit tests on SDL's dummy driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if declare -F window_files >/dev/null; then window_files; fi
# shellcheck disable=SC2086
MIXDESK_STEP_US=${WINDOW_STEP_US:-0} SDL_AUDIODRIVER=dummy timeout 120 "$MIXDESK" ${WINDOW_ARGS:-} --window \
  2>"$work/mixdesk.err" &
mixdesk_pid=$!
window=
for ((i = 0; i < 100; i++)); do
  # By its class: xdotool cannot match a title in UTF-8 ("3年2組 — mixdesk").
  window=$(xdotool search --onlyvisible --classname '^mixdesk-window$' 2>/dev/null | head -n 1) || true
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
# The window is titled with the class folder it works in (a practice says so instead).
title=$(xprop -id "$window" _NET_WM_NAME)
expected_title="${WINDOW_TITLE:-${work##*/} — mixdesk}"
[ "$title" = "_NET_WM_NAME(UTF8_STRING) = \"$expected_title\"" ] || fail "window title: $title"
xdotool windowfocus --sync "$window"
