// The console program itself, as every mixdesk program starts it once its command line
// is read: the front end chosen (a window when there is a display, else the terminal),
// the chain of screens run, and every way the program ends turned into an exit status.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/front_end_run.h"
#include "services/console.h"

namespace mixdesk {

constexpr int kExitUsage = 2;

enum class Choice { Automatic, Terminal, Window };

// How a program opens the window: its front end, or null when it cannot, with why in
// `why` when it knows (said to the user when the window was asked for; otherwise the
// terminal is used). A program without the window gives none.
using WindowOpener = std::unique_ptr<FrontEnd> (*)(Choice choice, char** argv, std::string& why);

// The window of the programs that have none of their own: replaces this process with
// mixdesk-window beside it, given the choice; returns null only when it cannot.
std::unique_ptr<FrontEnd> startWindowProgram(Choice choice, char** argv, std::string& why);

// Takes the class folder's lock and runs the screens on the chosen front end: the
// window through openWindow (null: this program has none), else the terminal; returns
// the exit status. Its few translated messages set the catalogue up on first use. A
// practice runs in a copy of the class folder with a counter taken at random
// (practice_run.h).
int runConsoleProgram(Choice choice, char** argv, WindowOpener openWindow, bool practice = false);

// Runs body on the console of the chosen front end (without the folder's lock: the body
// takes it where it writes), every end turned into an exit status as for the program.
int runOnConsole(Choice choice, char** argv, WindowOpener openWindow,
                 const std::function<void(Console&)>& body);

}  // namespace mixdesk
