// The door to the class folder on real files: what it refuses to read or replace
// (FIFOs, devices, sockets, another user's links, files over the bound, an existing
// output file without --force), what a replace keeps (mode, owner, the file a root run
// makes in another user's folder given to them) and the private temporary folder.
//
// Known answers: none from a run: the bytes are those each test writes, the refusals the
// door's own English and the errors the system's errno values.
#include "services/class_folder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/fatal.h"
#include "services/termination.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

std::error_code codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::system_error& error) {
    return error.code();
  }
  return {};
}

// What can stand at a name instead of a regular file; false when it cannot be made here.
bool makeEntry(const std::string& kind, const char* name) {
  if (kind == "fifo") return mkfifo(name, 0600) == 0;
  if (kind == "device") return mknod(name, S_IFCHR | 0600, makedev(1, 3)) == 0;  // as /dev/null
  if (kind == "zero link") return symlink("/dev/zero", name) == 0;
  if (kind == "directory") return mkdir(name, 0700) == 0;
  if (kind == "socket") {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
  }
  return false;
}

// A symbolic link at `name` to `target` owned by the user nobody (made as root).
bool makeForeignLink(const char* target, const char* name) {
  return symlink(target, name) == 0 && lchown(name, testing::kNobody, testing::kNobody) == 0;
}

TEST(ClassFolder, ReadsOnlyRegularFilesWithoutBlocking) {
  struct Case {
    const char* kind;
    std::error_code expected;
  };
  const std::vector<Case> cases = {
      {"fifo", FileRule::NotRegular},
      {"device", FileRule::NotRegular},
      {"zero link", FileRule::NotRegular},
      {"socket", FileRule::NotRegular},
      {"directory", std::make_error_code(std::errc::is_a_directory)},
  };
  for (const Case& c : cases) {
    WorkDirectory work;
    if (!makeEntry(c.kind, kJournalFileName)) {
      ADD_FAILURE() << "cannot make a " << c.kind << " here";
      continue;
    }
    EXPECT_EQ(codeOf([] { InputFile file(kJournalFileName, 0); }), c.expected) << c.kind;
    EXPECT_EQ(codeOf([] { readWholeFile(kRulesFileName, 10); }),
              std::make_error_code(std::errc::no_such_file_or_directory));
  }
}

TEST(ClassFolder, FollowsOnlyTrustedLinksAndKeepsToTheBound) {
  WorkDirectory work;
  writeBytes("mine", "12345");
  ASSERT_EQ(symlink("mine", "trusted"), 0);
  EXPECT_EQ(readWholeFile("trusted", 5), "12345");
  EXPECT_EQ(codeOf([] { readWholeFile("mine", 4); }), std::error_code(FileRule::TooLarge));
  if (getuid() != 0) GTEST_SKIP() << "another user's link needs root to make";
  ASSERT_TRUE(makeForeignLink("mine", kRosterFileName));
  EXPECT_EQ(codeOf([] { readWholeFile(kRosterFileName, 0); }),
            std::error_code(FileRule::ForeignLink));
}

TEST(ClassFolder, AReplaceNeverGoesThroughWhatItMustNotReplace) {
  // Each time the thing at the name is left as it was, and so is the file behind a link.
  for (const char* kind : {"fifo", "device", "socket", "foreign link"}) {
    WorkDirectory work;
    writeBytes("victim", "precious\n");
    const bool made = std::string(kind) == "foreign link"
                          ? getuid() == 0 && makeForeignLink("victim", kRosterBackupName)
                          : makeEntry(kind, kRosterBackupName);
    if (!made) continue;
    struct stat before {};
    ASSERT_EQ(lstat(kRosterBackupName, &before), 0);
    const std::error_code code = codeOf([] { replaceWholeFile(kRosterBackupName, "planted\n"); });
    EXPECT_TRUE(code == std::error_code(FileRule::NotRegular) ||
                code == std::error_code(FileRule::ForeignLink))
        << kind << ": " << code.message();
    struct stat after {};
    ASSERT_EQ(lstat(kRosterBackupName, &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << kind;
    EXPECT_EQ(after.st_ino, before.st_ino) << kind;
    EXPECT_EQ(readBytes("victim"), "precious\n") << kind;
  }
}

TEST(ClassFolder, AnOutputFileIsReplacedOnlyWhenAskedAndKeepsItsModeAndOwner) {
  WorkDirectory work;
  writeBytes("list.csv", "old\n");
  ASSERT_EQ(chmod("list.csv", 0600), 0);
  const bool root = getuid() == 0;
  if (root) {
    ASSERT_EQ(chown("list.csv", testing::kNobody, testing::kNobody), 0);
  }
  EXPECT_EQ(codeOf([] { replaceWholeFile("list.csv", "new\n", Existing::Keep); }),
            std::error_code(FileRule::Exists));
  EXPECT_EQ(readBytes("list.csv"), "old\n");
  replaceWholeFile("list.csv", "new\n", Existing::Replace);
  EXPECT_EQ(readBytes("list.csv"), "new\n");
  struct stat info {};
  ASSERT_EQ(stat("list.csv", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(info.st_uid, testing::kNobody);
  }
  // A new one is made when nothing is there, even without --force.
  replaceWholeFile("other.csv", "x\n", Existing::Keep);
  EXPECT_EQ(readBytes("other.csv"), "x\n");
  // No temporary file is left beside them.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST(ClassFolder, ANewFileARootRunMakesInAUsersFolderIsTheirs) {
  if (getuid() != 0) GTEST_SKIP() << "needs root";
  WorkDirectory work;
  ASSERT_EQ(mkdir("class", 0755), 0);
  ASSERT_EQ(chown("class", testing::kNobody, testing::kNobody), 0);
  appendToFile("class/ZASEKI.JSONL", "{}\n");
  replaceWholeFile("class/SEITO.BAK", "x");
  for (const char* name : {"class/ZASEKI.JSONL", "class/SEITO.BAK"}) {
    struct stat info {};
    ASSERT_EQ(stat(name, &info), 0);
    EXPECT_EQ(info.st_uid, testing::kNobody) << name;
    EXPECT_EQ(info.st_gid, testing::kNobody) << name;
  }
  // The folder's owner can go on with it.
  EXPECT_EQ(testing::runAsNobody([] {
              try {
                appendToFile("class/ZASEKI.JSONL", "{}\n");
                return 0;
              } catch (const std::exception&) {
                return 1;
              }
            }),
            0);
  EXPECT_EQ(readBytes("class/ZASEKI.JSONL"), "{}\n{}\n");
}

TEST(ClassFolder, AnAppendAddsAtTheEndAndMakesAMissingFileWhole) {
  WorkDirectory work;
  appendToFile(kJournalFileName, "a\n");
  appendToFile(kJournalFileName, "b\n");
  EXPECT_EQ(readBytes(kJournalFileName), "a\nb\n");
  ASSERT_TRUE(makeEntry("fifo", "fifo"));
  EXPECT_EQ(codeOf([] { appendToFile("fifo", "x"); }), std::error_code(FileRule::NotRegular));
}

TEST(ClassFolder, TheTemporaryFolderIsPrivateAndGoesOnEveryEndButAKill) {
  WorkDirectory work;
  ASSERT_EQ(mkdir("tmp", 0700), 0);
  const std::string base = std::filesystem::current_path() / "tmp";
  setenv("TMPDIR", base.c_str(), 1);
  const auto folders = [&] {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(base)) ++count;
    return count;
  };
  const std::string start = std::filesystem::current_path();
  {
    TemporaryFolder folder("mixdesk-verify");
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
    struct stat info {};
    ASSERT_EQ(stat(folder.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    writeBytes("names", "a class's names");
    // A second one while this one lives leaves this one alone.
    TemporaryFolder second("mixdesk-verify");
    EXPECT_EQ(folders(), 2);
  }
  EXPECT_EQ(std::filesystem::current_path(), start);
  EXPECT_EQ(folders(), 0);
  // An end signal heard inside unwinds and removes it.
  try {
    TemporaryFolder folder("mixdesk-verify");
    throw Terminated(15);
  } catch (const Terminated&) {
  }
  EXPECT_EQ(folders(), 0);
  // One a killed run left (nobody holds its lock) goes at the next start; another
  // user's is left alone.
  ASSERT_EQ(mkdir((base + "/mixdesk-verify-Ab12Cd").c_str(), 0700), 0);
  writeBytes(base + "/mixdesk-verify-Ab12Cd/SEITO.DAT", "names");
  const bool root = getuid() == 0;
  if (root) {
    ASSERT_EQ(mkdir((base + "/mixdesk-verify-Other1").c_str(), 0700), 0);
    ASSERT_EQ(chown((base + "/mixdesk-verify-Other1").c_str(), testing::kNobody, 0), 0);
  }
  {
    TemporaryFolder folder("mixdesk-verify");
    EXPECT_FALSE(std::filesystem::exists(base + "/mixdesk-verify-Ab12Cd"));
  }
  EXPECT_EQ(folders(), root ? 1 : 0);
  unsetenv("TMPDIR");
}

// The scratch file leaves no name behind, even while it is used, and gives back what was
// written across its buffer's edges: pieces of every size, one larger than the buffer.
TEST(ClassFolder, TheScratchFileHasNoNameAndGivesBackItsBytes) {
  WorkDirectory work;
  ASSERT_EQ(mkdir("tmp", 0700), 0);
  const std::string base = std::filesystem::current_path() / "tmp";
  setenv("TMPDIR", base.c_str(), 1);
  std::string written;
  {
    ScratchFile scratch;
    EXPECT_TRUE(std::filesystem::is_empty(base));
    for (std::size_t size : {1, 7, 4096, 65535, 65536, 65537, 200000, 3}) {
      std::string piece(size, '\0');
      for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>((i * 131 + size) % 251);
      scratch.write(piece.data(), piece.size());
      written += piece;
    }
    for (int pass = 0; pass < 2; ++pass) {
      scratch.rewind();
      std::string read;
      for (std::size_t size = 1; read.size() < written.size(); size = size * 3 + 1) {
        std::string piece(std::min(size, written.size() - read.size()), '\0');
        ASSERT_TRUE(scratch.read(piece.data(), piece.size()));
        read += piece;
      }
      char byte = 0;
      EXPECT_FALSE(scratch.read(&byte, 1));
      EXPECT_EQ(read.size(), written.size());
      EXPECT_TRUE(read == written) << "pass " << pass;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(base));
  // A folder it cannot write to: no scratch file, said as the system's error.
  setenv("TMPDIR", (base + "/missing").c_str(), 1);
  EXPECT_EQ(codeOf([] { ScratchFile scratch; }), std::errc::no_such_file_or_directory);
  unsetenv("TMPDIR");
}

}  // namespace
}  // namespace mixdesk
