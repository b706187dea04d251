// The work of `mixdesk chart` in the chart program: the options checked, the seat
// change's chart read, made into the format the file's name asks for and written whole,
// then opened when asked. The chart program hands it to the chart command.
#pragma once

#include "commands/chart_command.h"

namespace mixdesk {

// The exit status: 0 written, 1 not (a message says why), 2 the options were wrong.
int runChart(const ChartOptions& options);

}  // namespace mixdesk
