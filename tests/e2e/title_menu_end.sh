# The title screen, "O" to the settings menu, "3" back to the title screen, "e" to
# "THE END" and the end of the program with the terminal restored and the last
# screen still readable.
# Known answers: the rows are the screens' own texts at their locate() places (see
# lib.sh): the title's at row 10 and 20, column 30; the menu's at column 28.
. "$(dirname "$0")/lib.sh"

pad() { printf '%*s%s' "$1" '' "$2"; }

start_mixdesk
wait_for "PUSH SPACE KEY!!"
expect_row 10 "$(pad 29 'ならべ丸 Ver.1.1')"
expect_row 20 "$(pad 29 'PUSH SPACE KEY!!')"
[ "$(pane_format '#{cursor_flag}')" = 0 ] || fail "cursor shown on the title screen"

send_text "Ｏ"  # a full-width O selects nothing
send_text "O"
wait_for "番号で選んでください"
expect_row 2 "$(pad 29 '<<環 境 設 定>>')"
expect_row 5 "$(pad 27 '１：座席配置の設定')"
expect_row 7 "$(pad 27 '２：生徒氏名入力')"
expect_row 9 "$(pad 27 '３：メニュー')"
expect_row 13 "$(pad 27 '番号で選んでください')"
capture | has -F "PUSH SPACE KEY!!" && fail "the title screen was not cleared"

send_text "３"  # a full-width 3 selects nothing
send_text "3"
wait_for "PUSH SPACE KEY!!"
expect_row 10 "$(pad 29 'ならべ丸 Ver.1.1')"
capture | has -F "番号" && fail "the menu was not cleared"

send_text "e"
expect_ended 0
expect_row 12 "$(pad 34 'THE END')"
expect_row 13 "[exit 0]"
for r in $(seq 1 11); do expect_row "$r" ""; done
echo "ok"
