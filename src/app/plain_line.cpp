/*
 * Recognizes the command lines simple enough to start the console program directly, and prepares
 * the process to work in the class folder. readPlainLine fills a PlainLine without touching argv;
 * enterClassFolder changes directory and then rewrites argv in place. Both loops over argv match
 * the same folder spellings, so a new spelling belongs in both.
 */
#include "app/plain_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/i18n.h"
#include "services/console.h"

namespace mixdesk {

namespace {

// A class folder's name that can only be read as itself.
bool plainFolder(std::string_view name) {
  // Without the "-" test, "-C --window" would take the next option as the folder's name.
  return !name.empty() && !name.starts_with("-") && !name.starts_with("=");
}

}  // namespace

// A false return can leave line partly filled, so its fields count only after true.
bool readPlainLine(int argc, char** argv, PlainLine& line) {
  bool chosen = false, folder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--practice") {
      if (line.practice) return false;
      line.practice = true;
      continue;
    }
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

namespace {

void pointDirectoryHere(int argc, char** argv) {
  // Static because argv keeps pointing at these after the return.
  static char here[] = ".", longHere[] = "--directory=.", shortHere[] = "-C.";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if ((argument == "-C" || argument == "--directory") && i + 1 < argc) {
      argv[++i] = here;
    } else if (argument.starts_with("--directory=")) {
      argv[i] = longHere;
    } else if (argument.starts_with("-C")) {
      argv[i] = shortHere;
    }
  }
}

}  // namespace

int enterClassFolder(const std::string& directory, int argc, char** argv) {
  // Checked first, so a bad setting leaves the directory and argv unchanged.
  if (!stepMicrosSettingValid()) {
    std::fprintf(stderr, "mixdesk: %s\n",
                 tr("MIXDESK_STEP_US must be a whole number from 0 to 1000000"));
    return kExitUsage;
  }
  if (!directory.empty() && chdir(directory.c_str()) != 0) {
    // Saved before the output calls, which may change errno.
    const int error = errno;
    std::fputs("mixdesk: ", stderr);
    std::fprintf(stderr, tr("cannot change to directory '%s'"), directory.c_str());
    std::fprintf(stderr, ": %s\n", std::strerror(error));
    return kExitUsage;
  }
  // Only after the move: from inside room, "-C room" would mean room/room.
  pointDirectoryHere(argc, argv);
  return 0;
}

}  // namespace mixdesk
