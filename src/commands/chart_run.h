// The work of `mixdesk chart` in the chart program: the options checked, the seat
// change's chart read, made into the format the file's name asks for and written whole,
// then opened when asked. The chart program hands it to the chart command.
#pragma once

#include "commands/chart_command.h"

namespace mixdesk {

// The exit status: 0 written, 1 not (a message says why), 2 the options were wrong.
int runChart(const ChartOptions& options);

// Whether the words of a chart's command line after `chart` ask for a drawn file: a
// PDF, a PNG or an SVG named by -o or --output (the last one given), or no file named,
// which writes a PDF; not when they ask for help. Judged before the line is read, to
// start reading the fonts early: a wrong guess costs time only, runChart decides.
bool wordsAskForDrawing(int argc, char** argv);

}  // namespace mixdesk
