#include "app/console_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "app/screen_chain.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "cli/sibling_program.h"
#include "flow/program_state.h"
#include "frontends/display.h"
#include "frontends/terminal_front_end.h"
#include "services/console.h"
#include "services/fatal.h"
#include "services/file_safety.h"

namespace mixdesk {

namespace {

constexpr int kExitBreak = 130;
constexpr int kExitSignalBase = 128;

// Takes the class folder's lock; says on stderr why not and gives the exit status.
int lockClassFolder(FolderLock& lock) {
  switch (lock.lock(".")) {
    case FolderLock::Result::Locked:
      return EXIT_SUCCESS;
    case FolderLock::Result::Busy:
      std::fprintf(stderr, "mixdesk: %s\n",
                   tr("another mixdesk is running in this class folder; nothing was changed. "
                      "Try again when it has ended."));
      return kExitFailure;
    case FolderLock::Result::Failed: {
      // Without the lock two runs could change the same folder at once: nothing starts.
      const int error = errno;
      std::fprintf(stderr, "mixdesk: %s\n",
                   formatMessage(tr("cannot lock this class folder (%s: %s); nothing was "
                                    "changed. Check the folder's permissions and that %s is "
                                    "your own file."),
                                 kFolderLockName, std::strerror(error), kFolderLockName)
                       .c_str());
      return kExitFailure;
    }
  }
  return EXIT_SUCCESS;
}

// The front end to run on, or null after saying on stderr why there is none.
std::unique_ptr<FrontEnd> chooseFrontEnd(Choice choice, char** argv, WindowOpener openWindow) {
  if (choice == Choice::Window || (choice == Choice::Automatic && hasDisplay())) {
    std::unique_ptr<FrontEnd> window = openWindow != nullptr ? openWindow(choice, argv) : nullptr;
    if (window != nullptr) return window;
    if (choice == Choice::Window) {
      if (openWindow != nullptr) {
        std::fputs(tr("mixdesk: cannot open a window\n"), stderr);
      } else {
        std::fputs(
            tr("mixdesk: this mixdesk was built without the window (SDL2); use --terminal\n"),
            stderr);
      }
      return nullptr;
    }
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs(tr("mixdesk: standard input and output must be a terminal\n"), stderr);
    return nullptr;
  }
  return makeTerminalFrontEnd();
}

// Shows the rest of an error report and restores the console; a signal that arrives
// while the report waits for its key ends the program at once.
template <typename ShowReport>
int endAfterReport(Console& console, int status, ShowReport showReport) {
  try {
    showReport();
  } catch (const Terminated& terminated) {
    status = kExitSignalBase + terminated.signal();
  }
  console.restore();
  return status;
}

int runProgram(FrontEnd& frontEnd) {
  auto console = std::make_unique<Console>(frontEnd);
  auto state = std::make_unique<ProgramState>();
  try {
    console->setUp();
    runScreens(*console, *state);
  } catch (const FatalError& error) {
    // A fatal error is a failure: the report shows, and the exit status says so.
    return endAfterReport(*console, kExitFailure, [&] { console->showFatalReport(error); });
  } catch (const BreakRequest&) {
    return endAfterReport(*console, kExitBreak, [&] { console->showBreakReport(); });
  } catch (const Terminated& terminated) {
    console->restore();
    return kExitSignalBase + terminated.signal();
  } catch (const std::exception& error) {
    console->restore();
    std::fprintf(stderr, "mixdesk: %s\n", error.what());
    return kExitFailure;
  }
  console->restore();
  return EXIT_SUCCESS;
}

}  // namespace

std::unique_ptr<FrontEnd> startWindowProgram(Choice choice, char** argv) {
  // The folder is entered already: the window program needs only the choice.
  char window[] = "--window";
  char* windowArgv[] = {argv[0], choice == Choice::Window ? window : nullptr, nullptr};
  startSiblingProgram("mixdesk-window", windowArgv);
  return nullptr;
}

int runConsoleProgram(Choice choice, char** argv, WindowOpener openWindow) {
  // One seat change at a time per class folder: the lock is held for the whole run, and
  // the kernel frees it at any end, a crash included.
  FolderLock folderLock;
  if (const int status = lockClassFolder(folderLock); status != EXIT_SUCCESS) return status;
  std::unique_ptr<FrontEnd> frontEnd = chooseFrontEnd(choice, argv, openWindow);
  if (frontEnd == nullptr) return kExitFailure;
  return runProgram(*frontEnd);
}

}  // namespace mixdesk
