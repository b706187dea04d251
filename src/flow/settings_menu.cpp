/*
 * Draws the menu once, then reads keys until one of three picks the next screen, dropping the
 * rest. A message left in the shared state is printed below the choices.
 */
#include "flow/settings_menu.h"

#include <string>

namespace mixdesk {

namespace {

// Where the menu shows why the screen before it gave up.
constexpr float kMenuMessageRow = 16;
constexpr float kMenuMessageColumn = 9;

}  // namespace

Screen settingsMenu(Console& console, ProgramState& state) {
  console.clearScreen();
  console.locate(2, 30);
  console.printText("<<環 境 設 定>>");
  console.locate(5, 28);
  console.printText("１：座席配置の設定");
  console.locate(7, 28);
  console.printText("２：生徒氏名入力");
  console.locate(9, 28);
  console.printText("３：メニュー");
  console.locate(13, 28);
  console.printText("番号で選んでください");
  if (!state.menuMessage.empty()) {
    console.locate(kMenuMessageRow, kMenuMessageColumn);
    console.printText(state.menuMessage);
    // The state outlives this call: without the clear, an old reason would show again on the next
    // visit.
    state.menuMessage.clear();
  }
  for (;;) {
    const std::string key = console.pollKey();
    if (key == "1") {
      console.clearScreen();
      return Screen::LayoutEditor;
    }
    if (key == "2") {
      console.clearScreen();
      return Screen::RosterEntry;
    }
    // No clear here, since titleScreen begins with its own.
    if (key == "3") return Screen::Title;
  }
}

}  // namespace mixdesk
