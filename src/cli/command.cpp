#include "cli/command.h"

#include <cstdio>

#include "cli/i18n.h"

namespace mixdesk {

namespace {

// CLI11's own words in its help texts.
constexpr const char* kHelpLabels[] = {
    trLater("Usage"),    trLater("OPTIONS"),     trLater("SUBCOMMAND"), trLater("SUBCOMMANDS"),
    trLater("REQUIRED"), trLater("Positionals"), trLater("Env"),        trLater("Needs"),
    trLater("Excludes"), trLater("TEXT"),        trLater("INT"),        trLater("UINT"),
    trLater("FLOAT"),    trLater("NUMBER"),      trLater("FILE"),       trLater("DIR"),
};

void localiseApp(CLI::App& app, const std::shared_ptr<CLI::Formatter>& formatter) {
  app.formatter(formatter);
  if (CLI::Option* help = app.get_help_ptr())
    help->description(tr("Print this help message and exit"));
  for (CLI::Option* option : app.get_options()) {
    if (option->get_group() == "Options") option->group(tr("Options"));
  }
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
    if (sub->get_group() == "Subcommands") sub->group(tr("Subcommands"));
    localiseApp(*sub, formatter);
  }
}

}  // namespace

void localiseHelp(CLI::App& app) {
  auto formatter = std::make_shared<CLI::Formatter>();
  for (const char* label : kHelpLabels) formatter->label(label, tr(label));
  localiseApp(app, formatter);
}

std::string formatMessage(const char* message, const std::string& argument) {
  std::string text = message;
  if (const std::size_t at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, argument);
  }
  return text;
}

void printCommandError(const std::string& name, const std::string& message) {
  std::fprintf(stderr, "mixdesk %s: %s\n", name.c_str(), message.c_str());
}

}  // namespace mixdesk
