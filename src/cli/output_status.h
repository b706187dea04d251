// How a command's output ends: what it wrote to standard output must have gone out for
// the command to have succeeded (coreutils' programs check the same at exit).
#pragma once

#include <cstdio>

namespace mixdesk {

// The exit status once what was written to `out` has gone out: output that cannot be
// written whole (a full disk, a pipe closed early) fails a command that had succeeded,
// with "mixdesk: cannot write the output" (and the reason when it is known) on standard
// error. Other statuses stay.
int statusAfterOutput(int status, std::FILE* out = stdout);

}  // namespace mixdesk
