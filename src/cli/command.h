// The companion commands (chart, history, verify, roster, rules) beside the console
// program: each capability adds its subcommand to the command line and gives back how
// to run it once the line is parsed; main runs the one that was chosen.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mixdesk {

// Exit statuses of the companion commands, as Linux programs use them.
constexpr int kCommandOk = 0;
constexpr int kCommandFailed = 1;  // the work could not be done (a message says why)
constexpr int kCommandUsage = 2;   // the command line was wrong

struct Command {
  CLI::App* app = nullptr;   // the subcommand, owned by the parent application
  std::function<int()> run;  // runs it with the options parsed; returns the exit status
};

// Puts the help texts CLI11 writes itself (headings, labels, the help option) of the
// application and all its subcommands in the reader's language, through tr(); call
// it once every command has been added.
void localiseHelp(CLI::App& app);

// What is wrong with a command line CLI11 refused, as one sentence in the reader's
// language (CLI11's own sentences are English only); app is the top level, whose
// subcommands given tell where a word was left over.
std::string usageMessage(const CLI::ParseError& error, const CLI::App& app);

// A word left over in a parsed command line (the top level takes extras, so that the
// console program's own options pass): an unknown option, an unknown command where
// commands are looked for ("rules chek", naming the commands there are), or an
// argument too many; "" when every word was taken. app is the top level, after parse.
std::string unknownSubcommandMessage(const CLI::App& app);

// Prints "mixdesk NAME: MESSAGE" on standard error, one line.
void printCommandError(const std::string& name, const std::string& message);

// Prints, after a wrong command line, where its help is: "Try 'COMMAND --help' for more
// information." on standard error (command: "mixdesk", "mixdesk chart", ...).
void printHelpHint(const std::string& command);

// The words that ask for an application's help: "mixdesk", "mixdesk rules check".
std::string commandPath(const CLI::App* app);

// Prints "mixdesk: WHAT" and where the help of helpCommand is on standard error; gives
// kCommandUsage.
int reportUsage(const std::string& what, const std::string& helpCommand);

// Parses the command line for the commands added to app (the top level). Gives the exit
// status when the line ends with the parse: a command's --help printed (the innermost
// one given, "rules check"; printWholeHelp when none was given), or a wrong line told
// on standard error. Gives nothing when the line is to be run.
std::optional<int> parseCommands(CLI::App& app, const std::vector<Command>& commands, int argc,
                                 char** argv, const std::function<void()>& printWholeHelp);

}  // namespace mixdesk
