// Termination signals heard outside the waits for keys: SIGTERM, SIGHUP or SIGINT that
// wait, blocked, while the program works on its files end it there as they would at the
// next wait (the front end blocks them outside its waits).
#pragma once

namespace mixdesk {

// The termination signal waiting to be delivered (taken, so that it is not delivered
// again), or 0 when none waits.
int pendingTerminationSignal();

}  // namespace mixdesk
