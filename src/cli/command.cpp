#include "cli/command.h"

#include <cstdio>
#include <string_view>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "services/text_width.h"

namespace mixdesk {

namespace {

// The name of the positional that names a file, as the commands give it to CLI11.
constexpr const char* kFileLabel = "FILE";

// CLI11's help with two changes: the usage line names the whole command ("mixdesk
// chart"), and the columns of options and subcommands are padded by the columns their
// names take on the terminal, so that Japanese labels ("ファイル") keep them aligned.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string name) const override {
    if (app->get_parent() != nullptr && !name.starts_with("mixdesk ")) name = "mixdesk " + name;
    std::string usage = CLI::Formatter::make_usage(app, name);
    // A positional named in English ("[FILE]") by its label in the reader's language.
    const std::string file = std::string(" [") + kFileLabel + "]";
    if (const std::size_t at = usage.find(file); at != std::string::npos) {
      usage.replace(at, file.size(), std::string(" [") + tr(kFileLabel) + "]");
    }
    return usage;
  }
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    return positional && name == kFileLabel ? std::string(tr(kFileLabel)) : name;
  }
  std::string make_option(const CLI::Option* option, bool positional) const override {
    return twoColumns(make_option_name(option, positional) + make_option_opts(option),
                      make_option_desc(option));
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    return twoColumns(sub->get_display_name(true), sub->get_description());
  }

 private:
  std::string twoColumns(const std::string& name, const std::string& description) const {
    const std::string left = "  " + name;
    const std::size_t width = get_column_width(),
                      used = static_cast<std::size_t>(textColumns(left));
    std::string text = left;
    if (!description.empty()) {
      text += used >= width ? "\n" + std::string(width, ' ') : std::string(width - used, ' ');
      for (const char c : description) {
        text += c;
        if (c == '\n') text += std::string(width, ' ');
      }
    }
    return text + "\n";
  }
};

// CLI11's own words in its help texts.
constexpr const char* kHelpLabels[] = {
    trLater("Usage"),    trLater("OPTIONS"),     trLater("SUBCOMMAND"), trLater("SUBCOMMANDS"),
    trLater("REQUIRED"), trLater("Positionals"), trLater("Env"),        trLater("Needs"),
    trLater("Excludes"), trLater("TEXT"),        trLater("INT"),        trLater("UINT"),
    trLater("FLOAT"),    trLater("NUMBER"),      trLater("FILE"),       trLater("DIR"),
};

void localiseApp(CLI::App& app, const std::shared_ptr<CLI::Formatter>& formatter) {
  app.formatter(formatter);
  // Every command answers --help, also one added without a help option of its own (the
  // top level removes CLI11's, so subcommands made after it have none).
  if (app.get_parent() != nullptr && app.get_help_ptr() == nullptr &&
      app.get_option_no_throw("--help") == nullptr) {
    app.set_help_flag(app.get_option_no_throw("-h") == nullptr ? "-h,--help" : "--help");
  }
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
  auto formatter = std::make_shared<HelpFormatter>();
  for (const char* label : kHelpLabels) formatter->label(label, tr(label));
  localiseApp(app, formatter);
}

namespace {

// The text after the first ": " of a CLI11 message, or "" when there is none.
std::string afterColon(const std::string& text) {
  const std::size_t colon = text.find(": ");
  return colon == std::string::npos ? std::string() : text.substr(colon + 2);
}

// The text before the first ": ", or the whole text.
std::string beforeColon(const std::string& text) {
  return text.substr(0, text.find(": "));
}

// An option or argument as the help names it: positionals by their label in the
// reader's language (FILE is ファイル).
std::string argumentName(const std::string& name) {
  if (name == "FILE") return tr("FILE");
  return name;
}

// The subcommands of app, "a, b"; "" when it has none.
std::string subcommandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    names += (names.empty() ? "" : ", ") + sub->get_name();
  }
  return names;
}

std::string pathOf(const CLI::App& app) {
  std::string path;
  for (const CLI::App* step = &app; step != nullptr; step = step->get_parent()) {
    path = path.empty() ? step->get_name() : step->get_name() + " " + path;
  }
  return path;
}

// A word left where a command was looked for: as an unknown command when the command
// has subcommands, else as an argument too many.
std::string leftOverMessage(const CLI::App& at, const std::string& word) {
  const std::string names = subcommandNames(at);
  if (word.starts_with("-")) return formatMessage(tr("unrecognized option '%s'"), word.c_str());
  if (names.empty()) return formatMessage(tr("unexpected argument '%s'"), word.c_str());
  return formatMessage(tr("'%s' is not a command of '%s'; its commands are: %s"), word.c_str(),
                       pathOf(at).c_str(), names.c_str());
}

const CLI::App& innermostParsed(const CLI::App& app) {
  const CLI::App* at = &app;
  while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
  return *at;
}

}  // namespace

std::string usageMessage(const CLI::ParseError& error, const CLI::App& app) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::string extras = afterColon(what);
    return leftOverMessage(innermostParsed(app), extras.substr(0, extras.find(' ')));
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
      what.ends_with(" is required")) {
    const std::string name = what.substr(0, what.size() - std::string(" is required").size());
    if (name == "A subcommand") return tr("a command is required");
    return formatMessage(tr("%s is required"), argumentName(name).c_str());
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    std::string name = beforeColon(what);
    if (name.starts_with("Expected ")) name = name.substr(name.find(" to ") + 4);
    name = name.substr(0, name.find(", got"));
    if (const std::size_t comma = name.rfind(','); comma != std::string::npos) {
      name = name.substr(comma + 1);
    }
    return formatMessage(tr("option %s needs a value"), name.c_str());
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr ||
      dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    std::string name = beforeColon(what);
    if (what.starts_with("Could not convert: ")) {
      name = afterColon(what);
      name = name.substr(0, name.find(" = "));
    } else if (what.starts_with("The value ")) {
      name = what.substr(what.rfind(' ') + 1);
    }
    if (const std::size_t comma = name.rfind(','); comma != std::string::npos) {
      name = name.substr(comma + 1);
    }
    return formatMessage(tr("the value given for %s cannot be used"), argumentName(name).c_str());
  }
  return tr("the command line is not valid");
}

std::string unknownSubcommandMessage(const CLI::App& app) {
  const CLI::App& at = innermostParsed(app);
  // CLI11 keeps the "--" that ends the options among what it did not take.
  for (const std::string& word : at.remaining()) {
    if (word != "--") return leftOverMessage(at, word);
  }
  return "";
}

void printCommandError(const std::string& name, const std::string& message) {
  std::fprintf(stderr, "mixdesk %s: %s\n", name.c_str(), message.c_str());
}

void printHelpHint(const std::string& command) {
  std::fprintf(stderr, tr("Try '%s --help' for more information.\n"), command.c_str());
}

std::string commandPath(const CLI::App* app) {
  std::string path;
  for (; app != nullptr; app = app->get_parent()) {
    path = path.empty() ? app->get_name() : app->get_name() + " " + path;
  }
  return path;
}

int reportUsage(const std::string& what, const std::string& helpCommand) {
  std::fprintf(stderr, "mixdesk: %s\n", what.c_str());
  printHelpHint(helpCommand);
  return kCommandUsage;
}

std::optional<int> parseCommands(CLI::App& app, const std::vector<Command>& commands, int argc,
                                 char** argv, const std::function<void()>& printWholeHelp) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    for (const Command& command : commands) {
      if (command.app->parsed()) {
        const CLI::App* asked = command.app;
        while (!asked->get_subcommands().empty()) asked = asked->get_subcommands().front();
        std::fputs(asked->help(commandPath(asked->get_parent())).c_str(), stdout);
        return kCommandOk;
      }
    }
    if (printWholeHelp) printWholeHelp();
    return kCommandOk;
  } catch (const CLI::ParseError& error) {
    const CLI::App* where = &app;
    for (const Command& command : commands) {
      if (command.app->parsed()) where = command.app;
    }
    return reportUsage(usageMessage(error, app), commandPath(where));
  }
  // A word left over: an unknown option or command ("rules chek"), or one argument too many.
  if (const std::string unknown = unknownSubcommandMessage(app); !unknown.empty()) {
    const CLI::App* where = &app;
    while (!where->get_subcommands().empty()) where = where->get_subcommands().front();
    return reportUsage(unknown, commandPath(where));
  }
  return std::nullopt;
}

}  // namespace mixdesk
