// `mixdesk chart`: the seating chart of a seat change of the current folder written as a
// PDF to print, a PNG to project, an SVG, a text file, a CSV or an Excel workbook. The
// command line is read here; the work is done by the chart program mixdesk-chart, which
// mixdesk starts in its place, so that the terminal program links none of the chart's
// libraries (the tests link the work in and run it in their own process).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/command.h"

namespace mixdesk {

// The options as typed; checked by the one who runs them.
struct ChartOptions {
  std::string number;  // "3", "-1"; empty for the last
  std::string output;  // empty for the default name
  std::string view;    // "student", "teacher", "both" or empty
  std::string size;    // "WIDTHxHEIGHT" or empty
  std::string paper;   // "a4", "b4", "a3" or empty
  std::string title;   // the class's name for the heading; empty: the folder's name
  bool noReading = false;
  bool open = false;
  bool force = false;
};

// Runs the chart command; returns the exit status.
using ChartRunner = int (*)(const ChartOptions& options);

// Called by the chart program, before it reads its command line; a program that is
// given no runner starts mixdesk-chart for the command.
void provideChartRunner(ChartRunner runner);

Command addChartCommand(CLI::App& app);

}  // namespace mixdesk
