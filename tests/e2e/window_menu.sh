#!/usr/bin/env bash
# mixdesk in a real window under Xvfb: the title screen comes up, "o" typed with
# xdotool opens the settings menu, and a screenshot (the frame buffer Xvfb keeps as an
# XWD file) shows the menu's lines in Unifont's glyphs exactly where they belong in
# the window; "3" and "e" then end the program normally. Skipped when Xvfb, xdotool
# or python3 is missing.
# Known answers: the glyphs are Unifont's (window_shot.py draws the expected pixels from
# the font file), the texts the screens' own (see lib.sh).
WINDOW_SCREEN=1600x1000 . "$(dirname "$0")/window_lib.sh"

window_open_settings
window_back_to_title
window_end_from_title
echo "ok"
