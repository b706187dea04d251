// The size the window really has on the screen. After a full-screen request that the
// window manager did not grant (or where none runs), SDL takes the window for as large
// as the screen while the X window kept its size: the picture must fit the real one.
#pragma once

struct SDL_Window;

namespace mixdesk {

// The window's size in pixels as the X server has it; false where it cannot be asked
// (another video driver, or a build without X11).
bool realWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace mixdesk
