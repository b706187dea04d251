# A terminal smaller than 80x25 gets a request for a larger window; the screen comes
# back as soon as the window is large enough.
. "$(dirname "$0")/lib.sh"

E2E_WIDTH=60 E2E_HEIGHT=20 start_mixdesk --terminal
wait_for "80x25"
capture | grep -qF "PUSH SPACE KEY!!" && fail "the screen shows in a small window"
"${TMUX_CMD[@]}" resize-window -t main -x 80 -y 25
wait_for "PUSH SPACE KEY!!"
expect_row 10 "$(printf '%29s%s' '' 'ならべ丸 Ver.1.1')"
capture | grep -qF "80x25" && fail "the request stays on the screen"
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
echo "ok"
