// mixdesk's whole command line, as the programs that read it share it: the console
// program's options (the class folder, --terminal, --window, --help, --version) and the
// companion commands a program offers. The line is parsed, checked and either its
// command run or the console program started.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

#include "app/console_program.h"
#include "cli/command.h"

namespace mixdesk {

// Adds the program's commands to its command line.
using AddCommands = std::vector<Command> (*)(CLI::App& app);
// How the program runs the console, handed in by its main so that a program without
// screens (mixdesk-chart) loads no front end: the console program for a line that names
// no command, and a body on the console for `show`. Each returns the exit status.
struct ConsoleRunners {
  int (*program)(Choice choice, char** argv, bool practice);
  int (*onConsole)(Choice choice, char** argv, const std::function<void(Console&)>& body);
};

// Reads the command line and does what it asks; returns the exit status. Messages
// (setUpMessages) are set up before.
int runCommandLine(int argc, char** argv, AddCommands addCommands, const ConsoleRunners& runners);

}  // namespace mixdesk
