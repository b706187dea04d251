// The programs of mixdesk (mixdesk, mixdesk-commands, mixdesk-chart, mixdesk-window)
// are installed side by side; each starts the others from its own folder, known by
// the link /proc/self/exe, and never from the current folder or the PATH: when its own
// folder cannot be known, nothing is started.
#pragma once

#include <string>

namespace mixdesk {

inline constexpr const char* kSelfLink = "/proc/self/exe";

// The path of the program `name` beside this one; empty when this program's own file
// cannot be known (selfLink unreadable or not an absolute path).
std::string siblingProgram(const std::string& name, const char* selfLink = kSelfLink);

// Replaces this process with the program `name` beside this one, given argv (ended by a
// null). Returns only when it cannot, with one line saying why, for the caller to print.
std::string startSiblingProgram(const std::string& name, char* const* argv,
                                const char* selfLink = kSelfLink);

}  // namespace mixdesk
