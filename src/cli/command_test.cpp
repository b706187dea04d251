// Known answers: the help lines are the commands' own English (cli/command.cpp,
// commands/command_line.cpp), copied; the columns are counted by hand.
#include "cli/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mixdesk {
namespace {

// The lines of a help text.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// The line of the help that holds the text.
std::string lineWith(const std::string& help, const std::string& text) {
  for (const std::string& line : linesOf(help)) {
    if (line.find(text) != std::string::npos) return line;
  }
  return "";
}

// A command line shaped like mixdesk's: the top level drops CLI11's help option before
// its commands are added.
struct Commands {
  CLI::App app{"", "mixdesk"};
  CLI::App* chart = nullptr;
  CLI::App* rules = nullptr;
  CLI::App* check = nullptr;
  std::string output, view;
  Commands() {
    app.set_help_flag();
    chart = app.add_subcommand("chart", "charts");
    chart->set_help_flag("-h,--help", "help");
    // A wide label: four characters of two columns each, twelve bytes.
    chart->add_option("-o,--output", output, "the file")->type_name("ファイル");
    chart->add_option("--view", view, "the view")->type_name("VIEW");
    rules = app.add_subcommand("rules", "rules");
    check = rules->add_subcommand("check", "check them");
    localiseHelp(app);
  }
};

// Descriptions start in one column whatever the width of the characters before them,
// and the usage line names the whole command.
TEST(Help, ColumnsFollowTheTerminalWidthOfTheirText) {
  Commands commands;
  const std::string help = commands.chart->help();
  const std::string wide = lineWith(help, "--output");
  const std::string narrow = lineWith(help, "--view");
  ASSERT_FALSE(wide.empty()) << help;
  // "  -o,--output ファイル" takes 22 columns but 26 bytes: the description comes after
  // 8 blanks in both lines' 30 columns.
  EXPECT_EQ(wide, "  -o,--output ファイル        the file");
  EXPECT_EQ(narrow.find("the view"), 30u);
  EXPECT_EQ(linesOf(help).at(1), "Usage: mixdesk chart [OPTIONS]");
}

// A command added without a help option of its own still answers --help.
TEST(Help, EveryCommandAnswersHelp) {
  Commands commands;
  for (CLI::App* command : {commands.rules, commands.check}) {
    SCOPED_TRACE(command->get_name());
    ASSERT_NE(command->get_help_ptr(), nullptr);
    EXPECT_TRUE(command->get_help_ptr()->check_name("--help"));
    EXPECT_FALSE(command->get_help_ptr()->get_description().empty());
  }
  EXPECT_THROW(commands.app.parse("rules check --help", false), CLI::CallForHelp);
  EXPECT_NE(commands.check->help("mixdesk rules").find("Usage: mixdesk rules check"),
            std::string::npos);
}

// What is wrong with a command line, one sentence of the program's own for each of
// CLI11's refusals, on a command line shaped like mixdesk's (the top level takes extras).
TEST(UsageMessage, SaysWhatIsWrongInTheProgramsOwnWords) {
  struct Case {
    std::vector<std::string> line;
    std::string message;
  };
  const Case cases[] = {
      {{"rules", "chek"}, "'chek' is not a command of 'mixdesk rules'; its commands are: check"},
      {{"frob"}, "'frob' is not a command of 'mixdesk'; its commands are: chart, rules, roster"},
      {{"roster", "frob"}, "'frob' is not a command of 'mixdesk roster'; its commands are: import"},
      {{"rules", "check", "x"}, "unexpected argument 'x'"},
      {{"chart", "1", "2"}, "unexpected argument '2'"},
      {{"chart", "--frob"}, "unrecognized option '--frob'"},
      {{"--frob"}, "unrecognized option '--frob'"},
      {{"roster", "import"}, "FILE is required"},
      {{"chart", "-o"}, "option --output needs a value"},
      {{"chart", "x"}, "the value given for N cannot be used"},
      {{"roster", "import", "--encoding", "x", "f"},
       "the value given for --encoding cannot be used"},
      {{"rules", "check"}, ""},
      {{"chart", "--", "-1"}, ""},  // "--" ends the options; it is no word left over
  };
  for (const Case& c : cases) {
    CLI::App app{"", "mixdesk"};
    app.set_help_flag();
    app.allow_extras();
    CLI::App* chart = app.add_subcommand("chart", "charts");
    chart->allow_extras(false);
    int number = 0;
    std::string output, file, encoding;
    chart->add_option("N", number, "the seat change");
    chart->add_option("-o,--output", output, "the file");
    CLI::App* rules = app.add_subcommand("rules", "rules");
    rules->add_subcommand("check", "check them")->allow_extras(false);
    CLI::App* roster = app.add_subcommand("roster", "roster");
    roster->allow_extras(false);
    CLI::App* import = roster->add_subcommand("import", "import");
    import->add_option("FILE", file, "the list")->required();
    import->add_option("--encoding", encoding, "encoding")->check(CLI::IsMember({"utf-8"}));
    std::vector<std::string> arguments(c.line.rbegin(), c.line.rend());
    std::string message;
    try {
      app.parse(arguments);
      message = unknownSubcommandMessage(app);
    } catch (const CLI::ParseError& error) {
      message = usageMessage(error, app);
    }
    std::string line;
    for (const std::string& word : c.line) line += word + " ";
    EXPECT_EQ(message, c.message) << line;
  }
}

}  // namespace
}  // namespace mixdesk
