// The plain command lines of mixdesk: no option but --terminal or --window, --practice
// and the class folder (-C DIR, --directory DIR), each at most once. They start the console program
// at once; every other line is read by the companion commands' command line.
#pragma once

#include <string>

#include "app/console_program.h"

namespace mixdesk {

struct PlainLine {
  Choice choice = Choice::Automatic;
  std::string directory;
  bool practice = false;  // a practice in a copy of the class folder
};

// Reads argv[1] to argv[argc - 1] as a plain command line; false for any other line.
bool readPlainLine(int argc, char** argv, PlainLine& line);

// What every run does once its command line is read: checks MIXDESK_STEP_US and moves
// into the class folder (empty: stays), then points the folder's argument at "." so
// that a program started with the same arguments finds it again from there.
// Says on stderr what is wrong and gives kExitUsage, else 0.
int enterClassFolder(const std::string& directory, int argc, char** argv);

}  // namespace mixdesk
