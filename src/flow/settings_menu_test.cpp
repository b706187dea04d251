// Known answers: the screen texts are the screen's own words, copied from
// flow/settings_menu.cpp (a copy restates the program: it catches a text, place or colour
// changed by mistake, not one wrong from the start); rows and columns are its locate()
// places, colours and pauses its own values.
#include "flow/settings_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontends/scripted_front_end.h"
#include "support/screen_run.h"
#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::utf8;

using testing::runOnKeys;

TEST(SettingsMenu, ShowsTheMenuLines) {
  ScriptedConsole sc;
  sc.console.model().print("left over");
  EXPECT_EQ(runOnKeys(sc, settingsMenu, ""), std::nullopt);
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(1), "");
  EXPECT_EQ(model.rowText(2), std::string(29, ' ') + utf8(u8"<<環 境 設 定>>"));
  EXPECT_EQ(model.rowText(5), std::string(27, ' ') + utf8(u8"１：座席配置の設定"));
  EXPECT_EQ(model.rowText(7), std::string(27, ' ') + utf8(u8"２：生徒氏名入力"));
  EXPECT_EQ(model.rowText(9), std::string(27, ' ') + utf8(u8"３：メニュー"));
  EXPECT_EQ(model.rowText(13), std::string(27, ' ') + utf8(u8"番号で選んでください"));
  EXPECT_EQ(model.cell(13, 28).colour, 7);
}

TEST(SettingsMenu, OnlyTheHalfWidthDigitsSelect) {
  struct Case {
    const char* keys;
    std::optional<Screen> next;
    bool cleared;
  };
  const Case cases[] = {
      {"1", Screen::LayoutEditor, true},  {"2", Screen::RosterEntry, true},
      {"3", Screen::Title, false},      // the title screen clears the screen itself
      {"１２３", std::nullopt, false},  // full-width digits select nothing
      {"04eO\r", std::nullopt, false},  // other keys neither
      {"９2", Screen::RosterEntry, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedConsole sc;
    EXPECT_EQ(runOnKeys(sc, settingsMenu, c.keys), c.next);
    EXPECT_EQ(sc.console.model().rowText(13).empty(), c.cleared);
  }
}

TEST(SettingsMenu, ShowsTheReasonLeftForItOnceOnItsMessageRow) {
  ScriptedConsole sc;
  ProgramState state;
  state.menuMessage = "\x82\xdc\x82\xbe";  // "まだ" in Shift-JIS
  sc.frontEnd.type("1");
  EXPECT_EQ(settingsMenu(sc.console, state), Screen::LayoutEditor);
  EXPECT_TRUE(state.menuMessage.empty()) << "shown once";
  ScriptedConsole shown;
  state.menuMessage = "\x82\xdc\x82\xbe";
  EXPECT_THROW(settingsMenu(shown.console, state), ScriptEnded);
  EXPECT_EQ(shown.console.model().rowText(16), std::string(8, ' ') + utf8(u8"まだ"));
  EXPECT_EQ(shown.console.model().rowText(13),
            std::string(27, ' ') + utf8(u8"番号で選んでください"));
  ScriptedConsole again;
  EXPECT_THROW(settingsMenu(again.console, state), ScriptEnded);
  EXPECT_EQ(again.console.model().rowText(16), "");
}

}  // namespace
}  // namespace mixdesk
