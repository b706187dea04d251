// The screens of the program: each is a function over the shared state that runs
// until it knows which screen comes next, and returns it; main runs the chain.
#pragma once

namespace mixdesk {

enum class Screen { Title, SettingsMenu, LayoutEditor, RosterEntry, SeatChange, End };

}  // namespace mixdesk
