/*
 * Reaches through SDL to the X display and window behind it; width and height are written only on
 * success.
 */
#include "frontends/window_size.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace mixdesk {

bool realWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(MIXDESK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL compares this version before it fills info, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
    return false;
  width = attributes.width;
  height = attributes.height;
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace mixdesk
