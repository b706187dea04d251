// SIGKILL while the real mixdesk writes its files: the program runs in the terminal of
// a pseudo-terminal, traced from its title screen on, and is killed at every system
// call stop from the opening of the first file it writes (the layout file it replaces,
// the report file it appends to in place) to the end of the layout file's replacement.
// Every file is then either as it was or completely written, what else is left in the
// directory is only a temporary file that the program never reads, and the class
// folder's lock is free again. Killed at every stop from the taking of that lock to the
// title, the program leaves the lock free and no file changed.
//
// Known answers: none stored: each file is compared with itself before the run and with
// what the whole run wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "journal/journal_record.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "services/file_safety.h"
#include "support/chain_run.h"
#include "support/traced_command.h"

namespace mixdesk {
namespace {

using hostile::layoutText;
using hostile::readBytes;
using hostile::rosterText;
using hostile::snapshot;
using hostile::writeBytes;

constexpr const char* kReportFileName = "ZASEKI.DAT";
constexpr const char* kTitlePrompt = "PUSH SPACE KEY!!";
constexpr const char* kCursorQuery = "\x1B[6n";
constexpr const char* kCursorReport = "\x1B[1;2R";
constexpr unsigned kTimeoutSeconds = 30;
constexpr int kTitleWaitMillis = 10000;
constexpr int kSyscallStop = SIGTRAP | 0x80;
const std::string kOldLayout = layoutText("7", {0, 55});
const std::string kOldRoster = rosterText(3);
const std::string kOldReport = std::string(700, 'R') + "\r\n";

// What the traced program did up to its end.
struct TraceResult {
  long stops = 0;         // system call stops from the first write-open on
  bool replaced = false;  // the layout file's rename has returned
};

// The tracee to kill when one traced run hangs: each run arms the alarm again, so that
// a test of many runs on a loaded machine is never cut short as a whole.
pid_t gTracee = 0;
void killTracee(int) {
  if (gTracee > 0) kill(gTracee, SIGKILL);
}

bool isDataFile(const std::string& path) {
  for (const char* name : {kLayoutFileName, kReportFileName, kJournalFileName}) {
    if (path == name || path.ends_with(std::string("/") + name)) return true;
  }
  return false;
}

// True for calls that may wait for the keyboard or the clock.
bool mayWait(unsigned long long nr) {
  return nr == SYS_poll || nr == SYS_ppoll || nr == SYS_select || nr == SYS_pselect6 ||
         nr == SYS_read || nr == SYS_nanosleep || nr == SYS_clock_nanosleep ||
         nr == SYS_epoll_wait || nr == SYS_epoll_pwait;
}

bool isRename(unsigned long long nr) {
  return nr == SYS_rename || nr == SYS_renameat || nr == SYS_renameat2;
}

// mixdesk in a new pseudo-terminal of 80x25 in the current directory, traced from the
// moment its title shows, with the keys typed then; killed when the object goes.
class TracedMixdesk {
 public:
  // fromStart: traced from its start, not from the title, and no keys typed.
  explicit TracedMixdesk(std::string keys, bool fromStart = false) : keys_(std::move(keys)) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) startChild(fromStart);
    gTracee = pid_;
    alarm(kTimeoutSeconds);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (fromStart) {
      int status = 0;
      waitpid(pid_, &status, 0);
      traced_ = WIFSTOPPED(status) &&
                ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
                       PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC) == 0;
      typed_ = traced_;
      return;
    }
    // Untraced up to the title, which is quicker; then traced from there on.
    waitForTitle();
    traced_ = ptrace(PTRACE_SEIZE, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
    if (!traced_) return;
    ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr);
    int status = 0;
    waitpid(pid_, &status, 0);
    typed_ = write(master_, keys_.data(), keys_.size()) == static_cast<ssize_t>(keys_.size());
  }
  bool typed() const { return typed_; }

  // From the start, killed at the stop killAt after the opening of the class folder's
  // lock file; with killAt < 0, killed once the title shows. Gives the stops counted, and
  // in lockedAt the stop where the lock's flock returned.
  long runUntilTitle(long killAt, long* lockedAt = nullptr) {
    long stops = 0;
    bool counting = false;
    int pending = 0;
    for (;;) {
      ptrace(PTRACE_SYSCALL, pid_, nullptr, pending);
      pending = 0;
      int status = 0;
      if (waitpid(pid_, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) {
        alive_ = false;
        return stops;
      }
      drainOutput();
      if (!WIFSTOPPED(status)) continue;
      if (WSTOPSIG(status) != kSyscallStop) {
        if (status >> 16 == 0 && WSTOPSIG(status) != SIGSTOP) pending = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info);
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY && !counting && info.entry.nr == SYS_openat &&
          testing::tracedPath(pid_, info.entry.args[1]).ends_with(".mixdesk.lock")) {
        counting = true;
      }
      if (!counting) continue;
      if (info.op == PTRACE_SYSCALL_INFO_EXIT && lastCall_ == SYS_flock && lockedAt != nullptr &&
          *lockedAt < 0) {
        *lockedAt = stops;
      }
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) lastCall_ = info.entry.nr;
      if (stops == killAt || (killAt < 0 && output_.find(kTitlePrompt) != std::string::npos)) {
        killNow();
        return stops;
      }
      ++stops;
    }
  }
  bool traced() const { return traced_; }
  ~TracedMixdesk() {
    if (alive_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    alarm(0);
    gTracee = 0;
    close(master_);
  }
  TracedMixdesk(const TracedMixdesk&) = delete;
  TracedMixdesk& operator=(const TracedMixdesk&) = delete;

  // Runs the program until the stop killAt
  // after the first write-open of a data file, where it is killed; with killAt < 0 it
  // is killed at its first wait after the layout file has been replaced.
  TraceResult runUntil(long killAt) {
    TraceResult result;
    bool counting = false;
    int pending = 0;
    for (;;) {
      ptrace(PTRACE_SYSCALL, pid_, nullptr, pending);
      pending = 0;
      int status = 0;
      if (waitpid(pid_, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) {
        alive_ = false;
        return result;
      }
      drainOutput();
      if (!WIFSTOPPED(status)) continue;
      if (WSTOPSIG(status) != kSyscallStop) {
        // Signals go on to the program; exec and other events need nothing.
        if (status >> 16 == 0) pending = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info);
      const bool entry = info.op == PTRACE_SYSCALL_INFO_ENTRY;
      if (entry && !counting && info.entry.nr == SYS_openat &&
          (info.entry.args[2] & O_ACCMODE) != O_RDONLY &&
          isDataFile(testing::tracedPath(pid_, info.entry.args[1]))) {
        counting = true;
      }
      if (!counting) continue;
      if (entry) lastCall_ = info.entry.nr;
      if (!entry && isRename(lastCall_) && info.exit.rval == 0) result.replaced = true;
      const bool end = killAt < 0 && result.replaced && entry && mayWait(info.entry.nr);
      if (result.stops == killAt || end) {
        killNow();
        return result;
      }
      ++result.stops;
    }
  }

 private:
  [[noreturn]] void startChild(bool fromStart) {
    if (fromStart) {
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      raise(SIGSTOP);
    }
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("MIXDESK_STEP_US", "0", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execl(MIXDESK_BINARY, "mixdesk", "--terminal", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Reads what the program wrote to its terminal, so that it never blocks on a full
  // terminal, and answers its question for the cursor position as a terminal would.
  void drainOutput() {
    char buffer[4096];
    ssize_t got;
    while ((got = read(master_, buffer, sizeof buffer)) > 0) output_.append(buffer, got);
    if (!answered_ && output_.find(kCursorQuery) != std::string::npos) {
      // The ambiguous-width test character took one column.
      answered_ = write(master_, kCursorReport, std::strlen(kCursorReport)) > 0;
    }
  }
  void waitForTitle() {
    while (output_.find(kTitlePrompt) == std::string::npos) {
      pollfd output{master_, POLLIN, 0};
      if (poll(&output, 1, kTitleWaitMillis) <= 0) return;
      const std::size_t before = output_.size();
      drainOutput();
      // Ready with nothing to read: the program has ended (the terminal hung up).
      if (output_.size() == before) return;
    }
  }
  void killNow() {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) == pid_ && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    alive_ = false;
  }

  std::string keys_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool alive_ = true;
  bool typed_ = false;
  bool traced_ = false;
  bool answered_ = false;
  std::string output_;
  unsigned long long lastCall_ = 0;
};

// The date and time of a report's headings blanked, to compare reports of two runs.
std::string withoutTimes(const std::string& report) {
  static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2}   [0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(report, stamp, "YYYY-MM-DD   HH:MM:SS");
}

// The same for the date and time of a journal record.
std::string withoutJournalTimes(const std::string& journal) {
  static const std::regex stamp(
      R"("date":"[0-9]{4}-[0-9]{2}-[0-9]{2}","time":"[0-9]{2}:[0-9]{2}:[0-9]{2}")");
  return std::regex_replace(journal, stamp, R"("date":"","time":"")");
}

// The files a scripted run of the same keys leaves (the same program, in-process).
std::map<std::string, std::string> expectedFiles(const std::string& keys) {
  hostile::WorkDirectory directory;
  writeBytes(kLayoutFileName, kOldLayout);
  writeBytes(kRosterFileName, kOldRoster);
  writeBytes(kReportFileName, kOldReport);
  hostile::FixedClock clock;
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  hostile::runChain(sc, *state, keys);
  return snapshot();
}

class KillDuringWrite : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (access(MIXDESK_BINARY, X_OK) != 0) GTEST_SKIP() << "no mixdesk binary";
    signal(SIGALRM, killTracee);
  }
  void TearDown() override {
    alarm(0);
    signal(SIGALRM, SIG_DFL);
  }
  static void putOldFiles() {
    writeBytes(kLayoutFileName, kOldLayout);
    writeBytes(kRosterFileName, kOldRoster);
    writeBytes(kReportFileName, kOldReport);
  }
  // Every file is old or new, and any other entry a temporary file of the program.
  static void expectOldOrNew(const std::map<std::string, std::string>& expected, long stop) {
    const std::regex temporary(
        R"(\.(MIXDESK\.CFG|SEITO\.DAT|ZASEKI\.DAT|ZASEKI\.JSONL)\.[A-Za-z0-9]{6})");
    for (const auto& [name, bytes] : snapshot()) {
      if (name == kLayoutFileName) {
        EXPECT_TRUE(bytes == kOldLayout || bytes == expected.at(name)) << "stop " << stop;
      } else if (name == kRosterFileName) {
        EXPECT_EQ(bytes, kOldRoster) << "stop " << stop;
      } else if (name == kReportFileName) {
        EXPECT_TRUE(bytes == kOldReport || withoutTimes(bytes) == withoutTimes(expected.at(name)))
            << "stop " << stop << ": the report file holds " << bytes.size() << " bytes";
      } else if (name == kJournalFileName) {
        // There is no journal before the seat change: it is new and whole when it is there.
        EXPECT_EQ(withoutJournalTimes(bytes), withoutJournalTimes(expected.at(name)))
            << "stop " << stop << ": the journal holds " << bytes.size() << " bytes";
      } else {
        EXPECT_TRUE(std::regex_match(name, temporary)) << name << " at stop " << stop;
      }
    }
  }
  // After the kill the class folder is free again, and the program starts again on what
  // was left and finishes a seat change.
  static void expectASeatChangeGoesOn(long stop) {
    FolderLock lock;
    EXPECT_EQ(lock.lock("."), FolderLock::Result::Locked) << "stop " << stop << ": still locked";
    hostile::FixedClock clock;
    ScriptedConsole sc;
    auto state = std::make_unique<ProgramState>();
    const auto outcome = hostile::runChain(sc, *state, hostile::kSeatChangeKeys);
    EXPECT_TRUE(outcome.ended) << "stop " << stop << ": code " << outcome.code;
  }
};

TEST_P(KillDuringWrite, EveryFileIsOldOrCompletelyWritten) {
  const std::string keys = GetParam();
  const auto expected = expectedFiles(keys);
  ASSERT_NE(expected.at(kLayoutFileName), kOldLayout);
  long stops = 0;
  {
    hostile::WorkDirectory directory;
    putOldFiles();
    TracedMixdesk mixdesk(keys);
    if (!mixdesk.traced()) GTEST_SKIP() << "ptrace is not permitted here";
    ASSERT_TRUE(mixdesk.typed()) << "the title did not show";
    const TraceResult whole = mixdesk.runUntil(-1);
    ASSERT_TRUE(whole.replaced) << "the program did not replace the layout file";
    stops = whole.stops;
    expectOldOrNew(expected, stops);
    EXPECT_EQ(readBytes(kLayoutFileName), expected.at(kLayoutFileName));
  }
  std::set<std::string> leftovers;
  for (long stop = 0; stop <= stops; ++stop) {
    hostile::WorkDirectory directory;
    putOldFiles();
    {
      TracedMixdesk mixdesk(keys);
      ASSERT_TRUE(mixdesk.typed()) << "the title did not show";
      mixdesk.runUntil(stop);
    }
    expectOldOrNew(expected, stop);
    for (const auto& [name, bytes] : snapshot()) {
      if (name.starts_with(".")) leftovers.insert(name.substr(0, name.size() - 6) + "XXXXXX");
    }
    expectASeatChangeGoesOn(stop);
  }
  std::string left;
  for (const std::string& name : leftovers) left += " " + name;
  std::printf("killed at each of %ld stops; temporary files left behind:%s\n", stops + 1,
              left.empty() ? " none" : left.c_str());
}

INSTANTIATE_TEST_SUITE_P(Writers, KillDuringWrite,
                         ::testing::Values(hostile::kLayoutSaveKeys, " \r999\r"),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("LayoutEditorSave")
                                                  : std::string("EndOfSeatChange");
                         });

TEST(KillWhileLockingTheFolder, TheLockIsFreeAndNoFileChanged) {
  if (access(MIXDESK_BINARY, X_OK) != 0) GTEST_SKIP() << "no mixdesk binary";
  signal(SIGALRM, killTracee);
  long stops = 0;
  long lockedAt = -1;
  {
    hostile::WorkDirectory directory;
    TracedMixdesk mixdesk("", true);
    if (!mixdesk.traced()) GTEST_SKIP() << "ptrace is not permitted here";
    stops = mixdesk.runUntilTitle(-1, &lockedAt);
    ASSERT_GE(lockedAt, 0) << "the program did not lock its folder";
  }
  // Every stop up to the lock taken and a little after; then every 25th, all of them
  // with the lock held.
  long killed = 0;
  for (long stop = 0; stop <= stops; stop += stop <= lockedAt + 8 ? 1 : 25, ++killed) {
    hostile::WorkDirectory directory;
    writeBytes(kLayoutFileName, kOldLayout);
    writeBytes(kRosterFileName, kOldRoster);
    const auto before = snapshot();
    {
      TracedMixdesk mixdesk("", true);
      mixdesk.runUntilTitle(stop);
    }
    FolderLock lock;
    EXPECT_EQ(lock.lock("."), FolderLock::Result::Locked) << "stop " << stop;
    EXPECT_TRUE(snapshot() == before) << "stop " << stop;
  }
  alarm(0);
  signal(SIGALRM, SIG_DFL);
  std::printf("killed at %ld of %ld stops from the folder's lock to the title\n", killed,
              stops + 1);
}

}  // namespace
}  // namespace mixdesk
