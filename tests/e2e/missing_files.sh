#!/usr/bin/env bash
# A seat change without its files: the error report names the missing file and says
# which item of the settings menu makes it, between the error's message and the module
# line; a key then ends mixdesk with the report still on the screen.
# Known answers: "(ERR=53)" is the console's error number for a missing file
# (services/fatal.h kErrFileNotFound); the rows are the error report's own texts.
. "$(dirname "$0")/lib.sh"

# Starts a seat change and checks the report: the message on row 2, the line naming
# the file on row 3, the module line on row 4, the key prompt on row 6.
expect_report() {
  start_mixdesk --terminal
  wait_for "PUSH SPACE KEY!!"
  send_text " "
  wait_for "何かキーを押してください"
  expect_row 2 "ファイルが見つかりません(ERR=53)"
  expect_row 3 "$1"
  row 4 | has -E '^module=MIXDESK  at address [0-9A-F]{4}:[0-9A-F]{4}$' || fail "no module line"
  expect_row 6 "何かキーを押してください"
  send_text x
  expect_ended 1
  expect_row 3 "$1"
}

# No layout file: the settings menu's 1 makes it.
expect_report "座席ファイル MIXDESK.CFG がありません。環境設定の１で座席配置を設定してください"

# A layout but no roster file: the settings menu's 2 types the class.
seat_change_layout 1 >"$E2E_DIR/MIXDESK.CFG"
expect_report "名簿ファイル SEITO.DAT がありません。環境設定の２で生徒氏名を入力してください"
[ ! -e "$E2E_DIR/ZASEKI.DAT" ] || fail "a report file was written"
echo "missing files: ok"
