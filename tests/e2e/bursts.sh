#!/usr/bin/env bash
# Keys pasted in bursts of 2000: at a line input the line keeps its first 255 bytes
# (the rest beep) and the screen shows them; a whole roster entry and a whole seat
# change pasted at once, padded with keys the polls ignore, run to their end with every
# key taken in order, which the files written show.
# Known answers: the 255-byte line is the line editor's limit (services/line_editor); the
# SEITO.DAT expected is built here from the keys pasted, in the roster file's format.
. "$(dirname "$0")/lib.sh"

# $2 copies of the text $1.
repeat() { python3 -c 'import sys; print(sys.argv[1] * int(sys.argv[2]), end="")' "$1" "$2"; }

# 2000 keys at each name prompt: ASCII letters for the full name (255 bytes kept),
# full-width characters for the display name (127 kept, 254 bytes).
letters=$(repeat abcdefghijklmnopqrstuvwxy 80)
start_mixdesk --terminal
open_settings 2
wait_for "在籍数は？"
send_text 1
send_key Enter
wait_for "氏名は？"
paste_text "$letters"
wait_for "${letters:230:25}"
typed=$(capture | sed -n '12,15p' | tr -d '\n' | sed 's/^ *氏名は？//')
[ "$typed" = "${letters:0:255}" ] || fail "the screen does not show the first 255 keys"
paste_text $'\r'
wait_for "表示名は？"
paste_text "$(repeat あ 2000)"
wait_for "表示名は？$(repeat あ 21)"
paste_text $'\r'
wait_for "よろしいですか？（Ｙ／Ｎ）"
send_text y
wait_for "入力を終了しました"
expected="$E2E_DIR/expected.dat"
printf '1\r\n"%s","%s"\r\n' "${letters:0:255}" "$(repeat あ 127)" | iconv -f UTF-8 -t CP932 >"$expected"
for ((i = 0; i < 50; i++)); do [[ -s "$E2E_DIR/SEITO.DAT" ]] && break; sleep 0.1; done
cmp -s "$expected" "$E2E_DIR/SEITO.DAT" || fail "SEITO.DAT does not hold the first 255 bytes"
send_text " "
wait_for "番号で選んでください"
send_text 3
wait_for "PUSH SPACE KEY!!"
send_text e
expect_ended 0

# A class of three entered in one paste of 2000 keys, from the title screen to the end
# of the program: keys the title screen and the Y/N question ignore come first.
names=("山田太郎" "山田" "能登表子" "ソノ" "ABE KEN" "ＡＢＥ")
script="o2"$'3\r'
script+="${names[0]}"$'\r'"${names[1]}"$'\r'"xZN"  # N: the names are typed again
script+="${names[0]}"$'\r'"${names[1]}"$'\r'"Zy"
script+="${names[2]}"$'\r'"${names[3]}"$'\r'"y"
script+="${names[4]}"$'\r'"${names[5]}"$'\r'"Y"
script+="xyz 3e"
burst="$(repeat 'x1Ｅ' $(((2000 - ${#script}) / 3)))"
burst+="$(repeat x $((2000 - ${#burst} - ${#script})))$script"
[ "${#burst}" = 2000 ] || fail "the burst has ${#burst} keys"
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
paste_text "$burst"
expect_ended 0
{
  printf '3\r\n'
  for k in 0 2 4; do printf '"%s","%s"\r\n' "${names[k]}" "${names[k + 1]}"; done
} | iconv -f UTF-8 -t CP932 >"$expected"
cmp -s "$expected" "$E2E_DIR/SEITO.DAT" || fail "SEITO.DAT does not hold the pasted class"

# The seat change of seat_change.sh in one paste: two front requesters (3 and 1), two
# students revealed one by one (2 and 5, a "n" first), then 999 for the rest; keys
# the Y/N question ignores fill the burst up to 2000.
put_seat_change_files
script=" "$'2\r3\r'"y "$'1\r'"y "$'2\r'"n"$'2\r'"y "$'5\r'
tail_keys="Y "$'999\r'" "
burst="$script$(repeat 'xＹ' $(((2000 - ${#script} - ${#tail_keys}) / 2)))"
burst+="$(repeat x $((2000 - ${#burst} - ${#tail_keys})))$tail_keys"
[ "${#burst}" = 2000 ] || fail "the burst has ${#burst} keys"
start_mixdesk --terminal
wait_for "PUSH SPACE KEY!!"
paste_text "$burst"
expect_ended 0
seat_change_layout 6 | cmp -s - "$E2E_DIR/MIXDESK.CFG" || fail "MIXDESK.CFG not rewritten with counter 6"
report="$E2E_DIR/ZASEKI.DAT"
stamp=$(LC_ALL=C sed -n 3p "$report" | LC_ALL=C cut -c54-74)
LC_ALL=C sed "s/YYYY-MM-DD   HH:MM:SS/$stamp/" "$FIXTURES/e2e_seat_change_report.dat" |
  cmp -s - "$report" || fail "ZASEKI.DAT differs from the report of the typed seat change"

# Keys typed ahead: the command that starts mixdesk pasted at the shell prompt together
# with 2000 keys, which wait in the terminal before mixdesk has even set the screen up
# (the class of three as above, behind keys the title screen ignores).
rm -f "$E2E_DIR/SEITO.DAT"
names=("山田太郎" "山田" "能登表子" "ソノ" "ABE KEN" "ＡＢＥ")
script="o2"$'3\r'
for k in 0 2 4; do script+="${names[k]}"$'\r'"${names[k + 1]}"$'\r'"y"; done
script+=" 3e"
burst="$(repeat x $((2000 - ${#script})))$script"
start_shell
paste_text "clear; MIXDESK_STEP_US=0 '$MIXDESK' --terminal; echo \"[exit \$?]\""$'\r'"$burst"
wait_for "[exit 0]"
{
  printf '3\r\n'
  for k in 0 2 4; do printf '"%s","%s"\r\n' "${names[k]}" "${names[k + 1]}"; done
} | iconv -f UTF-8 -t CP932 | cmp -s - "$E2E_DIR/SEITO.DAT" || fail "keys typed ahead were lost"
echo "ok"
