// The console program itself, as every mixdesk program starts it once its command line
// is read: the front end chosen (a window when there is a display, else the terminal),
// the chain of screens run, and every way the program ends turned into an exit status.
#pragma once

#include <functional>
#include <string>

#include "services/console.h"

namespace mixdesk {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

enum class Choice { Automatic, Terminal, Window };

// What every run does once its command line is read: checks MIXDESK_STEP_US and moves
// into the class folder (empty: stays), then points the folder's argument at "." so
// that the window program, started with the same arguments, finds it again from there.
// Says on stderr what is wrong and gives kExitUsage, else 0.
int enterClassFolder(const std::string& directory, int argc, char** argv);

// Takes the class folder's lock and runs the screens on the chosen front end; returns
// the exit status. argv is what the window program is started with when the window is
// a program of its own. Messages (setUpMessages) are set up before. A practice runs in
// a copy of the class folder with a counter taken at random (practice_run.h).
int runConsoleProgram(Choice choice, char** argv, bool practice = false);

// Runs body on the console of the chosen front end (without the folder's lock: the body
// takes it where it writes), every end turned into an exit status as for the program.
int runOnConsole(Choice choice, char** argv, const std::function<void(Console&)>& body);

}  // namespace mixdesk
