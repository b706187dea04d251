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
// Reads the command line and does what it asks; returns the exit status. A line that
// names no command runs the console program, and `show` draws on its console: in the
// window through openWindow (null: this program has none), else in the terminal.
// Messages (setUpMessages) are set up before.
int runCommandLine(int argc, char** argv, AddCommands addCommands, WindowOpener openWindow);

}  // namespace mixdesk
