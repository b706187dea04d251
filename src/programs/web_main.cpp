// mixdesk.html's program: the console program on the page's canvas, in the class folder
// the page has mounted from the browser's storage (/class) before it starts.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "app/front_end_run.h"
#include "frontends/canvas_front_end.h"
#include "frontends/frame.h"

namespace {

constexpr char kClassFolder[] = "/class";

// Tells the page how the program ended, after the last files are saved.
EM_JS(void, pageEnded, (int status), { Module.mixdeskEnded(status); });

}  // namespace

// Where the page puts the picture in an output of the given size: x, y, width, height.
extern "C" EMSCRIPTEN_KEEPALIVE void mixdesk_place_frame(int width, int height, int* placement) {
  const mixdesk::Placement place = mixdesk::placeFrame(width, height);
  placement[0] = place.x;
  placement[1] = place.y;
  placement[2] = place.width;
  placement[3] = place.height;
}

int main() {
  using namespace mixdesk;
  if (chdir(kClassFolder) != 0) {
    std::perror("mixdesk: /class");
    return kExitFailure;
  }
  auto frontEnd = makeCanvasFrontEnd();
  const int status = runScreensOn(*frontEnd);
  pageEnded(status);
  return status;
}
