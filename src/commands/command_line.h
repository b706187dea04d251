// mixdesk's whole command line, as the programs that read it share it: the console
// program's options (the class folder, --terminal, --window, --help, --version) and the
// companion commands a program offers. The line is parsed, checked and either its
// command run or the console program started.
#pragma once

#include <CLI/CLI.hpp>
#include <vector>

#include "app/console_program.h"
#include "cli/command.h"

namespace mixdesk {

// Adds the program's commands to its command line.
using AddCommands = std::vector<Command> (*)(CLI::App& app);
// What the program does with a line that names no command: runs the console program,
// or says why it does not; returns the exit status.
using ConsoleRunner = int (*)(Choice choice, char** argv);

// Reads the command line and does what it asks; returns the exit status. Messages
// (setUpMessages) are set up before.
int runCommandLine(int argc, char** argv, AddCommands addCommands, ConsoleRunner runConsole);

}  // namespace mixdesk
