// mixdesk-chart: `mixdesk chart`, drawn with cairo and pango in a program of its own so
// that the terminal program loads none of their libraries. mixdesk starts it in its
// place for a chart's command line; it reads the console program's options and the
// chart command only, and refuses every other line.
#include <cstdio>
#include <vector>

#include "app/console_program.h"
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

int refuseConsole(Choice, char**) {
  std::fprintf(stderr, "mixdesk-chart: %s\n",
               tr("this program draws seating charts only; run mixdesk chart"));
  return kExitUsage;
}

}  // namespace
}  // namespace mixdesk

int main(int argc, char** argv) {
  using namespace mixdesk;
  setUpMessages();
  return runCommandLine(argc, argv, &addChart, &refuseConsole);
}
