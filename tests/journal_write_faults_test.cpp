// The journal's line is written between the report and the layout file: when it cannot
// be written (a full disk), the seat change stops with the error and the file named, the
// journal stays as it was and the layout file keeps its old counter.
//
// Known answers: the files are compared with themselves before the run; the error text is
// the console's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "journal/journal_record.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "support/chain_run.h"

namespace mixdesk {
namespace {

using hostile::readBytes;
using hostile::snapshot;
using hostile::writeBytes;

constexpr const char* kReportFileName = "ZASEKI.DAT";
constexpr std::size_t kReportBytes = 1820;
constexpr long kPage = 4096;

// A class of 40 with long names: its journal line takes more than two pages, the report
// less than one.
std::string largeRoster() {
  std::string text = "40\r\n";
  for (int k = 1; k <= 40; ++k) {
    text += "\"長い名前の生徒さん" + std::to_string(k) + "\",\"生徒" + std::to_string(k) + "\"\r\n";
  }
  return text;
}

TEST(JournalWriteFault, AFullDiskKeepsTheJournalAndTheOldCounter) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  hostile::WorkDirectory directory;
  hostile::fs::create_directory("disk");
  const hostile::fs::path disk = directory.path() / "disk";
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  hostile::fs::current_path(disk);
  const std::string oldLayout = hostile::layoutText("7", {0, 55});
  const std::string oldJournal = "{\"an\":\"earlier line\"}\n";
  writeBytes(kLayoutFileName, oldLayout);
  writeBytes(kRosterFileName, largeRoster());
  writeBytes(kJournalFileName, oldJournal);
  // The disk filled to its last page, then one page freed: room for the report alone.
  const int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string block(kPage, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "f", 1) > 0) {
  }
  ASSERT_EQ(ftruncate(fd, lseek(fd, 0, SEEK_END) - kPage), 0);
  ::close(fd);

  hostile::FixedClock clock;
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  const hostile::Outcome outcome = hostile::runChain(sc, *state, hostile::kSeatChangeKeys);
  const std::string screen = sc.console.model().dumpText();
  const auto files = snapshot();
  hostile::fs::current_path(directory.path());
  umount2(disk.c_str(), MNT_DETACH);

  EXPECT_EQ(outcome, (hostile::Outcome{kErrDiskFull, Screen::SeatChange, false}));
  EXPECT_NE(screen.find("(ERR=61)"), std::string::npos) << screen;
  EXPECT_NE(screen.find(kJournalFileName), std::string::npos) << screen;
  EXPECT_EQ(files.at(kJournalFileName), oldJournal);
  EXPECT_EQ(files.at(kLayoutFileName), oldLayout);
  EXPECT_EQ(files.at(kReportFileName).size(), kReportBytes);
  EXPECT_EQ(files.size(), 5u) << "a temporary file stayed";
}

}  // namespace
}  // namespace mixdesk
