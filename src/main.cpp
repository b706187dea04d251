// mixdesk: changes the seats of a class by lot. main chooses the front end (a window
// when there is a display, else the terminal), runs the chain of screens and turns
// every way the program ends into the terminal restored and an exit status.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_command.h"
#include "classlist/roster_command.h"
#include "cli/command.h"
#include "cli/i18n.h"
#include "flow/program_state.h"
#include "frontends/display.h"
#include "frontends/terminal_front_end.h"
#include "journal/history.h"
#include "journal/verify.h"
#include "rules/rules_command.h"
#include "screen_chain.h"
#include "services/console.h"
#include "services/fatal.h"
#include "services/file_safety.h"
#ifdef MIXDESK_HAVE_SDL
#include "frontends/sdl_front_end.h"
#endif

namespace mixdesk {

namespace {

constexpr const char* kVersionText = "mixdesk 1.1\n";
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitBreak = 130;
constexpr int kExitSignalBase = 128;

constexpr const char* kHelpText = trLater(
    "Usage: mixdesk [OPTION]... [COMMAND [ARG]...]\n"
    "Change the seats of a class by lot: the seating layout (MIXDESK.CFG), the class\n"
    "roster (SEITO.DAT) and the report of every seat change (ZASEKI.DAT) are kept in\n"
    "the current directory.\n"
    "\n"
    "mixdesk opens a window when a display is available (DISPLAY or WAYLAND_DISPLAY is\n"
    "set), and otherwise runs in the terminal, which must be at least 80x25.\n"
    "\n"
    "  -C, --directory DIR  work in the class folder DIR instead of the current one\n"
    "  --terminal   run in the terminal even when a display is available\n"
    "  --window     open a window\n"
    "  --help       display this help and exit\n"
    "  --version    output version information and exit\n");

enum class Choice { Automatic, Terminal, Window };

struct Options {
  Choice choice = Choice::Automatic;
  bool help = false;
  bool version = false;
  std::string directory;
};

// The companion commands, each added by its own module.
std::vector<Command> addCommands(CLI::App& app) {
  std::vector<Command> commands;
  commands.push_back(addChartCommand(app));
  commands.push_back(addHistoryCommand(app));
  commands.push_back(addVerifyCommand(app));
  commands.push_back(addRosterCommand(app));
  commands.push_back(addRulesCommand(app));
  return commands;
}

// Says what is wrong with the command line the way Linux programs do.
int reportUsage(const std::string& what, const std::string& helpCommand) {
  std::fprintf(stderr, "mixdesk: %s\n", what.c_str());
  std::fprintf(stderr, tr("Try '%s --help' for more information.\n"), helpCommand.c_str());
  return kExitUsage;
}

// After the move into the class folder, the window program (started with the same
// arguments) must find it again from there: the folder's argument becomes ".".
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

// The help of mixdesk itself, then its commands with what each does.
void printHelp(const std::vector<Command>& commands) {
  std::fputs(tr(kHelpText), stdout);
  if (commands.empty()) return;
  std::printf("\n%s\n", tr("Commands (mixdesk COMMAND --help for each):"));
  for (const Command& command : commands) {
    std::printf("  %-10s %s\n", command.app->get_name().c_str(),
                command.app->get_description().c_str());
  }
}

std::string commandPath(const CLI::App* app) {
  std::string path;
  for (; app != nullptr; app = app->get_parent()) {
    path = path.empty() ? app->get_name() : app->get_name() + " " + path;
  }
  return path;
}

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

}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  setUpMessages();
  Options options;
  CLI::App app("", "mixdesk");
  app.set_help_flag();
  app.allow_extras();
  app.add_flag("--help", options.help);
  app.add_flag("--version", options.version);
  app.add_flag_callback("--terminal", [&] { options.choice = Choice::Terminal; });
  app.add_flag_callback("--window", [&] { options.choice = Choice::Window; });
  app.add_option("-C,--directory", options.directory);
  std::vector<Command> commands = addCommands(app);
  localiseHelp(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // A subcommand's --help: the help of the innermost one given ("rules check").
    for (const Command& command : commands) {
      if (command.app->parsed()) {
        const CLI::App* asked = command.app;
        while (!asked->get_subcommands().empty()) asked = asked->get_subcommands().front();
        std::fputs(asked->help(commandPath(asked->get_parent())).c_str(), stdout);
        return EXIT_SUCCESS;
      }
    }
    printHelp(commands);
    return EXIT_SUCCESS;
  } catch (const CLI::ParseError& error) {
    const CLI::App* where = &app;
    for (const Command& command : commands) {
      if (command.app->parsed()) where = command.app;
    }
    return reportUsage(error.what(), commandPath(where));
  }
  if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
    const std::string& argument = extras.front();
    const char* what =
        argument.starts_with("-") ? tr("unrecognized option '%s'") : tr("unexpected argument '%s'");
    return reportUsage(formatMessage(what, argument), "mixdesk");
  }
  if (options.help) {
    printHelp(commands);
    return EXIT_SUCCESS;
  }
  if (options.version) {
    std::fputs(kVersionText, stdout);
    return EXIT_SUCCESS;
  }
  if (!stepMicrosSettingValid()) {
    std::fprintf(stderr, "mixdesk: %s\n",
                 tr("MIXDESK_STEP_US must be a whole number from 0 to 1000000"));
    return kExitUsage;
  }
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
    std::fprintf(stderr, "mixdesk: %s: %s\n",
                 formatMessage(tr("cannot change to directory '%s'"), options.directory).c_str(),
                 std::strerror(errno));
    return kExitUsage;
  }
  pointDirectoryHere(argc, argv);
  for (const Command& command : commands) {
    if (command.app->parsed()) return command.run();
  }
  // One seat change at a time per class folder: the lock is held for the whole run, and
  // the kernel frees it at any end, a crash included.
  FolderLock folderLock;
  if (const int status = lockClassFolder(folderLock); status != EXIT_SUCCESS) return status;
  std::unique_ptr<FrontEnd> frontEnd = chooseFrontEnd(options.choice, argv);
  if (frontEnd == nullptr) return kExitFailure;
  return runProgram(*frontEnd);
}
