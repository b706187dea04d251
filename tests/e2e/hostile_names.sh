#!/usr/bin/env bash
# Names in the roster file that hold terminal control sequences and bytes that are no
# Shift-JIS text: a whole seat change in the real terminal shows them as "?" and
# plain characters, the terminal's screen, title and modes stay the program's, and the
# roster file is unchanged afterwards.
# Known answers: 1820 bytes is one report (seatchange/report_format.h kReportBytes); the
# "?" shown for a control byte is the terminal front end's rule; the names are this
# case's own roster.
. "$(dirname "$0")/lib.sh"

{
  printf '1\r\n'
  for ((seat = 0; seat < 56; seat++)); do printf -- '-1\r\n'; done
} >"$E2E_DIR/MIXDESK.CFG"
{
  printf '4\r\n'
  printf '"\033]0;PWNED\007","\033[2J"\r\n'    # set the window title; clear the screen
  printf '"\033[?1049l","\033c"\r\n'           # leave the alternate screen; reset
  printf '"\201","\23331m"\r\n'                # a lone lead byte; C1 control
  printf '"\377\376\375","\200\240Z"\r\n'      # bytes that begin no character
} >"$E2E_DIR/SEITO.DAT"
roster_before=$(od -An -tx1 "$E2E_DIR/SEITO.DAT")

start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
title_before=$(pane_format '#{pane_title}')
send_text " "
wait_for "前に来たい人の人数は？"
answer_front_count
reveal_rest

# The board is still where it was: the desk box on rows 1 to 3, the message on row 22.
row 2 | has -F "教" || fail "the desk box is gone"
row 22 | has -F "席替えは終了しました。" || fail "the ending message moved"
[ "$(pane_format '#{pane_title}')" = "$title_before" ] || fail "a name set the window title"
[ "$(pane_format '#{alternate_on}')" = 1 ] || fail "a name left the alternate screen"
for shown in "?[2J" "?c" "?31m"; do
  capture | has -F -- "$shown" || fail "a control byte of a display name is not shown as ?: $shown"
done
capture | has -F "PWNED" && fail "a full name was shown on the board"

send_text " "
expect_ended 0
[ "$(od -An -tx1 "$E2E_DIR/SEITO.DAT")" = "$roster_before" ] || fail "SEITO.DAT changed"
[ "$(wc -c <"$E2E_DIR/ZASEKI.DAT")" -eq 1820 ] || fail "the report is not 1820 bytes"
echo "ok"
