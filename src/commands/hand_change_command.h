// `mixdesk seat swap A B`, `mixdesk seat move A --row R --column C` and `mixdesk void N`:
// the hand changes after a draw and the cancellation of a seat change, each recorded
// as a journal line of its own kind (and, for the moves, a report of the changed
// seating in the report file), the class folder locked while they are written.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/command.h"
#include "commands/hand_changes.h"

namespace mixdesk {

Command addSeatCommand(CLI::App& app);
Command addVoidCommand(CLI::App& app);

// Plans and writes a request in the current directory under the folder's lock; says on
// stderr (as command) why when it is refused or fails, and on stdout what was done
// unless quiet. Gives the exit status; plan, when given, gets what was written.
int makeHandChange(const std::string& command, const HandChangeRequest& request, bool quiet = false,
                   HandChangePlan* plan = nullptr);

// The same without a word on the terminal: the reason it was refused or failed (UTF-8,
// translated), empty when it was written (plan then holds what was).
std::string commitHandChange(const HandChangeRequest& request, HandChangePlan& plan);

// What a written plan did, one line or a few (UTF-8, translated).
std::string handChangeSummary(const HandChangePlan& plan);

}  // namespace mixdesk
