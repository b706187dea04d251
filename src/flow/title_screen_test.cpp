// Known answers: the screen texts are the screen's own words, copied from
// flow/title_screen.cpp (a copy restates the program: it catches a text, place or colour
// changed by mistake, not one wrong from the start); rows and columns are its locate()
// places, colours and pauses its own values.
#include "flow/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/settings_menu.h"
#include "frontends/scripted_front_end.h"
#include "frontends/special_keys.h"
#include "support/screen_run.h"
#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::utf8;

using testing::runOnKeys;

std::string screenText(const ScriptedConsole& sc) {
  return sc.console.model().dumpText();
}

TEST(TitleScreen, ShowsTheTitleAndWaitsWithTheColourBackAtSeven) {
  ScriptedConsole sc;
  sc.console.model().print("left over");
  EXPECT_EQ(runOnKeys(sc, titleScreen, "x"), std::nullopt);
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(1), "");
  EXPECT_EQ(model.rowText(10), std::string(29, ' ') + utf8(u8"ならべ丸 Ver.1.1"));
  EXPECT_EQ(model.rowText(20), std::string(29, ' ') + "PUSH SPACE KEY!!");
  EXPECT_EQ(model.cell(10, 30).colour, 7);
  EXPECT_EQ(model.cell(20, 30).colour, 23);
  EXPECT_EQ(model.cell(20, 45).colour, 23);
  EXPECT_EQ(model.colour(), 7);
  EXPECT_EQ(model.queuedKeys(), 0u);  // the key that selects nothing was read
}

TEST(TitleScreen, KeysLeadToTheirScreens) {
  struct Case {
    const char* keys;
    std::optional<Screen> next;
  };
  const Case cases[] = {
      {" ", Screen::SeatChange},
      {"O", Screen::SettingsMenu},
      {"o", Screen::SettingsMenu},
      {"E", Screen::End},
      {"e", Screen::End},
      {"ＯＥｏｅ　", std::nullopt},   // full-width forms select nothing
      {"xX1\r\x03", std::nullopt},    // other keys neither
      {"qOE", Screen::SettingsMenu},  // the first key that selects wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedConsole sc;
    EXPECT_EQ(runOnKeys(sc, titleScreen, c.keys), c.next);
  }
}

TEST(TitleScreen, SpecialKeysSelectNothing) {
  ScriptedConsole sc;
  sc.frontEnd.key(std::string(kKeyF1));
  sc.frontEnd.key(std::string(kKeyUp));
  EXPECT_EQ(runOnKeys(sc, titleScreen, ""), std::nullopt);
}

TEST(TitleScreen, SpaceAndOClearTheScreen) {
  for (const char* keys : {" ", "o"}) {
    ScriptedConsole sc;
    runOnKeys(sc, titleScreen, keys);
    EXPECT_EQ(screenText(sc), std::string(24, '\n'));
  }
}

TEST(TitleScreen, TheEndAloneOnTheScreenThenThePause) {
  ScriptedConsole sc;
  EXPECT_EQ(runOnKeys(sc, titleScreen, "e"), Screen::End);
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(12), std::string(34, ' ') + "THE END");
  EXPECT_EQ(model.rowText(10), "");
  EXPECT_EQ(model.rowText(20), "");
  EXPECT_EQ(model.cell(12, 35).colour, 7);
  ASSERT_EQ(sc.frontEnd.pauses().size(), 1u);
  EXPECT_EQ(sc.frontEnd.pauses()[0], 20000);  // counted in steps
}

TEST(TitleScreen, MenuKeyThreeShowsTheWholeTitleAgain) {
  ScriptedConsole sc;
  ProgramState state;
  sc.frontEnd.type("O3");
  ASSERT_EQ(titleScreen(sc.console, state), Screen::SettingsMenu);
  ASSERT_EQ(settingsMenu(sc.console, state), Screen::Title);
  EXPECT_THROW(titleScreen(sc.console, state), ScriptEnded);
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(2), "");
  EXPECT_EQ(model.rowText(10), std::string(29, ' ') + utf8(u8"ならべ丸 Ver.1.1"));
  EXPECT_EQ(model.cell(20, 30).colour, 23);
}

}  // namespace
}  // namespace mixdesk
