#include "classlist/roster_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "frontends/scripted_front_end.h"
#include "roster/roster_entry.h"
#include "roster/roster_file.h"
#include "services/sjis.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::writeBytes;

// What a command printed on one of its streams.
class Capture {
 public:
  Capture() : file_(open_memstream(&data_, &size_)) {}
  ~Capture() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

std::string sjis(const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(utf8ToSjis(utf8, bytes)) << utf8;
  return bytes;
}

class RosterCommandTest : public ::testing::Test {
 protected:
  int import(const std::string& list, bool replace = false, bool dryRun = false) {
    writeBytes("list.csv", list);
    RosterImportRequest request;
    request.file = "list.csv";
    request.replace = replace;
    request.dryRun = dryRun;
    return runRosterImport(request, out.file(), err.file());
  }

  // The roster file the roster entry writes when the class is typed in, name by name.
  static std::string typedRoster(const std::vector<std::pair<std::string, std::string>>& names) {
    ScriptedConsole sc;
    ProgramState state;
    std::string keys = std::to_string(names.size()) + "\r";
    for (const auto& [full, display] : names) keys += sjis(full) + "\r" + sjis(display) + "\ry";
    sc.frontEnd.type(keys);
    EXPECT_THROW(rosterEntry(sc.console, state), ScriptEnded);  // waits for Space
    return readBytes(kRosterFileName);
  }

  Capture out, err;

 private:
  testing::WorkDirectory directory_;
};

// The imported file is byte for byte what the roster entry writes for the same class,
// CP932's NEC and IBM characters, full-width blanks and made display names included.
TEST_F(RosterCommandTest, WritesWhatTheRosterEntryWrites) {
  const std::string typed = typedRoster(
      {{"山田 太郎", "山田"}, {"髙橋　①子", "髙橋"}, {"ABE KEN", "ABE"}, {"ｲﾄｳ ｹﾝ", "ｲﾄｳ"}});
  fs::remove(kRosterFileName);
  ASSERT_EQ(import(sjis("氏名,表示名\r\n山田 太郎,\r\n髙橋　①子,髙橋\r\nABE KEN,\r\nｲﾄｳ ｹﾝ,\r\n")),
            kCommandOk)
      << err.text();
  EXPECT_EQ(readBytes(kRosterFileName), typed);
}

// An export imported again gives the same roster file, in either encoding.
TEST_F(RosterCommandTest, ExportThenImportGivesTheSameRoster) {
  ASSERT_EQ(import("\"Smith, John\"\n山田 太郎\n山田 花子\n佐藤\n"), kCommandOk) << err.text();
  const std::string roster = readBytes(kRosterFileName);
  for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp932}) {
    SCOPED_TRACE(encodingName(encoding));
    ASSERT_EQ(runRosterExport("class.csv", encoding, out.file(), err.file(), true), kCommandOk)
        << err.text();
    const std::string csv = readBytes("class.csv");
    EXPECT_EQ(csv.starts_with("\xEF\xBB\xBF"), encoding == Encoding::Utf8);
    fs::remove(kRosterFileName);
    RosterImportRequest request;
    request.file = "class.csv";
    ASSERT_EQ(runRosterImport(request, out.file(), err.file()), kCommandOk) << err.text();
    EXPECT_EQ(readBytes(kRosterFileName), roster);
  }
  EXPECT_EQ(readBytes("class.csv"),
            sjis("出席番号,氏名,表示名\r\n1,\"Smith, John\",Smith\r\n2,山田 太郎,山田太\r\n"
                 "3,山田 花子,山田花\r\n4,佐藤,佐藤\r\n"));
}

// --replace keeps the old roster as SEITO.BAK before writing the new one; without it
// an existing roster is left alone.
TEST_F(RosterCommandTest, ReplaceKeepsTheOldRosterAsBackup) {
  const std::string old = "1\r\n\"OLD\",\"O\"\r\n";
  writeBytes(kRosterFileName, old);
  writeBytes(kRosterBackupName, "older");
  EXPECT_EQ(import("青木\n"), kCommandFailed);
  EXPECT_NE(err.text().find("give --replace"), std::string::npos) << err.text();
  EXPECT_EQ(readBytes(kRosterFileName), old);
  EXPECT_EQ(readBytes(kRosterBackupName), "older");

  ASSERT_EQ(import("青木\n", true), kCommandOk) << err.text();
  EXPECT_EQ(readBytes(kRosterBackupName), old);
  EXPECT_EQ(readBytes(kRosterFileName), sjis("1\r\n\"青木\",\"青木\"\r\n"));
  EXPECT_NE(out.text().find("kept as SEITO.BAK"), std::string::npos) << out.text();
}

// A refused import, a dry run and a failed write leave every file of the folder as it
// was, and nothing beside them.
TEST_F(RosterCommandTest, RefusedImportLeavesEveryFileAsItWas) {
  writeBytes(kRosterFileName, "1\r\n\"OLD\",\"O\"\r\n");
  writeBytes(kRosterBackupName, "older");
  const auto folder = [] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name != "list.csv") files[name] = readBytes(entry.path());
    }
    return files;
  };
  const auto before = folder();
  EXPECT_EQ(import(",青木\n𠮷田\n", true), kCommandFailed);
  EXPECT_EQ(folder(), before);
  EXPECT_NE(err.text().find("2 problems; nothing was written"), std::string::npos) << err.text();
  EXPECT_EQ(import("", true), kCommandFailed);
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(import("青木\n", true, true), kCommandOk);
  EXPECT_EQ(folder(), before);
  EXPECT_NE(out.text().find("Dry run: nothing was written."), std::string::npos);
}

// The preview shows the class as the board will show it, the made display names
// marked, with the notes; show prints the roster file the same way.
TEST_F(RosterCommandTest, PreviewAndShow) {
  ASSERT_EQ(import("氏名,表示名\n山田 太郎,\n長谷川 一,長谷川一郎\n"), kCommandOk) << err.text();
  EXPECT_EQ(out.text(),
            "list.csv (UTF-8, comma-separated, header row on line 1): 2 students\n"
            "No.  Full name  Display name (as on the board)\n"
            "  1  山田 太郎  山田 *\n"
            "  2  長谷川 一  長谷川一…\n"
            "* display name made from the full name\n"
            "Notes:\n"
            "  line 3, column 2 (表示名): the display name \"長谷川一郎\" takes 10 bytes; a seat's "
            "cell shows 8\n"
            "      the board shows \"長谷川一\" and the report \"長谷川\"; give a "
            "shorter display name to show it whole\n"
            "SEITO.DAT written with 2 students.\n");
  Capture shown;
  ASSERT_EQ(runRosterShow(shown.file(), err.file()), kCommandOk);
  EXPECT_EQ(shown.text(),
            "SEITO.DAT: 2 students\n"
            "No.  Full name  Display name (as on the board)\n"
            "  1  山田 太郎  山田\n"
            "  2  長谷川 一  長谷川一…\n");
}

// Export and show say plainly when there is no roster, or a damaged one.
TEST_F(RosterCommandTest, MissingOrDamagedRoster) {
  EXPECT_EQ(runRosterShow(out.file(), err.file()), kCommandFailed);
  EXPECT_EQ(runRosterExport("class.csv", Encoding::Utf8, out.file(), err.file()), kCommandFailed);
  EXPECT_FALSE(fs::exists("class.csv"));
  writeBytes(kRosterFileName, "2\r\n\"A\",\"B\"\r\n");
  EXPECT_EQ(runRosterShow(out.file(), err.file()), kCommandFailed);
  EXPECT_EQ(err.text(),
            "mixdesk roster: there is no SEITO.DAT in this folder (import a class list first)\n"
            "mixdesk roster: there is no SEITO.DAT in this folder (import a class list first)\n"
            "mixdesk roster: SEITO.DAT ends before its last student: the file is damaged\n");
}

}  // namespace
}  // namespace mixdesk
