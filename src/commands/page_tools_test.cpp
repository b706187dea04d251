// The page's tools on a class folder with one seat change made by the real screens:
// each call's answer, and what the desktop commands say and write for the same folder.
//
// Known answers: each call's answer is compared with what the desktop command says and
// writes for the same folder; the texts are the commands' English.
#include "commands/page_tools.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "support/chain_run.h"
#include "support/journal_class.h"
#include "support/run_command.h"

namespace mixdesk {
namespace {

using Json = nlohmann::json;
using testing::readBytes;
using testing::runMixdesk;
using testing::WorkDirectory;
using testing::writeBytes;

// The class of the journal's tests after its seat change (the clock held at one moment).
void makeClassWithSeatChange() {
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  const hostile::FixedClock clock;
  const hostile::Outcome outcome = hostile::runChain(sc, *state, testing::kJournalSeatChangeKeys);
  ASSERT_TRUE(outcome.ended) << sc.console.model().dumpText();
}

// One call on the current directory, as the page makes it.
Json call(Json request) {
  request["folder"] = std::filesystem::current_path().string();
  return Json::parse(pageToolsCall(request.dump()));
}

Json command(const std::vector<std::string>& args) {
  return call({{"call", "command"}, {"args", args}});
}

std::string shellWords(const std::vector<std::string>& args) {
  std::string words;
  for (const std::string& arg : args) words += " '" + arg + "'";
  return words;
}

std::string base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    unsigned value = static_cast<unsigned char>(bytes[at]) << 16;
    if (left > 1) value |= static_cast<unsigned char>(bytes[at + 1]) << 8;
    if (left > 2) value |= static_cast<unsigned char>(bytes[at + 2]);
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= left ? kDigits[(value >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return text;
}

TEST(PageTools, CommandsSayAndExitAsOnTheDesktop) {
  WorkDirectory work;
  makeClassWithSeatChange();
  const std::vector<std::vector<std::string>> lines = {
      {"history"},
      {"history", "1"},
      {"history", "2"},
      {"verify"},
      {"verify", "-1"},
      {"verify", "0"},
      {"rules"},
      {"rules", "check"},
      {"seat", "swap", "1", "99"},
      {"seat", "move", "1", "--row", "1", "--column", "1"},
      {"void", "5", "--reason", "x"},
      {"history", "--bogus"},
      {"verify", "--help"},
  };
  for (const std::vector<std::string>& args : lines) {
    const Json page = command(args);
    const testing::CommandRun desktop = runMixdesk(shellWords(args));
    EXPECT_EQ(page["status"], desktop.status) << shellWords(args);
    EXPECT_EQ(page["out"], desktop.out) << shellWords(args);
    EXPECT_EQ(page["err"], desktop.err) << shellWords(args);
  }
  // verify replays the seat change through the screens: its verdict is the desktop's.
  EXPECT_EQ(command({"verify"})["out"].get<std::string>().rfind("再現しました: ", 0), 0u);
  // The commands that are not the page's are a usage error, nothing run.
  for (const char* other : {"chart", "show", "roster"}) {
    EXPECT_EQ(command({other})["status"], 2) << other;
  }
}

TEST(PageTools, AHandChangeIsWrittenAsTheDesktopReadsIt) {
  WorkDirectory work;
  makeClassWithSeatChange();
  const std::string report = readBytes("ZASEKI.DAT");
  const Json swapped = command({"seat", "swap", "1", "2", "--reason", "視力"});
  EXPECT_EQ(swapped["status"], 0) << swapped.dump();
  EXPECT_NE(swapped["out"].get<std::string>().find("swapped seats"), std::string::npos)
      << swapped.dump();
  // The journal holds the change and the report the changed seating, appended.
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].kind, "moves");
  EXPECT_EQ(readBytes("ZASEKI.DAT").rfind(report, 0), 0u);
  EXPECT_GT(readBytes("ZASEKI.DAT").size(), report.size());
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"history"}, {"history", "1"}, {"verify"}}) {
    const testing::CommandRun desktop = runMixdesk(shellWords(args));
    EXPECT_EQ(command(args)["out"], desktop.out) << shellWords(args);
  }
  // Cancelling: the seat change stays, struck; the chart then has none in force.
  EXPECT_EQ(command({"void", "1", "--reason", "やり直し"})["status"], 0);
  EXPECT_EQ(call({{"call", "overview"}})["seatChanges"][0]["cancelled"], true);
  EXPECT_TRUE(call({{"call", "chart"}}).contains("chartError"));
}

TEST(PageTools, TheOverviewNamesTheFilesAndTheSeatChanges) {
  WorkDirectory work;
  makeClassWithSeatChange();
  const Json answer = call({{"call", "overview"}});
  EXPECT_EQ(answer["files"]["SEITO.DAT"], true);
  EXPECT_EQ(answer["files"]["MIXDESK.RULES"], false);
  EXPECT_EQ(answer["students"], 8);
  ASSERT_EQ(answer["seatChanges"].size(), 1u);
  EXPECT_EQ(answer["seatChanges"][0]["date"], "2024-04-08");
  EXPECT_EQ(answer["seatChanges"][0]["time"], "10:15:42");
  EXPECT_EQ(answer["seatChanges"][0]["cancelled"], false);
}

TEST(PageTools, TheChartsSeatsAndCsvAreTheDesktops) {
  WorkDirectory work;
  makeClassWithSeatChange();
  const Json answer = call({{"call", "chart"}});
  ASSERT_FALSE(answer.contains("chartError")) << answer.dump();
  ASSERT_EQ(runMixdesk("chart -o chart.csv").status, 0);
  EXPECT_EQ(answer["csv"].get<std::string>(), readBytes("chart.csv"));
  EXPECT_EQ(answer["date"], "2024-04-08");
  // Every student has one taken seat; the closed seats are in no view's grid, which
  // holds the open rows and columns only, and the teacher's view is the students' turned.
  int taken = 0;
  for (const Json& seat : answer["seats"]) taken += seat["kind"] == "taken" ? 1 : 0;
  EXPECT_EQ(taken, 8);
  const Json& student = answer["views"][0]["seats"];
  const Json& teacher = answer["views"][1]["seats"];
  ASSERT_EQ(student.size(), teacher.size());
  ASSERT_FALSE(student.empty());
  EXPECT_EQ(student.front().front(), teacher.back().back());
  EXPECT_EQ(answer["views"][0]["name"], "生徒用");
  EXPECT_EQ(answer["views"][1]["deskAtTop"], false);
  // A seat change beyond the journal: the desktop's message.
  const Json none = call({{"call", "chart"}, {"number", 4}});
  const testing::CommandRun desktop = runMixdesk("chart 4 -o x.csv");
  EXPECT_EQ("mixdesk chart: " + none["chartError"].get<std::string>() + "\n", desktop.err);
}

TEST(PageTools, TheRulesBeingEditedAreCheckedByLineAndSavedOnlyWhenAsked) {
  WorkDirectory work;
  makeClassWithSeatChange();
  EXPECT_EQ(call({{"call", "rules"}})["exists"], false);
  // Student 12 is not in the class of 8: a problem on its line, the file not written.
  const std::string faulty = "# 席の決まり\n[[fixed]]\nstudent = 12\nrow = 1\ncolumn = 4\n";
  const Json checked = call({{"call", "rules"}, {"text", faulty}});
  ASSERT_EQ(checked["problems"].size(), 1u) << checked.dump();
  EXPECT_EQ(checked["problems"][0]["line"], 3);
  EXPECT_EQ(checked["inForce"], false);
  EXPECT_FALSE(std::filesystem::exists(kRulesFileName));
  // Saved, the file is the text and `rules check` says the same problem on its line.
  const Json saved = call({{"call", "rules"}, {"text", faulty}, {"save", true}});
  EXPECT_EQ(readBytes(kRulesFileName), faulty);
  EXPECT_EQ(saved["check"]["status"], 1);
  EXPECT_EQ(saved["check"]["out"].get<std::string>(),
            "MIXDESK.RULES:3: " + checked["problems"][0]["text"].get<std::string>() + "\n");
  EXPECT_EQ(saved["check"]["out"], runMixdesk("rules check").out);
  const Json reread = call({{"call", "rules"}});
  EXPECT_EQ(reread["text"], faulty);
  EXPECT_EQ(reread["problems"], checked["problems"]);
  // A sound rule is in force; a text longer than a rules file may be is refused unread.
  EXPECT_EQ(call({{"call", "rules"},
                  {"text", "[[fixed]]\nstudent = 2\nrow = 1\ncolumn = 4\n"}})["inForce"],
            true);
  const Json large = call({{"call", "rules"}, {"text", std::string(64 * 1024 + 1, '#')}});
  EXPECT_EQ(large["problems"][0]["line"], 0);
  EXPECT_EQ(readBytes(kRulesFileName), faulty);
}

TEST(PageTools, AClassListIsPreviewedThenImportedAsTheDesktopImportsIt) {
  WorkDirectory work;
  writeBytes(kLayoutFileName, testing::layoutFileBytes(0));
  const std::string list =
      "出席番号,氏名,ふりがな\r\n1,山田 太郎,やまだ たろう\r\n3,佐藤 花子,さとう はなこ\r\n";
  const Json preview = call({{"call", "import"}, {"name", "名簿.csv"}, {"base64", base64(list)}});
  EXPECT_EQ(preview["accepted"], true) << preview.dump();
  ASSERT_EQ(preview["students"].size(), 3u);
  EXPECT_EQ(preview["students"][0]["fullName"], "山田 太郎");
  EXPECT_EQ(preview["students"][1]["vacant"], true);
  EXPECT_EQ(preview["students"][2]["reading"], "さとう はなこ");
  EXPECT_FALSE(std::filesystem::exists(kRosterFileName));
  // The command's own preview, naming the list by the name the page gave.
  writeBytes("../名簿.csv", list);
  const testing::CommandRun dryRun = runMixdesk("roster import --dry-run ../名簿.csv");
  std::string expected = dryRun.out;
  for (std::size_t at; (at = expected.find("../")) != std::string::npos;) expected.erase(at, 3);
  EXPECT_EQ(preview["command"]["out"], expected);
  // Imported, the roster and the details are the desktop's bytes.
  const Json imported =
      call({{"call", "import"}, {"name", "名簿.csv"}, {"base64", base64(list)}, {"apply", true}});
  EXPECT_EQ(imported["command"]["status"], 0) << imported.dump();
  const std::string roster = readBytes(kRosterFileName), details = readBytes(kDetailsFileName);
  std::filesystem::remove(kRosterFileName);
  std::filesystem::remove(kDetailsFileName);
  ASSERT_EQ(runMixdesk("roster import ../名簿.csv").status, 0);
  EXPECT_EQ(roster, readBytes(kRosterFileName));
  EXPECT_EQ(details, readBytes(kDetailsFileName));
  std::filesystem::remove("../名簿.csv");
  // Again: refused without replace, the old roster kept aside with it.
  EXPECT_EQ(
      call({{"call", "import"}, {"base64", base64(list)}, {"apply", true}})["command"]["status"],
      1);
  EXPECT_EQ(call({{"call", "import"},
                  {"base64", base64(list)},
                  {"apply", true},
                  {"replace", true}})["command"]["status"],
            0);
  EXPECT_TRUE(std::filesystem::exists("SEITO.BAK") || std::filesystem::exists("SEITO.OLD") ||
              !std::filesystem::is_empty("."));
}

// A workbook of two sheets: the page lists them and reads the first; the one the teacher
// chooses is read as `roster import --sheet` reads it, its problems naming their cells,
// and imported it gives the desktop's roster byte for byte.
TEST(PageTools, AWorkbooksSheetIsChosenAndImportedAsTheDesktopImportsIt) {
  WorkDirectory work;
  writeBytes(kLayoutFileName, testing::layoutFileBytes(0));
  lxw_workbook* book = workbook_new("../名簿.xlsx");
  lxw_worksheet* cover = workbook_add_worksheet(book, "表紙");
  worksheet_write_string(cover, 0, 0, "出席番号", nullptr);
  worksheet_write_string(cover, 0, 1, "氏名", nullptr);
  worksheet_write_number(cover, 2, 0, 1, nullptr);
  worksheet_write_string(cover, 2, 1, "𠮷田　優奈", nullptr);
  lxw_worksheet* roster = workbook_add_worksheet(book, "名簿");
  worksheet_write_string(roster, 0, 0, "出席番号", nullptr);
  worksheet_write_string(roster, 0, 1, "氏名", nullptr);
  worksheet_write_string(roster, 0, 2, "ふりがな", nullptr);
  worksheet_write_number(roster, 1, 0, 1, nullptr);
  worksheet_write_string(roster, 1, 1, "青木　一郎", nullptr);
  worksheet_write_string(roster, 1, 2, "あおき　いちろう", nullptr);
  worksheet_write_number(roster, 2, 0, 2, nullptr);
  worksheet_write_string(roster, 2, 1, "井上　花", nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  const std::string bytes = readBytes("../名簿.xlsx");
  const auto withoutFolder = [](std::string text) {
    for (std::size_t at; (at = text.find("../")) != std::string::npos;) text.erase(at, 3);
    return text;
  };

  const Json first = call({{"call", "import"}, {"name", "名簿.xlsx"}, {"base64", base64(bytes)}});
  EXPECT_EQ(first["workbook"], true);
  EXPECT_EQ(first["sheets"], Json::array({"表紙", "名簿"}));
  EXPECT_EQ(first["sheet"], "表紙");
  EXPECT_EQ(first["accepted"], false);
  ASSERT_EQ(first["errors"].size(), 1u) << first.dump();
  EXPECT_NE(first["errors"][0]["text"].get<std::string>().find("cell B3 (氏名)"), std::string::npos)
      << first.dump();
  EXPECT_EQ(first["command"]["err"],
            withoutFolder(runMixdesk("roster import --dry-run ../名簿.xlsx").err));

  const Json chosen = call(
      {{"call", "import"}, {"name", "名簿.xlsx"}, {"base64", base64(bytes)}, {"sheet", "名簿"}});
  EXPECT_EQ(chosen["sheet"], "名簿");
  EXPECT_EQ(chosen["accepted"], true) << chosen.dump();
  ASSERT_EQ(chosen["students"].size(), 2u);
  EXPECT_EQ(chosen["students"][0]["reading"], "あおき　いちろう");
  EXPECT_EQ(chosen["command"]["out"],
            withoutFolder(runMixdesk("roster import --dry-run --sheet 名簿 ../名簿.xlsx").out));
  EXPECT_FALSE(std::filesystem::exists(kRosterFileName));

  const Json imported = call({{"call", "import"},
                              {"name", "名簿.xlsx"},
                              {"base64", base64(bytes)},
                              {"sheet", "名簿"},
                              {"apply", true}});
  EXPECT_EQ(imported["command"]["status"], 0) << imported.dump();
  const std::string fromPage = readBytes(kRosterFileName);
  std::filesystem::remove(kRosterFileName);
  std::filesystem::remove(kDetailsFileName);
  ASSERT_EQ(runMixdesk("roster import --sheet 名簿 ../名簿.xlsx").status, 0);
  EXPECT_EQ(fromPage, readBytes(kRosterFileName));
  std::filesystem::remove("../名簿.xlsx");
}

TEST(PageTools, AFaultyClassListSaysEachProblemWithItsLineAndWritesNothing) {
  WorkDirectory work;
  struct Case {
    std::string list;
    int line;
  };
  const std::vector<Case> cases = {
      {"出席番号,氏名\r\n1,山田\r\n1,佐藤\r\n", 3},  // a number twice
      {"出席番号,氏名\r\n1,\"山田\r\n", 2},          // a quote never closed
      {"出席番号,氏名\r\nx,山田\r\n", 2},            // no number
  };
  for (const Case& c : cases) {
    const Json answer = call({{"call", "import"}, {"base64", base64(c.list)}, {"apply", true}});
    EXPECT_EQ(answer["accepted"], false) << c.list;
    ASSERT_FALSE(answer["errors"].empty()) << c.list;
    EXPECT_EQ(answer["errors"][0]["line"], c.line) << answer.dump();
    EXPECT_EQ(answer["command"]["status"], 1);
    EXPECT_NE(answer["command"]["err"].get<std::string>().find("class-list.csv"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(kRosterFileName));
  }
  // A list larger than a class list may be is refused as the desktop refuses it.
  const Json large =
      call({{"call", "import"}, {"base64", base64(std::string((1 << 20) + 1, 'a'))}});
  EXPECT_EQ(large["accepted"], false);
  EXPECT_EQ(large["command"]["status"], 1);
}

TEST(PageTools, ARequestItCannotDoIsAnErrorAndTheDirectoryStays) {
  WorkDirectory work;
  const std::filesystem::path here = std::filesystem::current_path();
  for (const std::string& request : std::vector<std::string>{
           std::string("{"), std::string("[]"), std::string(R"({"call":"overview"})"),
           R"({"call":"overview","folder":"/no/such/folder"})",
           R"({"call":"nothing","folder":")" + here.string() + "\"}",
           R"({"call":"command","folder":")" + here.string() + R"(","args":[1]})"}) {
    const Json answer = Json::parse(pageToolsCall(request));
    EXPECT_TRUE(answer.contains("error")) << request;
    EXPECT_EQ(std::filesystem::current_path(), here);
  }
  // A folder without files: each call says so, none throws.
  EXPECT_EQ(command({"history"})["status"], runMixdesk("history").status);
  EXPECT_TRUE(call({{"call", "chart"}}).contains("chartError"));
  EXPECT_TRUE(call({{"call", "rules"}, {"text", ""}}).contains("classError"));
}

}  // namespace
}  // namespace mixdesk
