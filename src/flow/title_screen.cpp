/*
 * Draws the title once, then reads keys until one picks the next screen; the closing text is also
 * shown from here, before Screen::End is returned.
 */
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
  // The console keeps the last colour set, so without this THE END and the settings menu, which
  // set none, would come out in 23.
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

}  // namespace mixdesk
