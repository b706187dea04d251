// Runs the mixdesk binary with arguments in the current directory and gives its exit
// status, standard output and standard error, for the tests of the companion commands.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/work_directory.h"

namespace mixdesk::testing {

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The arguments are given to the shell as they are (quote them as it needs).
inline CommandRun runMixdesk(const std::string& arguments) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("mixdesk-run-" + std::to_string(getpid()));
  const std::string out = base.string() + ".out", err = base.string() + ".err";
  const std::string command = std::string("env LANG=C.UTF-8 LC_ALL=C.UTF-8 '") + MIXDESK_BINARY +
                              "' " + arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
  const int status = std::system(command.c_str());
  CommandRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readBytes(out);
  run.err = readBytes(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace mixdesk::testing
