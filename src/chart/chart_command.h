// `mixdesk chart`: the seating chart of a seat change of the current folder written as a
// PDF to print, a PNG to project, an SVG, a text file or a CSV for spreadsheets.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace mixdesk {

Command addChartCommand(CLI::App& app);

}  // namespace mixdesk
