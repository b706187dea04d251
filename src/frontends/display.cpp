/*
 * Reads the environment afresh at each call; a variable set to nothing counts as unset.
 */
#include "frontends/display.h"

#include <cstdlib>

namespace mixdesk {

bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool hasDisplay() {
  return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

}  // namespace mixdesk
