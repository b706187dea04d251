// mixdesk-window: the console program in a window (SDL2), a program of its own so that
// the terminal program loads none of the window's libraries. mixdesk starts it in its
// place, in the class folder, with a plain command line (at most --terminal or --window
// and the class folder); it reads no other line.
#include <cstdio>

#include "app/console_program.h"
#include "app/plain_line.h"
#include "cli/i18n.h"
#include "frontends/sdl_front_end.h"

namespace mixdesk {
namespace {

std::unique_ptr<FrontEnd> openWindow(Choice, char**) {
  return makeSdlFrontEnd();
}

}  // namespace
}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  setUpMessages();
  PlainLine line;
  if (!readPlainLine(argc, argv, line)) {
    std::fprintf(stderr, "mixdesk-window: %s\n",
                 tr("this program opens the seat change's window only; run mixdesk for "
                    "everything else"));
    return kExitUsage;
  }
  if (const int status = enterClassFolder(line.directory, argc, argv); status != 0) {
    return status;
  }
  return runConsoleProgram(line.choice, argv, &openWindow);
}
