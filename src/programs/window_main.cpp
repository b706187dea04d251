// mixdesk-window: the console program in a window (SDL2), a program of its own so that
// the terminal program loads none of the window's libraries. mixdesk starts it in its
// place, in the class folder, with a plain command line (at most --terminal or --window,
// --practice and the class folder), or with `show` to put a seat change's board on the
// window; it reads no other line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/console_program.h"
#include "app/plain_line.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "commands/command_line.h"
#include "commands/show_command.h"
#include "frontends/display.h"
#include "frontends/sdl_front_end.h"

namespace mixdesk {
namespace {

std::unique_ptr<FrontEnd> openWindow(Choice, char**, std::string& why) {
  std::unique_ptr<FrontEnd> window = makeSdlFrontEnd(&why);
  if (window == nullptr && why.empty() && hasDisplay()) {
    // SDL started, but on none of the drivers that draw on a display: the one named.
    const char* variable = environmentSet("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY";
    const std::string named = std::string(variable) + "=" + std::getenv(variable);
    why = formatMessage(tr("no display could be reached (%s)"), named.c_str());
  }
  return window;
}

// The one command the window takes: `show`.
std::vector<Command> addShow(CLI::App& app) {
  return {addShowCommand(app)};
}

int runProgram(Choice choice, char** argv, bool practice) {
  return runConsoleProgram(choice, argv, &openWindow, practice);
}

int runBody(Choice choice, char** argv, const std::function<void(Console&)>& body) {
  return runOnConsole(choice, argv, &openWindow, body);
}

bool namesShow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "show") return true;
  }
  return false;
}

}  // namespace
}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  setUpMessages();
  PlainLine line;
  const bool plain = readPlainLine(argc, argv, line);
  if (!plain && namesShow(argc, argv)) {
    return runCommandLine(argc, argv, &addShow, {&runProgram, &runBody});
  }
  if (!plain) {
    std::fprintf(stderr, "mixdesk-window: %s\n",
                 tr("this program opens the seat change's window only; run mixdesk for "
                    "everything else"));
    return kExitUsage;
  }
  if (const int status = enterClassFolder(line.directory, argc, argv); status != 0) {
    return status;
  }
  return runConsoleProgram(line.choice, argv, &openWindow, line.practice);
}
