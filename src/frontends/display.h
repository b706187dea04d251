// Whether the environment names a display a window could open on: the one check main
// makes to choose the window over the terminal, and the window makes before it asks SDL.
#pragma once

namespace mixdesk {

// True when the environment variable is set and not empty.
bool environmentSet(const char* name);
// True when DISPLAY or WAYLAND_DISPLAY names a display.
bool hasDisplay();

}  // namespace mixdesk
