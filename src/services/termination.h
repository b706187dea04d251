// Termination signals heard outside the waits for keys: SIGTERM, SIGHUP or SIGINT that
// came while the program works on its files end it there as they would at the next
// wait: those the front end holds back (blocked) outside its waits, and those its
// handler noted (a window's thread that takes them).
#pragma once

namespace mixdesk {

// The termination signal noted by a handler, or else one waiting to be delivered
// (taken, so that it is not delivered again); 0 when there is none.
int pendingTerminationSignal();

// Notes a termination signal (0 forgets it); safe in a signal handler.
void noteTerminationSignal(int signal);

}  // namespace mixdesk
