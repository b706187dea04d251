#include "app/console_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/front_end_run.h"
#include "app/practice_run.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "cli/sibling_program.h"
#include "flow/program_state.h"
#include "frontends/display.h"
#include "frontends/terminal_front_end.h"
#include "services/class_folder.h"
#include "services/console.h"
#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/practice_mode.h"

namespace mixdesk {

namespace {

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
    std::string why;
    std::unique_ptr<FrontEnd> window =
        openWindow != nullptr ? openWindow(choice, argv, why) : nullptr;
    if (window != nullptr) return window;
    if (choice == Choice::Window) {
      if (openWindow != nullptr && why.empty()) {
        std::fputs(tr("mixdesk: cannot open a window\n"), stderr);
      } else if (openWindow != nullptr) {
        std::fputs(formatMessage(tr("mixdesk: cannot open a window: %s\n"), why.c_str()).c_str(),
                   stderr);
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

}  // namespace

std::unique_ptr<FrontEnd> startWindowProgram(Choice, char** argv, std::string& why) {
  // The same command line (a practice, or `show`, is the window's too), its class folder
  // pointed at "." by enterClassFolder: the folder is entered already.
  why = startSiblingProgram("mixdesk-window", argv);
  return nullptr;
}

int runConsoleProgram(Choice choice, char** argv, WindowOpener openWindow, bool practice) {
  // The window's title says it is a practice (the window is opened in chooseFrontEnd).
  setPracticeRun(practice);
  // The end signals stay noted until the lock file and a practice copy are gone: the
  // front end puts the handlers of before back when it ends, and a terminal that closes
  // sends SIGHUP twice, the second of which would otherwise end the run in between.
  const NotedEndSignals notedToTheEnd;
  // One seat change at a time per class folder: the lock is held for the whole run, and
  // the kernel frees it at any end, a crash included.
  FolderLock folderLock;
  if (const int status = lockClassFolder(folderLock); status != EXIT_SUCCESS) return status;
  std::unique_ptr<FrontEnd> frontEnd = chooseFrontEnd(choice, argv, openWindow);
  if (frontEnd == nullptr) return kExitFailure;
  if (!practice) return runScreensOn(*frontEnd);
  // A practice works in a copy of the folder, removed again at every end; the class
  // folder is left to others once it is copied.
  std::unique_ptr<PracticeFolder> copy;
  try {
    copy = std::make_unique<PracticeFolder>();
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "mixdesk: %s: %s\n",
                 tr("cannot make the practice copy of the class folder"), error.what());
    return kExitFailure;
  }
  folderLock = FolderLock();
  return runScreensOn(*frontEnd);
}

int runOnConsole(Choice choice, char** argv, WindowOpener openWindow,
                 const std::function<void(Console&)>& body) {
  std::unique_ptr<FrontEnd> frontEnd = chooseFrontEnd(choice, argv, openWindow);
  if (frontEnd == nullptr) return kExitFailure;
  return runOnFrontEnd(*frontEnd, body);
}

}  // namespace mixdesk
