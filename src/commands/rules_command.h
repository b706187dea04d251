// `mixdesk rules`: prints the seating rules in force in the class folder as Japanese
// sentences; `mixdesk rules check` reports every problem of the rules file against the
// layout, the class and the journal, each with its line.
#pragma once

#include "cli/command.h"

namespace mixdesk {

Command addRulesCommand(CLI::App& app);

}  // namespace mixdesk
