#include "cli/command.h"

#include <cstdio>

namespace mixdesk {

void printCommandError(const std::string& name, const std::string& message) {
  std::fprintf(stderr, "mixdesk %s: %s\n", name.c_str(), message.c_str());
}

}  // namespace mixdesk
