// The companion commands on hostile class folders, through the real program: FIFOs,
// devices and other users' links where their files should be are refused at once (never
// read without end, blocked on or written through), seat change numbers beyond any
// journal get the one message, and output files are replaced only when asked.
//
// Known answers: the messages are the commands' English; the files are compared with
// themselves before the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/class_files.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

// The macro has to expand to a string literal, since it is joined to the rest of the path at
// compile time. The tests copy these fixtures into their own folder and run the commands on the
// copies.
const std::string kJournalFixture = MIXDESK_SOURCE_DIR "/tests/fixtures/chart_fixture.jsonl";
const std::string kRosterFixture = MIXDESK_SOURCE_DIR "/tests/fixtures/e2e_seito.dat";

struct Outcome {
  // A run ended by some other signal also gives -1, so a test that expects status 1 fails on a
  // hang or a crash alike.
  int status = -1;  // -1: killed (it hung)
  std::string err;  // what it wrote, standard output and error together
};

// Runs mixdesk with the arguments; a run that hangs is killed after 20 seconds.
Outcome mixdesk(const std::string& arguments) {
  // The output goes beside the class folder, not into it, so the capture adds no file to what the
  // command sees. The process number keeps test programs running at the same time apart.
  const std::string err = "../mixdesk-err-" + std::to_string(getpid());
  // The arguments are put in unquoted, so the shell splits them into words: a caller must not pass
  // a name with blanks or shell signs. Input from /dev/null keeps a command from waiting for the
  // keyboard.
  const std::string command = std::string("env LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout -s KILL 20 '") +
                              MIXDESK_BINARY + "' " + arguments + " >'" + err + "' 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  Outcome run;
  // A run stopped by SIGKILL shows up as exit status 137 (128 + 9) when a shell reports it, or as
  // no normal exit at all; both become -1. A plain failure, say exit status 1, is passed on as 1.
  run.status = WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
  run.err = readBytes(err);
  std::filesystem::remove(err);
  return run;
}

void copyFixture(const std::string& from, const char* to) {
  writeBytes(to, readBytes(from));
}

TEST(CompanionFiles, AJournalThatIsNoRegularFileIsRefusedAtOnce) {
  for (const char* what : {"fifo", "zero"}) {
    for (const char* command : {"history", "history -1", "verify", "chart -o c.png"}) {
      // A new folder for each command: mkfifo and symlink fail when the name is already there.
      WorkDirectory work;
      if (std::string(what) == "fifo") {
        // Nobody writes to this FIFO, so an ordinary open for reading would wait until the time
        // limit and give -1, not 1.
        ASSERT_EQ(mkfifo("ZASEKI.JSONL", 0600), 0);
      } else {
        ASSERT_EQ(symlink("/dev/zero", "ZASEKI.JSONL"), 0);
      }
      const Outcome run = mixdesk(command);
      EXPECT_EQ(run.status, 1) << what << ", " << command << ": " << run.err;
      EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    }
  }
}

TEST(CompanionFiles, NumbersBeyondTheJournalHaveOneMessage) {
  WorkDirectory work;
  copyFixture(kJournalFixture, "ZASEKI.JSONL");
  // The journal holds one change, so 0 and 2 lie just outside it and -2 counts back past its
  // start. The next two are the ends of the signed 64-bit range, where negating the lowest
  // overflows; the last does not fit in 64 bits at all.
  for (const char* number :
       {"0", "2", "-2", "-9223372036854775808", "9223372036854775807", "-99999999999999999999"}) {
    for (const char* command : {"history", "verify"}) {
      // The -- ends the options, so that -2 is taken as a number and not as an option.
      const Outcome run = mixdesk(std::string(command) + " -- " + number);
      EXPECT_EQ(run.status, 1) << command << " " << number;
      // The whole output is compared, so the number must come back exactly as typed and nothing
      // else may be printed.
      EXPECT_EQ(run.err, std::string("mixdesk ") + command + ": there is no seat change " + number +
                             ": the journal holds 1\n");
    }
  }
}

TEST(CompanionFiles, TheImportNeverWritesThroughAnotherUsersLinkNorReadsWithoutEnd) {
  if (getuid() != 0) GTEST_SKIP() << "another user's link needs root to make";
  WorkDirectory work;
  writeBytes("list.csv", "Aoki Ichiro\nIshida Hanako\n");
  writeBytes("victim", "root:x:0:0:root:/root:/bin/bash\n");
  writeBytes("planted", "3\r\n\"A\",\"a\"\r\n\"B\",\"b\"\r\n\"C\",\"c\"\r\n");
  // A hostile user's plant: SEITO.DAT -> their own file, SEITO.BAK -> the victim.
  ASSERT_EQ(symlink("planted", "SEITO.DAT"), 0);
  // lchown changes the owner of the link itself; chown would follow it and give away the file it
  // points to.
  ASSERT_EQ(lchown("SEITO.DAT", testing::kNobody, testing::kNobody), 0);
  ASSERT_EQ(symlink("victim", "SEITO.BAK"), 0);
  ASSERT_EQ(lchown("SEITO.BAK", testing::kNobody, testing::kNobody), 0);
  const Outcome run = mixdesk("roster import list.csv --replace");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("symbolic link of another user"), std::string::npos) << run.err;
  EXPECT_EQ(readBytes("victim"), "root:x:0:0:root:/root:/bin/bash\n");
  EXPECT_EQ(readBytes("planted"), "3\r\n\"A\",\"a\"\r\n\"B\",\"b\"\r\n\"C\",\"c\"\r\n");
}

TEST(CompanionFiles, AnImportOverAFifoOrADeviceStopsAtOnce) {
  for (const char* what : {"fifo", "zero"}) {
    WorkDirectory work;
    writeBytes("list.csv", "Aoki Ichiro\nIshida Hanako\n");
    if (std::string(what) == "fifo") {
      ASSERT_EQ(mkfifo("SEITO.DAT", 0600), 0);
    } else {
      ASSERT_EQ(symlink("/dev/zero", "SEITO.DAT"), 0);
    }
    const Outcome run = mixdesk("roster import list.csv --replace");
    EXPECT_EQ(run.status, 1) << what << ": " << run.err;
    // No backup may have been begun: copying /dev/zero into it would never end.
    EXPECT_FALSE(std::filesystem::exists("SEITO.BAK")) << what;
  }
}

TEST(CompanionFiles, OutputFilesAreNeverDevicesAndReplacedOnlyWithForce) {
  WorkDirectory work;
  copyFixture(kRosterFixture, "SEITO.DAT");
  copyFixture(kJournalFixture, "ZASEKI.JSONL");
  ASSERT_EQ(mkdir("private", 0700), 0);
  // Making a device node needs privileges; without them the two device cases are left out and the
  // FIFO cases still run.
  const bool device = mknod("private/node.csv", S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                      mknod("private/node.png", S_IFCHR | 0600, makedev(1, 3)) == 0;
  ASSERT_EQ(mkfifo("fifo.csv", 0600), 0);
  ASSERT_EQ(mkfifo("fifo.png", 0600), 0);
  struct Case {
    std::string command;
    const char* path;
  };
  // With --force given, a refusal must come from the kind of file and not from the name being
  // taken.
  std::vector<Case> refused = {{"roster export --force fifo.csv", "fifo.csv"},
                               {"chart --force -o fifo.png", "fifo.png"}};
  if (device) {
    refused.push_back({"roster export --force private/node.csv", "private/node.csv"});
    refused.push_back({"chart --force -o private/node.png", "private/node.png"});
  }
  for (const Case& c : refused) {
    struct stat before {};
    ASSERT_EQ(lstat(c.path, &before), 0);
    const Outcome run = mixdesk(c.command);
    EXPECT_EQ(run.status, 1) << c.command << ": " << run.err;
    struct stat after {};
    ASSERT_EQ(lstat(c.path, &after), 0);
    // st_mode holds the file type as well as the permissions, so a FIFO replaced by a regular file
    // would show here.
    EXPECT_EQ(after.st_mode, before.st_mode) << c.command;
    EXPECT_EQ(after.st_rdev, before.st_rdev) << c.command;
  }
  // An existing file: kept without --force, replaced with it, its mode kept.
  for (const char* name : {"class.csv", "chart.png"}) {
    writeBytes(name, "old");
    ASSERT_EQ(chmod(name, 0600), 0);
    const std::string command =
        std::string(name) == "class.csv" ? "roster export class.csv" : "chart -o chart.png";
    EXPECT_EQ(mixdesk(command).status, 1) << command;
    EXPECT_EQ(readBytes(name), "old");
    const Outcome forced = mixdesk(command + " --force");
    EXPECT_EQ(forced.status, 0) << command << ": " << forced.err;
    EXPECT_NE(readBytes(name), "old");
    struct stat info {};
    ASSERT_EQ(stat(name, &info), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
  }
}

TEST(CompanionFiles, RulesThatAreNoRegularFileOrTooManyAreRefused) {
  WorkDirectory work;
  copyFixture(kRosterFixture, "SEITO.DAT");
  writeBytes("MIXDESK.CFG", testing::layoutFileBytes(1));
  ASSERT_EQ(mkfifo("MIXDESK.RULES", 0600), 0);
  Outcome run = mixdesk("rules check");
  EXPECT_NE(run.status, 0);
  // A hang gives -1, which would pass the check for a status other than 0.
  EXPECT_NE(run.status, -1) << "it hung";
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  // The FIFO has to go first: writing to that name would open it and wait for a reader.
  std::filesystem::remove("MIXDESK.RULES");
  std::string many;
  // One rule over the limit. At 41 bytes each the 101 rules take 4141 bytes, far below 64 KiB, so
  // the size cannot be what is refused.
  for (int i = 0; i < 101; ++i) many += "[[apart]]\nstudents = [1, 2]\ndistance = 1\n";
  writeBytes("MIXDESK.RULES", many);
  run = mixdesk("rules check");
  EXPECT_NE(run.err.find("the file holds 101 rules; a rules file may hold at most 100"),
            std::string::npos)
      << run.err;
  // A single comment line of 2 + 65536 + 1 = 65539 bytes, 3 over the limit, with no rule in it:
  // only the size can be at fault.
  writeBytes("MIXDESK.RULES", "# " + std::string(64 * 1024, 'x') + "\n");
  run = mixdesk("rules check");
  EXPECT_NE(run.err.find("larger than 64 KiB"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace mixdesk
