#!/usr/bin/env bash
# mixdesk's window under Xvfb (no window manager): the window program maps no OpenGL
# library, and the picture is whole, centred and at the scale its size asks for after
# F11 (a full-screen request nobody grants here), after a resize to 900x700 (scale
# 1.40625, set by the width) and to 1920x1080 (2.7, set by the height; 2x would leave a
# quarter of the height unused): every screen pixel of the title's lines, its blinking
# prompt (redrawn alone at every blink) and the settings menu shows the glyph pixel the
# scale puts there, and the window around the picture is black. Skipped when Xvfb,
# xdotool or python3 is missing.
# Known answers: the scales and places are computed from the sizes: 900/640 = 1.40625
# (picture 900x562 at y 69), 1080/400 = 2.7 (1728x1080 at x 96).
WINDOW_SCREEN=1920x1080 . "$(dirname "$0")/window_lib.sh"

# mixdesk became the window program in the same process (timeout's child).
program=$(pgrep -P "$mixdesk_pid" | head -n 1)
[ -n "$program" ] || fail "no window program under timeout"
gl=$(awk '{print $6}' "/proc/$program/maps" | sort -u |
  grep -E '/(libGL|libGLX|libEGL|libGLES|libOpenGL|libglapi|libgallium|libLLVM)[^/]*\.so|_dri\.so' || true)
[ -z "$gl" ] || fail "the window program maps OpenGL libraries: $gl"

# Waits until the window is WIDTHxHEIGHT.
wait_for_size() {
  local i
  for ((i = 0; i < 100; i++)); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is ${WIDTH}x${HEIGHT}, not $1"
}

wait_for_size 1280x800
place=0,0,1280,800 window_title_screen

# Without a window manager the full-screen request changes nothing on the screen; the
# picture must still be whole in the window as it is.
xdotool key --clearmodifiers F11
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
case "${WIDTH}x${HEIGHT}" in
  1280x800) place=0,0,1280,800 window_title_screen ;;
  1920x1080) place=96,0,1728,1080 window_title_screen ;;  # granted after all
  *) fail "after F11 the window is ${WIDTH}x${HEIGHT}" ;;
esac
xdotool key --clearmodifiers F11
sleep 0.5

xdotool windowsize "$window" 900 700
wait_for_size 900x700
place=0,69,900,562 window_title_screen

xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1920 1080
wait_for_size 1920x1080
place=96,0,1728,1080
window_open_settings
window_back_to_title
window_end_from_title
echo "ok"
