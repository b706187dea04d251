# A terminal smaller than 80x25 gets a request for a larger window; the screen comes
# back as soon as the window is large enough.
# Known answers: the report is compared with the report of the same seat change drawn in
# a large window (only the date and time differ); 1820 bytes is one report.
. "$(dirname "$0")/lib.sh"

E2E_WIDTH=60 E2E_HEIGHT=20 start_mixdesk --terminal
wait_for "80x25"
capture | has -F "PUSH SPACE KEY!!" && fail "the screen shows in a small window"
"${TMUX_CMD[@]}" resize-window -t main -x 80 -y 25
wait_for "PUSH SPACE KEY!!"
expect_row 10 "$(printf '%29s%s' '' 'ならべ丸 Ver.1.1')"
capture | has -F "80x25" && fail "the request stays on the screen"
"${TMUX_CMD[@]}" resize-window -t main -x 79 -y 25
wait_for "80x25"
"${TMUX_CMD[@]}" resize-window -t main -x 100 -y 30
wait_for "PUSH SPACE KEY!!"
send_text "O"
wait_for "番号で選んでください"
send_text "3"
wait_for "PUSH SPACE KEY!!"
send_text "E"
expect_ended 0

# In the middle of a seat change (a front requester shown in red, a number half typed
# at the next prompt, later the Y/N question) the window shrinks below 80x25 and grows
# back: the board comes back exactly as it was, the cursor where it was, and the seat
# change goes on to the same report as the one typed without a resize.
prepare_files() {
  rm -f "$E2E_DIR/ZASEKI.DAT"
  put_seat_change_files
}

# The screen with its colours (white and the default colour taken as one: blank
# cells never drawn keep the default) and the cursor.
screen_state() {
  "${TMUX_CMD[@]}" capture-pane -e -p -t main | sed 's/\x1b\[3[79]m//g'
  pane_format '#{cursor_x},#{cursor_y},#{cursor_flag}'
}

shrink_and_grow() {
  local before
  before=$(screen_state)
  "${TMUX_CMD[@]}" resize-window -t main -x 60 -y 20
  wait_for "80x25"
  capture | has -F "出席番号" && fail "the board shows in a small window"
  "${TMUX_CMD[@]}" resize-window -t main -x 80 -y 25
  wait_gone "80x25"
  sleep 0.2
  [ "$(screen_state)" = "$before" ] || {
    diff <(echo "$before") <(screen_state) >&2 || true
    fail "the board did not come back as it was"
  }
}

prepare_files
start_mixdesk --terminal
open_seat_change
answer_front_count 1
wait_for "出席番号は？"
send_text 3
send_key Enter
wait_for "（Ｙ／Ｎ）"
send_text y
wait_for "何かＫＥＹを押してください。"
send_text " "
wait_for "出席番号は？"
send_text 2
wait_for "出席番号は？　2"
"${TMUX_CMD[@]}" capture-pane -e -p -t main | has -F $'\e[31m上田' || fail "上田 not in red"
shrink_and_grow
send_key Enter
wait_for "（Ｙ／Ｎ）"
shrink_and_grow
send_text y
wait_for "何かＫＥＹを押してください。"
send_text " "
wait_for "伊藤"
reveal_rest
seat_change_layout 6 | cmp -s - "$E2E_DIR/MIXDESK.CFG" || fail "MIXDESK.CFG not rewritten with counter 6"
cp "$E2E_DIR/ZASEKI.DAT" "$E2E_DIR/resized.dat"
send_text " "
expect_ended 0

# The same keys without a resize, for the report to compare with (the time stamps,
# line 3 and line 19, aside).
prepare_files
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
paste_text " "$'1\r3\r'"y "$'2\r'"y "$'999\r'" "
expect_ended 0
without_stamps() { LC_ALL=C sed '3d;19d' "$1"; }
cmp -s <(without_stamps "$E2E_DIR/resized.dat") <(without_stamps "$E2E_DIR/ZASEKI.DAT") ||
  fail "the report after the resizes differs from the one without"
[ "$(stat -c %s "$E2E_DIR/resized.dat")" = 1820 ] || fail "not one whole report"
echo "ok"
