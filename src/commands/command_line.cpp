/*
 * Reads the line once with CLI11 and then takes the first answer that applies: an outcome from
 * parseCommands, the help, the version, a companion command, or the console program. The class
 * folder is entered after help and version but before any command runs, so those two answer
 * whatever folder is named. The front end is reached through the ConsoleRunners passed in,
 * directly for the console program and through provideConsoleRunner for `show`.
 */
#include "commands/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/plain_line.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "cli/output_status.h"
#include "cli/version.h"
#include "commands/show_command.h"

namespace mixdesk {

namespace {

// Held untranslated, since a constant is made before any language is chosen; printHelp passes it
// through tr when it prints.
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
    "  --practice   practise a seat change in a copy of the class folder: nothing is\n"
    "               recorded, and the draw uses a counter taken at random\n"
    "  --help       display this help and exit\n"
    "  --version    output version information and exit\n");

// CLI11 and the callbacks write into this object by reference, so it has to outlive the parsing
// and the command's run.
struct Options {
  Choice choice = Choice::Automatic;
  bool help = false;
  bool version = false;
  bool practice = false;
  std::string directory;
};

// Says what is wrong with the command line the way Linux programs do.
// The help of mixdesk itself, then its commands with what each does.
void printHelp(const std::vector<Command>& commands) {
  std::fputs(tr(kHelpText), stdout);
  // A program that offers no commands prints no empty heading.
  if (commands.empty()) return;
  std::printf("\n%s\n", tr("Commands (mixdesk COMMAND --help for each):"));
  for (const Command& command : commands) {
    std::printf("  %-10s %s\n", command.app->get_name().c_str(),
                command.app->get_description().c_str());
  }
}

}  // namespace

int runCommandLine(int argc, char** argv, AddCommands addCommands, const ConsoleRunners& runners) {
  Options options;
  CLI::App app("", "mixdesk");
  // Called without a name, this removes CLI11's built-in help, so that --help can be a plain flag
  // answered below.
  app.set_help_flag();
  // CLI11 then collects words it does not know instead of throwing on them.
  app.allow_extras();
  app.add_flag("--help", options.help);
  app.add_flag("--version", options.version);
  app.add_flag("--practice", options.practice);
  app.add_flag_callback("--terminal", [&] { options.choice = Choice::Terminal; });
  app.add_flag_callback("--window", [&] { options.choice = Choice::Window; });
  CLI::Option* directoryOption = app.add_option("-C,--directory", options.directory);
  std::vector<Command> commands = addCommands(app);
  localiseHelp(app);
  // A command's --help: the help of the innermost one given ("rules check").
  if (const std::optional<int> ended =
          parseCommands(app, commands, argc, argv, [&] { printHelp(commands); })) {
    // A value here means the line has been dealt with, and nothing further is run.
    return statusAfterOutput(*ended);
  }
  // Help is looked at first, so a line with both --help and --version prints the help.
  if (options.help) {
    printHelp(commands);
    return statusAfterOutput(EXIT_SUCCESS);
  }
  if (options.version) {
    std::fputs(kVersionText, stdout);
    return statusAfterOutput(EXIT_SUCCESS);
  }
  // An empty folder name would quietly mean the current folder.
  if (directoryOption->count() > 0 && options.directory.empty()) {
    return reportUsage(tr("the class folder given with -C is empty"), "mixdesk");
  }
  // Called without -C too, then with an empty name. Any status but 0 ends the program before a
  // command could work in the wrong folder.
  if (const int status = enterClassFolder(options.directory, argc, argv); status != 0) {
    return status;
  }
  // `mixdesk show` draws on the console of the front end chosen as the program would.
  provideConsoleRunner([&options, argv, &runners](const std::function<void(Console&)>& body) {
    // options and runners are held by reference, so the body may be run from within command.run()
    // below but not after this function has returned.
    return runners.onConsole(options.choice, argv, body);
  });
  for (const Command& command : commands) {
    if (!command.app->parsed()) continue;
    // Practice belongs to the console program. Refusing the pair avoids running a command on the
    // real folder for a user who asked for a practice copy.
    if (options.practice) {
      return reportUsage(formatMessage(tr("--practice runs the seat change program; it cannot go "
                                          "with the command '%s'"),
                                       command.app->get_name().c_str()),
                         "mixdesk");
    }
    return statusAfterOutput(command.run());
  }
  // Reached when no command was named.
  return runners.program(options.choice, argv, options.practice);
}

}  // namespace mixdesk
