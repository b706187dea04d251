// mixdesk: changes the seats of a class by lot. The plain command lines (no option but
// --terminal or --window and the class folder) start the console program here at once,
// without the companion commands' command line and its libraries, which would double
// what the program has in memory at start; every other line is read, with the same
// result, by mixdesk-commands beside this program, started in its place.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console_program.h"

namespace mixdesk {

namespace {

constexpr const char* kCommandsProgram = "mixdesk-commands";

struct PlainLine {
  Choice choice = Choice::Automatic;
  std::string directory;
};

// A class folder's name that can only be read as itself.
bool plainFolder(std::string_view name) {
  return !name.empty() && !name.starts_with("-") && !name.starts_with("=");
}

// Reads a plain command line: each of these at most once, nothing else. False for any
// other line, which mixdesk-commands reads.
bool readPlainLine(int argc, char** argv, PlainLine& line) {
  bool chosen = false, folder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--terminal" || argument == "--window") {
      if (chosen) return false;
      chosen = true;
      line.choice = argument == "--terminal" ? Choice::Terminal : Choice::Window;
      continue;
    }
    std::string_view name;
    if (argument == "-C" || argument == "--directory") {
      if (i + 1 == argc) return false;
      name = argv[++i];
    } else if (argument.starts_with("--directory=")) {
      name = argument.substr(std::string_view("--directory=").size());
    } else if (argument.starts_with("-C")) {
      name = argument.substr(2);
    } else {
      return false;
    }
    if (folder || !plainFolder(name)) return false;
    folder = true;
    line.directory = name;
  }
  return true;
}

// Replaces this process with mixdesk-commands, same arguments; returns the exit status
// when it cannot be started.
int startCommandsProgram(char** argv) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "";
  path = path.substr(0, path.rfind('/') + 1) + kCommandsProgram;
  execv(path.c_str(), argv);
  std::fprintf(stderr, "mixdesk: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
  return kExitFailure;
}

}  // namespace

}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  PlainLine line;
  if (!readPlainLine(argc, argv, line)) return startCommandsProgram(argv);
  if (const int status = enterClassFolder(line.directory, argc, argv); status != 0) {
    return status;
  }
  return runConsoleProgram(line.choice, argv);
}
