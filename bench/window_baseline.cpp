// The window benchmark's baseline: a bare SDL2 program that opens a window of mixdesk's
// size (1280x800), draws into the window's surface without framebuffer acceleration,
// shows a white bar where mixdesk's title line lies and then, unless --still, blinks a
// 256x32 bar where the title's prompt lies, updating only that rectangle twice a
// second. Ends on a key, on closing, or on SIGTERM (SDL's own handler).
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool still = argc > 1 && std::strcmp(argv[1], "--still") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 800, SDL_WINDOW_RESIZABLE);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return 1;
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const Uint32 white = SDL_MapRGB(surface->format, 255, 255, 255);
  SDL_FillRect(surface, nullptr, black);
  SDL_Rect title{464, 288, 256, 32};
  SDL_Rect prompt{464, 608, 256, 32};
  SDL_FillRect(surface, &title, white);
  SDL_FillRect(surface, &prompt, white);
  SDL_UpdateWindowSurface(window);
  bool shown = true;
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, still ? -1 : 500) != 0) {
      if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN) break;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
        SDL_UpdateWindowSurface(window);
      continue;
    }
    shown = !shown;
    SDL_FillRect(surface, &prompt, shown ? white : black);
    SDL_UpdateWindowSurfaceRects(window, &prompt, 1);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
