/*
 * Adds the `chart` subcommand and decides, when it runs, who does the work. CLI11 fills one shared
 * ChartOptions from the command line. The command then looks in a slot: a runner put there by
 * provideChartRunner is called in this process, and otherwise the options are turned back into
 * words and mixdesk-chart is started with them. The slot is read when the command runs, so a
 * runner has to be provided before that.
 */
#include "commands/chart_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "cli/i18n.h"
#include "cli/sibling_program.h"

namespace mixdesk {
namespace {

constexpr const char* kName = "chart";
constexpr const char* kChartProgram = "mixdesk-chart";

// Returns a reference so that provideChartRunner can write the slot which the command later reads.
// Null stands for no runner provided.
ChartRunner& runnerSlot() {
  static ChartRunner runner = nullptr;
  return runner;
}

// mixdesk-chart beside this program runs the command with the same options, in the
// folder already chosen. Returns only when it cannot be started.
int runChartProgram(const ChartOptions& options) {
  std::vector<std::string> arguments{kChartProgram, kName};
  auto add = [&](const char* flag, const std::string& value) {
    // An empty value counts as not given, so the flag is left out and the other program applies
    // its own default.
    if (!value.empty()) arguments.insert(arguments.end(), {flag, value});
  };
  add("--output", options.output);
  add("--view", options.view);
  add("--size", options.size);
  add("--paper", options.paper);
  add("--title", options.title);
  if (options.noReading) arguments.emplace_back("--no-reading");
  if (options.force) arguments.emplace_back("--force");
  if (options.open) arguments.emplace_back("--open");
  // The `--` keeps a negative number from being read as an option: with output a.png and number -1
  // the line ends in `--output a.png -- -1`.
  if (!options.number.empty()) arguments.insert(arguments.end(), {"--", options.number});
  std::vector<char*> argv;
  // The pointers are taken once the vector has its final size, because a later insertion could
  // move the strings and leave the pointers dangling.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  printCommandError(kName, startSiblingProgram(kChartProgram, argv.data()));
  return kCommandFailed;
}

}  // namespace

void provideChartRunner(ChartRunner runner) {
  runnerSlot() = runner;
}

Command addChartCommand(CLI::App& app) {
  // CLI11 keeps references to these fields and writes them while parsing, after this function has
  // returned. The lambda's copy of the pointer keeps them alive.
  auto options = std::make_shared<ChartOptions>();
  CLI::App* command = app.add_subcommand(
      kName, tr("Write the seating chart of a seat change as PDF, PNG, SVG, text, CSV or Excel"));
  command->set_help_flag("-h,--help", tr("display this help and exit"));
  // A CLI11 subcommand takes over its parent's setting for extra words, and runCommandLine allows
  // them on the main app.
  command->allow_extras(false);
  command
      ->add_option("N", options->number,
                   tr("the seat change: 1 the first, 2 the second, -1 the last (default)"))
      ->type_name("");
  command
      ->add_option("-o,--output", options->output,
                   tr("the file to write; its extension (.pdf, .png, .svg, .txt, .csv, .xlsx) "
                      "gives the format (default: 座席表-YYYYMMDD-HHMMSS.pdf)"))
      ->type_name("FILE");
  command
      ->add_option("--view", options->view,
                   tr("student, teacher or both (default: both in a PDF or a text file, "
                      "student in a picture)"))
      ->type_name(tr("VIEW"));
  command
      ->add_option("--size", options->size,
                   tr("the size of a PNG or SVG picture, WIDTHxHEIGHT (default 1920x1080)"))
      ->type_name(tr("WxH"));
  command
      ->add_option("--paper", options->paper,
                   tr("the paper of a PDF, landscape: a4, b4 or a3 (default a4)"))
      ->type_name(tr("PAPER"));
  command
      ->add_option("--title", options->title,
                   tr("the class's name in the heading (default: the folder's name)"))
      ->type_name(tr("TEXT"));
  command->add_flag("--no-reading", options->noReading,
                    tr("leave out the readings above the names"));
  command->add_flag("--open", options->open, tr("open the written file with xdg-open"));
  command->add_flag("--force", options->force, tr("replace the file if it exists"));
  return {command, [options] {
            const ChartRunner runner = runnerSlot();
            return runner != nullptr ? runner(*options) : runChartProgram(*options);
          }};
}

}  // namespace mixdesk
