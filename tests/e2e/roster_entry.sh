#!/usr/bin/env bash
# Types a class of three with Japanese names in a real terminal (the names arrive as
# UTF-8, as an input method sends them) and checks that SEITO.DAT holds their Shift-JIS
# bytes exactly, written while the closing screen waits for Space.
# Known answers: SEITO.DAT is built here from the names' CP932 bytes (iconv -t CP932), in
# the roster file's format.
. "$(dirname "$0")/lib.sh"

full_names=("山田太郎" "能登表子" "ABE KEN")
display_names=("山田" "ソノ" "ＡＢＥ")

start_mixdesk
open_settings 2
wait_for "在籍数は？"
send_text 3
send_key Enter

for k in 1 2 3; do
  wait_for "出席番号 $k"
  wait_for "氏名は？"
  send_text "${full_names[k - 1]}"
  send_key Enter
  wait_for "表示名は？"
  send_text "${display_names[k - 1]}"
  send_key Enter
  wait_for "よろしいですか？（Ｙ／Ｎ）"
  send_text y
done

wait_for "入力を終了しました"
[[ $(row 12) == "                           入力を終了しました" ]] || fail "closing text not at row 12"
[[ $(row 16) == "                           PUSH SPACE KEY!!" ]] || fail "space prompt not at row 16"

expected="$E2E_DIR/expected.dat"
{
  printf '3\r\n'
  for k in 0 1 2; do printf '"%s","%s"\r\n' "${full_names[k]}" "${display_names[k]}"; done
} | iconv -f UTF-8 -t CP932 >"$expected"
for ((i = 0; i < 50; i++)); do [[ -s "$E2E_DIR/SEITO.DAT" ]] && break; sleep 0.1; done
cmp "$expected" "$E2E_DIR/SEITO.DAT" || {
  od -An -tx1 "$E2E_DIR/SEITO.DAT" >&2 || true
  fail "SEITO.DAT does not hold the Shift-JIS bytes of the class"
}

# Space leads back to the settings menu; then the title screen and the end.
send_text " "
wait_for "番号で選んでください"
send_text 3
end_from_title
echo "PASS"
