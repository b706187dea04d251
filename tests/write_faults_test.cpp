// Writes that fail at the three places that write files: the layout editor's save, the
// roster entry's save and the end of a seat change, on a full disk, in a read-only
// directory and on a read-only file system. The report shows the error's code and the
// old files stay byte for byte as they were.
//
// Known answers: the error codes are the console's (services/fatal.h); the files are
// compared with themselves before the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal_record.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "support/chain_run.h"

namespace mixdesk {
namespace {

using hostile::layoutText;
using hostile::Outcome;
using hostile::readBytes;
using hostile::rosterText;
using hostile::snapshot;
using hostile::utf8;
using hostile::writeBytes;
using hostile::fs::perms;

constexpr const char* kReportFileName = "ZASEKI.DAT";
constexpr std::size_t kReportBytes = 1820;
constexpr const char* kFiller = "filler";
const std::string kOldLayout = layoutText("7", {0, 55});
const std::string kOldRoster = rosterText(3);

// One of the three writing places, with the keys from the title that reach it.
struct Writer {
  const char* comment;
  std::string keys;
  Screen screen;
};
const std::vector<Writer> kWriters = {
    {"layout editor's save", hostile::kLayoutSaveKeys, Screen::LayoutEditor},
    {"roster entry's save", hostile::kRosterSaveKeys, Screen::RosterEntry},
    {"end of a seat change", hostile::kSeatChangeKeys, Screen::SeatChange},
};

std::string messageOf(int code) {
  switch (code) {
    case kErrDiskFull:
      return utf8(u8"ディスクに書き込むスペースがありません(ERR=61)");
    case kErrWriteProtected:
      return utf8(u8"ファイル･ディスクが書き込み禁止です(ERR=70)");
    default:
      return utf8(u8"パス名が不適切です(ERR=75)");
  }
}

void putOldFiles(const std::string& report) {
  writeBytes(kLayoutFileName, kOldLayout);
  writeBytes(kRosterFileName, kOldRoster);
  if (!report.empty()) writeBytes(kReportFileName, report);
}

// Runs the keys; the outcome, and whether the report showed the message of its code.
struct FailedRun {
  FailedRun(const std::string& keys) : outcome(hostile::runChain(sc, *state, keys)) {
    reported = sc.console.model().dumpText().find(messageOf(outcome.code)) != std::string::npos;
  }
  hostile::FixedClock clock;
  ScriptedConsole sc;
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  Outcome outcome;
  bool reported = false;
};

// A small tmpfs mounted in a fresh directory and made the current directory.
class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    hostile::fs::create_directory("disk");
    mountPoint_ = directory_.path() / "disk";
    if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
    hostile::fs::current_path(mountPoint_);
  }
  void TearDown() override {
    hostile::fs::current_path(directory_.path());
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  // Fills the disk to its last page.
  static void fillDisk() {
    const int fd = open(kFiller, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, "f", 1) > 0) {
    }
    ::close(fd);
  }
  void remountReadOnly() {
    hostile::fs::current_path(directory_.path());
    ASSERT_EQ(mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0)
        << std::strerror(errno);
    hostile::fs::current_path(mountPoint_);
  }

  hostile::WorkDirectory directory_;
  hostile::fs::path mountPoint_;
  bool mounted_ = false;
};

TEST_F(SmallDisk, AFullDiskKeepsTheOldFiles) {
  // The old report fills its pages to the last byte, so that any byte more needs room.
  const std::string oldReport(8192, 'R');
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.comment);
    putOldFiles(oldReport);
    fillDisk();
    const auto before = snapshot();
    const FailedRun run(writer.keys);
    EXPECT_EQ(run.outcome, (Outcome{kErrDiskFull, writer.screen, false}));
    EXPECT_TRUE(run.reported);
    EXPECT_TRUE(snapshot() == before) << "a file changed or a new one stayed";
    hostile::fs::remove(kFiller);
  }
}

TEST_F(SmallDisk, AReadOnlyFileSystemIsWriteProtected) {
  putOldFiles(std::string(500, 'R'));
  remountReadOnly();
  const auto before = snapshot();
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.comment);
    const FailedRun run(writer.keys);
    EXPECT_EQ(run.outcome, (Outcome{kErrWriteProtected, writer.screen, false}));
    EXPECT_TRUE(run.reported);
    EXPECT_TRUE(snapshot() == before);
  }
}

// A directory that only root may write, with files that everybody may write.
class ReadOnlyDirectory : public ::testing::Test {
 protected:
  void putFiles(const std::string& report) {
    putOldFiles(report);
    for (const auto& entry : hostile::fs::directory_iterator(".")) {
      hostile::fs::permissions(
          entry.path(), perms::all & ~perms::owner_exec & ~perms::group_exec & ~perms::others_exec);
    }
    hostile::fs::permissions(directory_.path(), perms::owner_all | perms::group_read |
                                                    perms::group_exec | perms::others_read |
                                                    perms::others_exec);
  }
  // Runs the keys as the user nobody; gives the error code, or 0 when the report did
  // not show its message.
  static int codeAsNobody(const std::string& keys) {
    return hostile::runAsNobody([&keys] {
      const FailedRun run(keys);
      return run.reported ? run.outcome.code : 0;
    });
  }
  hostile::WorkDirectory directory_;
};

TEST_F(ReadOnlyDirectory, NoNewFileCanReplaceTheOldOneButAWritableReportIsAppended) {
  for (const std::string& report : {std::string(), std::string(300, 'R')}) {
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(writer.comment + (report.empty() ? std::string(", no report yet") : ""));
      putFiles(report);
      const auto before = snapshot();
      const int code = codeAsNobody(writer.keys);
      if (code == hostile::kCannotDropPrivileges) GTEST_SKIP() << "cannot run as user nobody";
      EXPECT_EQ(code, kErrPathAccess);
      auto after = snapshot();
      if (writer.screen == Screen::SeatChange && !report.empty()) {
        // The report, which everybody may write, is appended in place; the layout file
        // then cannot be replaced and keeps its counter.
        EXPECT_EQ(after[kReportFileName].size(), report.size() + kReportBytes);
        EXPECT_EQ(after[kReportFileName].substr(0, report.size()), report);
        after[kReportFileName] = report;
      }
      EXPECT_TRUE(after == before);
      hostile::fs::permissions(directory_.path(), perms::all);
    }
  }
}

TEST_F(ReadOnlyDirectory, AReadOnlyLayoutFileKeepsItsCounterWhenTheReportIsAppended) {
  // The report is appended first; the layout file, which nobody may write, then stops
  // the program with the old counter kept.
  const std::string oldReport(300, 'R');
  putFiles(oldReport);
  hostile::fs::permissions(directory_.path(), perms::all);
  hostile::fs::permissions(kLayoutFileName,
                           perms::owner_read | perms::group_read | perms::others_read);
  const int code = codeAsNobody(hostile::kSeatChangeKeys);
  if (code == hostile::kCannotDropPrivileges) GTEST_SKIP() << "cannot run as user nobody";
  EXPECT_EQ(code, kErrPathAccess);
  EXPECT_EQ(readBytes(kLayoutFileName), kOldLayout);
  EXPECT_EQ(readBytes(kRosterFileName), kOldRoster);
  const std::string report = readBytes(kReportFileName);
  EXPECT_EQ(report.size(), oldReport.size() + kReportBytes);
  EXPECT_EQ(report.substr(0, oldReport.size()), oldReport);
  // The journal line is written between the report and the layout file.
  const std::string journal = readBytes(kJournalFileName);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 1);
  EXPECT_EQ(snapshot().size(), 4u);
}

}  // namespace
}  // namespace mixdesk
