// Known answers: none from a run: the bytes are those each test writes, the errors the
// system's errno values.
#include "services/file_safety.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/fatal.h"
#include "services/sequential_file.h"
#include "services/termination.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

namespace fs = std::filesystem;
using testing::kNobody;
using testing::readBytes;
using testing::writeBytes;

// How a file operation ended: the fatal error's code and its detail line, or none.
struct Ending {
  int code = 0;
  std::string detail;
};

Ending endingOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& error) {
    return {error.code(), error.detail()};
  }
  return {};
}

// Writes `text` through a SequentialFile opened in the mode, closed at the end.
void writeThrough(const std::string& name, const char* mode, const std::string& text = "5") {
  SequentialFile file(name, mode);
  if (*mode == 'I') {
    file.readNumberItem();
  } else {
    file.printItems({text}, true);
  }
  file.close();
}

// Runs the action in a child process that a hang cannot keep: a child still running
// after a few seconds is killed. Gives the code of the fatal error, 0 for none, -1
// for a hang or a crash.
int codeInChild(const std::function<void()>& action) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);
    _exit(endingOf(action).code & 0xFF);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isRoot() {
  return geteuid() == 0;
}

class FileSafety : public ::testing::Test {
 private:
  testing::WorkDirectory directory_;
};

TEST_F(FileSafety, ARewriteKeepsOnlyThePermissionBits) {
  struct Case {
    const char* comment;
    mode_t old;
    mode_t kept;
  };
  const Case cases[] = {
      {"set-user-ID program", 04755, 0755}, {"set-group-ID, group writable", 02775, 0775},
      {"sticky, everybody's", 01777, 0777}, {"all three", 07700, 0700},
      {"owner only", 0600, 0600},
  };
  for (const Case& c : cases) {
    writeBytes("MIXDESK.CFG", "old");
    ASSERT_EQ(chmod("MIXDESK.CFG", c.old), 0);
    writeThrough("MIXDESK.CFG", "O");
    struct stat info {};
    ASSERT_EQ(stat("MIXDESK.CFG", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.kept) << c.comment;
    EXPECT_EQ(readBytes("MIXDESK.CFG"), "5\r\n");
  }
}

TEST_F(FileSafety, ARewriteByRootKeepsTheOwnerAndGroup) {
  if (!isRoot()) GTEST_SKIP() << "changing a file's owner needs root";
  for (const char* mode : {"O", "A"}) {
    writeBytes("MIXDESK.CFG", "old\r\n");
    ASSERT_EQ(chown("MIXDESK.CFG", kNobody, kNobody), 0);
    writeThrough("MIXDESK.CFG", mode);
    struct stat info {};
    ASSERT_EQ(stat("MIXDESK.CFG", &info), 0);
    EXPECT_EQ(info.st_uid, kNobody) << mode;
    EXPECT_EQ(info.st_gid, kNobody) << mode;
  }
  // The owner can go on with the file.
  EXPECT_EQ(
      testing::runAsNobody([] { return endingOf([] { writeThrough("MIXDESK.CFG", "O"); }).code; }),
      0);
}

// Anything but a regular file in a file's place, each made in the test's own folder.
struct Node {
  const char* comment;
  std::function<bool(const char*)> make;
  bool needsRoot;
};

const std::vector<Node>& nodes() {
  static const std::vector<Node> all = {
      {"FIFO", [](const char* name) { return mkfifo(name, 0666) == 0; }, false},
      {"character device (the numbers of /dev/null)",
       [](const char* name) { return mknod(name, S_IFCHR | 0666, makedev(1, 3)) == 0; }, true},
      {"socket",
       [](const char* name) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
         return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
       },
       false},
      {"link to a device",
       [](const char* name) {
         return mknod("device", S_IFCHR | 0666, makedev(1, 3)) == 0 && symlink("device", name) == 0;
       },
       true},
      {"link to a FIFO",
       [](const char* name) { return mkfifo("fifo", 0666) == 0 && symlink("fifo", name) == 0; },
       false},
  };
  return all;
}

TEST_F(FileSafety, OnlyRegularFilesAreReadOrWritten) {
  for (const Node& node : nodes()) {
    if (node.needsRoot && !isRoot()) continue;
    for (const char* mode : {"I", "O", "A"}) {
      SCOPED_TRACE(std::string(node.comment) + ", mode " + mode);
      for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
      ASSERT_TRUE(node.make("ZASEKI.DAT"));
      const fs::file_type before = fs::status("ZASEKI.DAT").type();
      // Opening never blocks, not even on a FIFO nobody writes or reads.
      EXPECT_EQ(codeInChild([mode] { writeThrough("ZASEKI.DAT", mode); }), kErrPathAccess);
      EXPECT_EQ(fs::status("ZASEKI.DAT").type(), before) << "the node was replaced";
    }
  }
  const Ending ending = endingOf([] { writeThrough("ZASEKI.DAT", "O"); });
  EXPECT_NE(ending.detail.find("ZASEKI.DAT"), std::string::npos) << "the report names the file";
}

TEST_F(FileSafety, ALinkIsFollowedOnlyWhenTheRunningUserOrRootOwnsIt) {
  if (!isRoot()) GTEST_SKIP() << "a link of another user needs root to make";
  fs::create_directory("other");
  for (const char* mode : {"I", "O", "A"}) {
    SCOPED_TRACE(mode);
    writeBytes("other/secret", "1\r\n");
    fs::remove("MIXDESK.CFG");
    fs::create_symlink("other/secret", "MIXDESK.CFG");
    ASSERT_EQ(lchown("MIXDESK.CFG", kNobody, kNobody), 0);
    const Ending ending = endingOf([mode] { writeThrough("MIXDESK.CFG", mode); });
    EXPECT_EQ(ending.code, kErrPathAccess);
    EXPECT_NE(ending.detail.find("MIXDESK.CFG"), std::string::npos);
    EXPECT_EQ(readBytes("other/secret"), "1\r\n");
    EXPECT_TRUE(fs::is_symlink("MIXDESK.CFG"));
    // The same link of the running user (root) is followed.
    ASSERT_EQ(lchown("MIXDESK.CFG", 0, 0), 0);
    EXPECT_EQ(endingOf([mode] { writeThrough("MIXDESK.CFG", mode); }).code, 0);
  }
  // Running as nobody, root's link is followed too.
  writeBytes("other/secret", "1\r\n");
  fs::permissions("other/secret", fs::perms::all);
  EXPECT_EQ(
      testing::runAsNobody([] { return endingOf([] { writeThrough("MIXDESK.CFG", "A"); }).code; }),
      0);
  EXPECT_EQ(readBytes("other/secret"), "1\r\n5\r\n");
}

TEST_F(FileSafety, AFollowedLinkStaysAndItsFileIsWrittenInItsOwnFolder) {
  fs::create_directory("real");
  fs::create_directory("real/sub");
  struct Case {
    const char* comment;
    const char* link;    // what the link "SEITO.DAT" holds
    const char* target;  // the file written, from the test's folder
  };
  const Case cases[] = {
      {"relative link", "real/SEITO.DAT", "real/SEITO.DAT"},
      {"link relative to a link's folder", "real/hop", "real/sub/file"},
  };
  fs::create_symlink("sub/file", "real/hop");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    fs::remove("SEITO.DAT");
    fs::create_symlink(c.link, "SEITO.DAT");
    writeBytes(c.target, "old");
    writeThrough("SEITO.DAT", "O", "new");
    EXPECT_TRUE(fs::is_symlink("SEITO.DAT"));
    EXPECT_EQ(readBytes(c.target), "new\r\n");
  }
  // No temporary file was left anywhere.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"SEITO.DAT", "SEITO.DAT", "file", "hop", "real", "sub"}));
}

TEST_F(FileSafety, ADanglingLinkCreatesItsFileWhenItsFolderExists) {
  fs::create_directory("real");
  for (const char* mode : {"O", "A"}) {
    SCOPED_TRACE(mode);
    fs::remove("real/ZASEKI.DAT");
    fs::remove("ZASEKI.DAT");
    fs::create_symlink("real/ZASEKI.DAT", "ZASEKI.DAT");
    writeThrough("ZASEKI.DAT", mode);
    EXPECT_TRUE(fs::is_symlink("ZASEKI.DAT"));
    EXPECT_EQ(readBytes("real/ZASEKI.DAT"), "5\r\n");
    fs::remove("ZASEKI.DAT");
    fs::create_symlink("nowhere/ZASEKI.DAT", "ZASEKI.DAT");
    EXPECT_EQ(endingOf([mode] { writeThrough("ZASEKI.DAT", mode); }).code, kErrPathNotFound);
    EXPECT_TRUE(fs::is_symlink("ZASEKI.DAT"));
    EXPECT_FALSE(fs::exists("nowhere"));
  }
}

TEST_F(FileSafety, StaleTemporaryFilesOfTheRunningUserGoAtTheNextWrite) {
  struct Case {
    const char* name;
    bool stays;
    const char* comment;
  };
  const Case cases[] = {
      {".MIXDESK.CFG.a1B2c3", false, "left by a killed run"},
      {".MIXDESK.CFG.zzzzzz", false, "another one"},
      {".MIXDESK.CFG.a1B2c", true, "not the pattern: five characters"},
      {".MIXDESK.CFG.a1B2c3.bak", true, "not the pattern: more after it"},
      {".SEITO.DAT.a1B2c3", true, "another file's, gone at that file's write"},
      {"MIXDESK.CFG.a1B2c3", true, "not hidden"},
  };
  for (const Case& c : cases) writeBytes(c.name, "stale");
  fs::create_directory(".MIXDESK.CFG.dirdir");
  writeBytes(".MIXDESK.CFG.locked", "being written");
  const int writer = open(".MIXDESK.CFG.locked", O_RDONLY);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);
  if (isRoot()) {
    writeBytes(".MIXDESK.CFG.nobody", "another user's");
    ASSERT_EQ(chown(".MIXDESK.CFG.nobody", kNobody, kNobody), 0);
  }
  writeThrough("MIXDESK.CFG", "O");
  for (const Case& c : cases) EXPECT_EQ(fs::exists(c.name), c.stays) << c.comment;
  EXPECT_TRUE(fs::exists(".MIXDESK.CFG.dirdir")) << "a directory";
  EXPECT_TRUE(fs::exists(".MIXDESK.CFG.locked")) << "locked by a run that writes it";
  if (isRoot()) {
    EXPECT_TRUE(fs::exists(".MIXDESK.CFG.nobody")) << "another user's";
  }
  ::close(writer);
}

TEST_F(FileSafety, AFileFarLargerThanARealOneIsNotRead) {
  for (const auto& [size, code] : std::vector<std::pair<off_t, int>>{
           {kMaxReadFileSize, 0},  // read: its NUL bytes make one empty item
           {kMaxReadFileSize + 1, kErrPathAccess},
           {off_t{1} << 40, kErrPathAccess}}) {
    writeBytes("SEITO.DAT", "");
    ASSERT_EQ(truncate("SEITO.DAT", size), 0);
    const Ending ending = endingOf([] { writeThrough("SEITO.DAT", "I"); });
    EXPECT_EQ(ending.code, code) << size;
    if (code == kErrPathAccess) {
      EXPECT_NE(ending.detail.find("SEITO.DAT"), std::string::npos);
    }
  }
}

// A termination signal that waits while a file is worked on ends the work there.
TEST_F(FileSafety, ATerminationSignalEndsFileWork) {
  writeBytes("SEITO.DAT", "3\r\n4\r\n");
  writeBytes("MIXDESK.CFG", "old");
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    sigset_t blocked, saved;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &saved);
    int ended = 0;
    raise(signal);
    try {
      writeThrough("SEITO.DAT", "I");
    } catch (const Terminated& terminated) {
      ended = terminated.signal();
    }
    EXPECT_EQ(ended, signal) << "while reading";
    ended = 0;
    raise(signal);
    try {
      SequentialFile file("MIXDESK.CFG", "O");
      file.printItems({std::string(600, 'n')}, true);
      file.close();
    } catch (const Terminated& terminated) {
      ended = terminated.signal();
    }
    EXPECT_EQ(ended, signal) << "while writing";
    EXPECT_EQ(readBytes("MIXDESK.CFG"), "old");
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, signal)) << "taken, not delivered a second time";
    sigprocmask(SIG_SETMASK, &saved, nullptr);
  }
  // A signal a handler noted (the window's thread takes them) ends the reading too.
  noteTerminationSignal(SIGHUP);
  int ended = 0;
  try {
    writeThrough("SEITO.DAT", "I");
  } catch (const Terminated& terminated) {
    ended = terminated.signal();
  }
  noteTerminationSignal(0);
  EXPECT_EQ(ended, SIGHUP);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST_F(FileSafety, AFolderSyncFailingAfterTheRenameSaysTheNewFileIsInPlace) {
  // The new file has replaced the old one whole; only whether the folder's entry is on
  // the disk is unknown. The report says so, with the code of the error that happened.
  writeBytes("MIXDESK.CFG", "old");
  sequential_file_detail::failFolderSyncForTesting(EIO);
  const Ending ending = endingOf([] { writeThrough("MIXDESK.CFG", "O", "new"); });
  sequential_file_detail::failFolderSyncForTesting(0);
  EXPECT_EQ(ending.code, kErrDeviceIo);
  EXPECT_NE(ending.detail.find("ファイル MIXDESK.CFG は新しい内容で置き換えました"),
            std::string::npos);
  EXPECT_EQ(readBytes("MIXDESK.CFG"), "new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(FileSafety, OneRunAtATimeHoldsAFolder) {
  FolderLock first;
  ASSERT_EQ(first.lock("."), FolderLock::Result::Locked);
  FolderLock second;
  EXPECT_EQ(second.lock("."), FolderLock::Result::Busy);
  EXPECT_FALSE(second.held());
  fs::create_directory("other");
  EXPECT_EQ(second.lock("other"), FolderLock::Result::Locked) << "another folder is free";
  first = FolderLock();
  FolderLock third;
  EXPECT_EQ(third.lock("."), FolderLock::Result::Locked) << "freed when the holder goes";
  third = FolderLock();
  // A run that crashes while it holds the lock frees it too.
  const pid_t child = fork();
  if (child == 0) {
    FolderLock held;
    if (held.lock(".") == FolderLock::Result::Locked) abort();
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(third.lock("."), FolderLock::Result::Locked);
  EXPECT_EQ(FolderLock().lock("missing"), FolderLock::Result::Failed);
}

// Another user who can read and write the class folder cannot keep its owner out: the
// lock is on a file only the owner opens, and a lock file that is not the owner's, or is
// no regular file, is refused instead of worked in without a lock.
TEST_F(FileSafety, AnotherUserCannotHoldTheFolderLock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as two users";
  constexpr uid_t kTeacher = kNobody - 1;
  const auto asUser = [](uid_t user, const std::function<int()>& action) {
    const pid_t child = fork();
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
          setresuid(user, user, user) != 0) {
        _exit(testing::kCannotDropPrivileges);
      }
      _exit(action() & 0xFF);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : testing::kChildCrashed;
  };
  const auto lockAs = [&asUser](uid_t user, const std::string& folder) {
    return asUser(user, [&folder] { return static_cast<int>(FolderLock().lock(folder)); });
  };
  constexpr int kLocked = static_cast<int>(FolderLock::Result::Locked);
  constexpr int kBusy = static_cast<int>(FolderLock::Result::Busy);
  constexpr int kFailed = static_cast<int>(FolderLock::Result::Failed);
  // A shared folder of the teacher's that everyone may write (sticky, as /tmp).
  fs::create_directory("class");
  ASSERT_EQ(chown("class", kTeacher, kTeacher), 0);
  ASSERT_EQ(chmod("class", 01777), 0);
  ASSERT_EQ(chmod(".", 0755), 0);
  if (lockAs(kTeacher, "class") == testing::kCannotDropPrivileges) GTEST_SKIP() << "cannot setuid";

  // The other user holds every descriptor of the folder it can get, and locks them.
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  // The teacher's lock file is there while the teacher runs; made by the teacher's run.
  struct stat lockInfo {};
  {
    const pid_t teacher = fork();
    if (teacher == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(kTeacher, kTeacher, kTeacher) != 0 ||
          setresuid(kTeacher, kTeacher, kTeacher) != 0) {
        _exit(1);
      }
      FolderLock held;
      char byte = held.lock("class") == FolderLock::Result::Locked ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      if (read(done[0], &byte, 1) != 1) _exit(1);
      held.release();
      _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    ASSERT_EQ(lstat("class/.mixdesk.lock", &lockInfo), 0);
    EXPECT_EQ(lockInfo.st_uid, kTeacher);
    EXPECT_EQ(lockInfo.st_mode & 07777, 0600u);
    EXPECT_EQ(lockAs(kTeacher, "class"), kBusy) << "one run at a time";
    EXPECT_EQ(lockAs(kNobody, "class"), kFailed) << "nobody else opens the teacher's file";
    byte = 'x';
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    waitpid(teacher, nullptr, 0);
  }
  EXPECT_FALSE(fs::exists("class/.mixdesk.lock")) << "the run that lets go removes it";
  // Holding the folder itself, as a lock on the folder once allowed, keeps nobody out.
  {
    const pid_t other = fork();
    if (other == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
          setresuid(kNobody, kNobody, kNobody) != 0) {
        _exit(1);
      }
      const int folder = open("class", O_RDONLY | O_DIRECTORY);
      char byte = folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      if (read(done[0], &byte, 1) != 1) _exit(1);
      _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(lockAs(kTeacher, "class"), kLocked) << "the other user's hold is no lock";
    byte = 'x';
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    waitpid(other, nullptr, 0);
  }
  for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

  // A lock file planted by the other user, or no regular file, is refused: the teacher's
  // run does not start without its lock, and nothing planted is changed.
  struct Case {
    const char* comment;
    std::function<void()> plant;
  };
  const std::vector<Case> cases = {
      {"another user's file",
       [] {
         writeBytes("class/.mixdesk.lock", "");
         ASSERT_EQ(chown("class/.mixdesk.lock", kNobody, kNobody), 0);
         ASSERT_EQ(chmod("class/.mixdesk.lock", 0666), 0);
       }},
      {"a link to the teacher's own file",
       [] {
         writeBytes("class/own", "");
         ASSERT_EQ(chown("class/own", kTeacher, kTeacher), 0);
         fs::create_symlink("own", "class/.mixdesk.lock");
         ASSERT_EQ(lchown("class/.mixdesk.lock", kTeacher, kTeacher), 0);
       }},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("class/.mixdesk.lock", 0666), 0); }},
      {"a folder", [] { fs::create_directory("class/.mixdesk.lock"); }},
  };
  for (const auto& c : cases) {
    c.plant();
    struct stat before {};
    ASSERT_EQ(lstat("class/.mixdesk.lock", &before), 0);
    EXPECT_EQ(lockAs(kTeacher, "class"), kFailed) << c.comment;
    struct stat after {};
    ASSERT_EQ(lstat("class/.mixdesk.lock", &after), 0) << c.comment;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.comment;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.comment;
    fs::remove_all("class/.mixdesk.lock");
  }
  // A folder the teacher cannot write, with no lock file yet, cannot be locked either.
  ASSERT_EQ(chmod("class", 0555), 0);
  EXPECT_EQ(lockAs(kTeacher, "class"), kFailed);
  // Root in the teacher's folder uses the teacher's lock and makes a new one the
  // teacher's, so that the teacher's next run can open it.
  ASSERT_EQ(chmod("class", 0755), 0);
  {
    FolderLock root;
    ASSERT_EQ(root.lock("class"), FolderLock::Result::Locked);
    ASSERT_EQ(lstat("class/.mixdesk.lock", &lockInfo), 0);
    EXPECT_EQ(lockInfo.st_uid, kTeacher);
    EXPECT_EQ(lockInfo.st_mode & 07777, 0600u);
    EXPECT_EQ(lockAs(kTeacher, "class"), kBusy);
  }
}

}  // namespace
}  // namespace mixdesk
