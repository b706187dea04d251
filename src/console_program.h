// The console program itself, as every mixdesk program starts it once its command line
// is read: the front end chosen (a window when there is a display, else the terminal),
// the chain of screens run, and every way the program ends turned into an exit status.
#pragma once

namespace mixdesk {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

enum class Choice { Automatic, Terminal, Window };

// After the move into the class folder, the window program (started with the same
// arguments) must find it again from there: the folder's argument becomes ".".
void pointDirectoryHere(int argc, char** argv);

// Takes the class folder's lock and runs the screens on the chosen front end; returns
// the exit status. argv is what the window program is started with when the window is
// a program of its own. Messages (setUpMessages) are set up before.
int runConsoleProgram(Choice choice, char** argv);

}  // namespace mixdesk
