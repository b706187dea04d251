// mixdesk: changes the seats of a class by lot. The plain command lines (no option but
// --terminal or --window and the class folder) start the console program here at once,
// without the companion commands' command line and its libraries, which would double
// what the program has in memory at start; `--version` is answered here too. A chart
// (plain options, then `chart`) is drawn by mixdesk-chart, and every other line is read,
// with the same result, by mixdesk-commands: each started in this one's place, from
// this program's own folder.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/console_program.h"
#include "app/plain_line.h"
#include "cli/output_status.h"
#include "cli/sibling_program.h"
#include "cli/version.h"

namespace mixdesk {

namespace {

// The program that reads this command line when it is not a plain one.
const char* programFor(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    PlainLine before;
    if (std::string_view(argv[i]) == "chart" && readPlainLine(i, argv, before)) {
      return "mixdesk-chart";
    }
  }
  return "mixdesk-commands";
}

// Replaces this process with the program that reads the line; returns the exit status
// when it cannot be started.
int startProgramFor(int argc, char** argv) {
  const std::string why = startSiblingProgram(programFor(argc, argv), argv);
  std::fprintf(stderr, "mixdesk: %s\n", why.c_str());
  return kExitFailure;
}

#ifdef MIXDESK_WINDOW_PROGRAM
constexpr WindowOpener kWindow = &startWindowProgram;
#else
constexpr WindowOpener kWindow = nullptr;
#endif

}  // namespace

}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::fputs(kVersionText, stdout);
    return statusAfterOutput(0);
  }
  PlainLine line;
  if (!readPlainLine(argc, argv, line)) return startProgramFor(argc, argv);
  if (const int status = enterClassFolder(line.directory, argc, argv); status != 0) {
    return status;
  }
  return runConsoleProgram(line.choice, argv, kWindow, line.practice);
}
