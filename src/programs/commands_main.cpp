// mixdesk-commands: mixdesk's whole command line, which mixdesk starts for every line
// but the plain ones and the charts: the console program's options and the companion
// commands (a chart asked for here is drawn by mixdesk-chart, started in its place).
#include <vector>

#include "app/console_program.h"
#include "cli/i18n.h"
#include "commands/chart_command.h"
#include "commands/command_line.h"
#include "commands/hand_change_command.h"
#include "commands/history.h"
#include "commands/roster_command.h"
#include "commands/rules_command.h"
#include "commands/show_command.h"
#include "commands/verify.h"

namespace mixdesk {
namespace {

// The companion commands, each added by its own module.
std::vector<Command> addCommands(CLI::App& app) {
  std::vector<Command> commands;
  commands.push_back(addChartCommand(app));
  commands.push_back(addHistoryCommand(app));
  commands.push_back(addVerifyCommand(app));
  commands.push_back(addSeatCommand(app));
  commands.push_back(addVoidCommand(app));
  commands.push_back(addShowCommand(app));
  commands.push_back(addRosterCommand(app));
  commands.push_back(addRulesCommand(app));
  return commands;
}

#ifdef MIXDESK_WINDOW_PROGRAM
constexpr WindowOpener kWindow = &startWindowProgram;
#else
constexpr WindowOpener kWindow = nullptr;
#endif

int runProgram(Choice choice, char** argv, bool practice) {
  return runConsoleProgram(choice, argv, kWindow, practice);
}

int runBody(Choice choice, char** argv, const std::function<void(Console&)>& body) {
  return runOnConsole(choice, argv, kWindow, body);
}

}  // namespace
}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  setUpMessages();
  return runCommandLine(argc, argv, &addCommands, {&runProgram, &runBody});
}
