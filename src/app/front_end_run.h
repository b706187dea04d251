// The screens run on one front end, from the title screen to the end, with every way the
// program ends turned into an exit status: the terminal's, the window's and the page's.
#pragma once

#include <functional>

#include "services/console.h"

namespace mixdesk {

constexpr int kExitFailure = 1;

// Runs the chain of screens on the front end and returns the exit status: a fatal
// error's or a break's report shown first, a termination signal's status 128 + signal.
int runScreensOn(FrontEnd& frontEnd);

// Runs body on a console of the front end, its ends turned into exit statuses the same way.
int runOnFrontEnd(FrontEnd& frontEnd, const std::function<void(Console&)>& body);

}  // namespace mixdesk
