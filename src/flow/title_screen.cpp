#include "flow/title_screen.h"

#include <string>

namespace mixdesk {

namespace {

// The count of the pause that lets the user read "THE END".
constexpr float kTheEndPauseSteps = 20000;

Screen theEnd(Console& console) {
  console.clearScreen();
  console.locate(12, 35);
  console.printText("THE END");
  console.pause(kTheEndPauseSteps);
  return Screen::End;
}

}  // namespace

Screen titleScreen(Console& console, ProgramState&) {
  console.clearScreen();
  console.locate(10, 30);
  console.printText("ならべ丸 Ver.1.1");
  console.setColour(23);
  console.locate(20, 30);
  console.printText("PUSH SPACE KEY!!");
  console.setColour(7);
  for (;;) {
    const std::string key = console.pollKey();
    if (key == " ") {
      console.clearScreen();
      return Screen::SeatChange;
    }
    if (key == "O") {
      console.clearScreen();
      return Screen::SettingsMenu;
    }
    if (key == "E") return theEnd(console);
    if (key == "o") {
      console.clearScreen();
      return Screen::SettingsMenu;
    }
    if (key == "e") return theEnd(console);
  }
}

Screen settingsMenu(Console& console, ProgramState&) {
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
    if (key == "3") return Screen::Title;
  }
}

}  // namespace mixdesk
