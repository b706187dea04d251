// mixdesk-chart: `mixdesk chart`, drawn with cairo and pango in a program of its own so
// that the terminal program loads none of their libraries. mixdesk starts it in its
// place for a chart's command line (plain options, then `chart` and its options); it
// refuses every other line.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/console_program.h"
#include "app/plain_line.h"
#include "chart/chart_drawing.h"
#include "cli/i18n.h"
#include "commands/chart_command.h"
#include "commands/chart_run.h"
#include "commands/command_line.h"

namespace mixdesk {
namespace {

std::vector<Command> addChart(CLI::App& app) {
  provideChartRunner(&runChart);
  return {addChartCommand(app)};
}

int refuseLine() {
  std::fprintf(stderr, "mixdesk-chart: %s\n",
               tr("this program draws seating charts only; run mixdesk chart"));
  return kExitUsage;
}

int refuseProgram(Choice, char**, bool) {
  return refuseLine();
}

int refuseBody(Choice, char**, const std::function<void(Console&)>&) {
  return refuseLine();
}

// The lines mixdesk starts this program for: plain options, then the chart command.
// Where the command's words begin, after `chart`, or 0 when the line is not a chart's.
int chartWordsAt(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    PlainLine before;
    if (std::string_view(argv[i]) == "chart" && readPlainLine(i, argv, before)) return i + 1;
  }
  return 0;
}

}  // namespace
}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  // The font configuration takes longest of all: read on pango's thread from the start
  // while the line and the journal are read, when the line asks for a drawing.
  const int words = chartWordsAt(argc, argv);
  if (words > 0 && wordsAskForDrawing(argc - words, argv + words)) prepareChartFonts();
  setUpMessages();
  if (words == 0) return refuseLine();
  // A chart line always names the chart command: no console, no window here.
  return runCommandLine(argc, argv, &addChart, {&refuseProgram, &refuseBody});
}
