// Runs one screen of the program on keys typed ahead on the scripted console, for the
// tests of the screens that only read keys (title, settings menu).
#pragma once

#include <optional>
#include <string_view>

#include "flow/program_state.h"
#include "flow/screen.h"
#include "frontends/scripted_front_end.h"

namespace mixdesk::testing {

// The screen that comes next; nullopt when the screen is still waiting when the keys
// run out.
template <typename ScreenFunction>
std::optional<Screen> runOnKeys(ScriptedConsole& sc, ScreenFunction screen, std::string_view keys) {
  sc.frontEnd.type(keys);
  ProgramState state;
  try {
    return screen(sc.console, state);
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
}

}  // namespace mixdesk::testing
