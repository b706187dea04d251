#include "console_program.h"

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

#include "cli/i18n.h"
#include "flow/program_state.h"
#include "frontends/display.h"
#include "frontends/terminal_front_end.h"
#include "practice_run.h"
#include "screen_chain.h"
#include "services/console.h"
#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/practice_mode.h"
#ifdef MIXDESK_HAVE_SDL
#include "frontends/sdl_front_end.h"
#endif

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
    case FolderLock::Result::Failed:
      // A folder that cannot be opened for reading (no read permission) or locked (a
      // file system without locks) is worked in as before, without the lock.
      break;
  }
  return EXIT_SUCCESS;
}

#if !defined(MIXDESK_HAVE_SDL) && defined(MIXDESK_WINDOW_PROGRAM)
// The window is a program of its own beside this one, so that the terminal program
// loads none of the window's libraries. Replaces this process with it, same arguments;
// returns only when it cannot be started.
void startWindowProgram(char** argv) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  std::string path(self, static_cast<std::size_t>(length));
  path = path.substr(0, path.rfind('/') + 1) + MIXDESK_WINDOW_PROGRAM;
  execv(path.c_str(), argv);
}
#endif

std::unique_ptr<FrontEnd> makeWindowFrontEnd([[maybe_unused]] char** argv) {
#if defined(MIXDESK_HAVE_SDL)
  return makeSdlFrontEnd();
#elif defined(MIXDESK_WINDOW_PROGRAM)
  startWindowProgram(argv);
  return nullptr;
#else
  return nullptr;
#endif
}

// The front end to run on, or null after saying on stderr why there is none.
std::unique_ptr<FrontEnd> chooseFrontEnd(Choice choice, char** argv) {
  if (choice == Choice::Window || (choice == Choice::Automatic && hasDisplay())) {
    std::unique_ptr<FrontEnd> window = makeWindowFrontEnd(argv);
    if (window != nullptr) return window;
    if (choice == Choice::Window) {
#if defined(MIXDESK_HAVE_SDL) || defined(MIXDESK_WINDOW_PROGRAM)
      std::fputs(tr("mixdesk: cannot open a window\n"), stderr);
#else
      std::fputs(tr("mixdesk: this mixdesk was built without the window (SDL2); use --terminal\n"),
                 stderr);
#endif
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

int runProgram(FrontEnd& frontEnd, const std::function<void(Console&)>& body) {
  auto console = std::make_unique<Console>(frontEnd);
  try {
    console->setUp();
    body(*console);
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

// The chain of screens from the title on, as every run of the program goes.
void runChain(Console& console) {
  auto state = std::make_unique<ProgramState>();
  runScreens(console, *state);
}

}  // namespace

namespace {

void pointDirectoryHere(int argc, char** argv) {
  static char here[] = ".", longHere[] = "--directory=.", shortHere[] = "-C.";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if ((argument == "-C" || argument == "--directory") && i + 1 < argc) {
      argv[++i] = here;
    } else if (argument.starts_with("--directory=")) {
      argv[i] = longHere;
    } else if (argument.starts_with("-C")) {
      argv[i] = shortHere;
    }
  }
}

}  // namespace

int enterClassFolder(const std::string& directory, int argc, char** argv) {
  if (!stepMicrosSettingValid()) {
    std::fprintf(stderr, "mixdesk: %s\n",
                 tr("MIXDESK_STEP_US must be a whole number from 0 to 1000000"));
    return kExitUsage;
  }
  if (!directory.empty() && chdir(directory.c_str()) != 0) {
    const int error = errno;
    std::fputs("mixdesk: ", stderr);
    std::fprintf(stderr, tr("cannot change to directory '%s'"), directory.c_str());
    std::fprintf(stderr, ": %s\n", std::strerror(error));
    return kExitUsage;
  }
  pointDirectoryHere(argc, argv);
  return 0;
}

int runConsoleProgram(Choice choice, char** argv, bool practice) {
  // The window's title says it is a practice (the window is opened in chooseFrontEnd).
  setPracticeRun(practice);
  // One seat change at a time per class folder: the lock is held for the whole run, and
  // the kernel frees it at any end, a crash included.
  FolderLock folderLock;
  if (const int status = lockClassFolder(folderLock); status != EXIT_SUCCESS) return status;
  std::unique_ptr<FrontEnd> frontEnd = chooseFrontEnd(choice, argv);
  if (frontEnd == nullptr) return kExitFailure;
  if (!practice) return runProgram(*frontEnd, runChain);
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
  return runProgram(*frontEnd, runChain);
}

int runOnConsole(Choice choice, char** argv, const std::function<void(Console&)>& body) {
  std::unique_ptr<FrontEnd> frontEnd = chooseFrontEnd(choice, argv);
  if (frontEnd == nullptr) return kExitFailure;
  return runProgram(*frontEnd, body);
}

}  // namespace mixdesk
