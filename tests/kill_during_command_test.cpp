// SIGKILL at every system call of the companion commands' writes: the real mixdesk runs
// `roster import --replace` (SEITO.BAK, then SEITO.DAT), `roster export`, `chart` and
// `verify` (its temporary folder), traced from its start and killed at every system call
// stop from the first file it opens to write (or the first folder it makes) to its end.
// Each file is then as it was or whole, nothing but temporary files of the door's
// pattern is left beside them, and the next run of the command removes those (and
// verify's leftover folder).
//
// Known answers: none stored: each file is compared with itself before the run and with
// what the whole run wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/class_files.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

constexpr int kSyscallStop = SIGTRAP | 0x80;
constexpr long kMostKills = 250;
const std::string kJournalFixture = MIXDESK_SOURCE_DIR "/tests/fixtures/chart_fixture.jsonl";
const std::string kRosterFixture = MIXDESK_SOURCE_DIR "/tests/fixtures/e2e_seito.dat";

// Runs `mixdesk arguments` traced from its start (output thrown away), killed at the
// stop killAt counted from its first write-open or mkdir; with killAt < 0 it runs to its
// end. Gives the stops counted.
long runKilledAt(const std::vector<std::string>& arguments, long killAt) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    std::vector<char*> argv{const_cast<char*>("mixdesk")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(MIXDESK_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  long stops = 0;
  bool counting = false;
  int pending = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, pending);
    pending = 0;
    if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) return stops;
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != kSyscallStop) {
      if (status >> 16 == 0 && WSTOPSIG(status) != SIGSTOP) pending = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && !counting) {
      const auto nr = info.entry.nr;
      counting = (nr == SYS_openat && (info.entry.args[2] & (O_ACCMODE | O_CREAT)) != O_RDONLY) ||
                 nr == SYS_mkdir || nr == SYS_mkdirat;
    }
    if (!counting) continue;
    if (stops == killAt) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return stops;
    }
    ++stops;
  }
}

// The names in the folder but those given.
std::set<std::string> othersIn(const std::filesystem::path& folder,
                               const std::set<std::string>& known) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!known.contains(name)) names.insert(name);
  }
  return names;
}

bool isTemporaryOf(const std::string& name, const std::set<std::string>& files) {
  for (const std::string& file : files) {
    if (std::regex_match(name,
                         std::regex("\\." + std::regex_replace(file, std::regex("\\."), "\\.") +
                                    "\\.[A-Za-z0-9]{6}"))) {
      return true;
    }
  }
  return false;
}

struct Case {
  const char* what;
  std::vector<std::string> arguments;
  std::set<std::string> written;  // the files it writes
  std::function<void()> prepare;  // the class folder before each run
  std::function<bool(const std::string&, const std::string&)> oldOrWhole;  // name, bytes
};

std::vector<Case> commandCases() {
  const std::string oldRoster = readBytes(kRosterFixture);
  const std::string csv = "Aoki Ichiro\nIshida Hanako\nUeno Kenta\n";
  return {
      {"import",
       {"roster", "import", "list.csv", "--replace"},
       {"SEITO.DAT", "SEITO.BAK"},
       [oldRoster, csv] {
         writeBytes("SEITO.DAT", oldRoster);
         writeBytes("list.csv", csv);
       },
       {}},
      {"export",
       {"roster", "export", "--force", "class.csv"},
       {"class.csv"},
       [oldRoster] {
         writeBytes("SEITO.DAT", oldRoster);
         writeBytes("class.csv", "old");
       },
       {}},
      {"chart",
       {"chart", "--force", "-o", "chart.txt"},
       {"chart.txt"},
       [] {
         writeBytes("ZASEKI.JSONL", readBytes(kJournalFixture));
         writeBytes("chart.txt", "old");
       },
       {}},
      {"verify",
       {"verify"},
       {},
       [] { writeBytes("ZASEKI.JSONL", readBytes(kJournalFixture)); },
       {}},
  };
}

class KillDuringCommand : public ::testing::TestWithParam<int> {};

TEST_P(KillDuringCommand, EveryFileIsOldOrWholeAndLeftoversGoAtTheNextRun) {
  {
    const Case c = commandCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.what);
    WorkDirectory work;
    ASSERT_EQ(mkdir("tmp", 0700), 0);
    const std::string tmp = (work.path() / "tmp").string();
    setenv("TMPDIR", tmp.c_str(), 1);
    ASSERT_EQ(mkdir("class", 0755), 0);
    std::filesystem::current_path("class");
    c.prepare();
    std::set<std::string> known;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      known.insert(entry.path().filename().string());
    }
    std::map<std::string, std::string> before;
    for (const std::string& name : known) before[name] = readBytes(name);
    const long total = runKilledAt(c.arguments, -1);
    ASSERT_GT(total, 0);
    std::map<std::string, std::string> after;
    for (const std::string& name : c.written) after[name] = readBytes(name);
    for (const std::string& name : c.written) known.insert(name);
    EXPECT_TRUE(othersIn(".", known).empty());
    EXPECT_TRUE(othersIn(tmp, {}).empty());
    // Every stop of the writes; a run with many more (verify's replay) at as many stops
    // spread evenly over it, the first and the last included.
    const long stride = std::max(1L, total / kMostKills);
    std::printf("%s: %ld stops, every %ld\n", c.what, total, stride);
    for (long killAt = 0; killAt < total;
         killAt = killAt + stride < total || killAt == total - 1 ? killAt + stride : total - 1) {
      for (const std::string& name : c.written) std::filesystem::remove(name);
      for (const auto& [name, bytes] : before) writeBytes(name, bytes);
      runKilledAt(c.arguments, killAt);
      for (const std::string& name : c.written) {
        const std::string now = readBytes(name);
        const bool existed = before.contains(name);
        const bool old = existed ? now == before.at(name) : !std::filesystem::exists(name);
        EXPECT_TRUE(old || now == after.at(name))
            << name << " killed at " << killAt << " of " << total;
      }
      for (const std::string& other : othersIn(".", known)) {
        EXPECT_TRUE(isTemporaryOf(other, c.written)) << other << " killed at " << killAt;
      }
    }
    // The next whole run removes what the killed ones left.
    for (const auto& [name, bytes] : before) writeBytes(name, bytes);
    runKilledAt(c.arguments, -1);
    EXPECT_TRUE(othersIn(".", known).empty()) << ::testing::PrintToString(othersIn(".", known));
    EXPECT_TRUE(othersIn(tmp, {}).empty()) << ::testing::PrintToString(othersIn(tmp, {}));
    std::filesystem::current_path(work.path());
    unsetenv("TMPDIR");
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, KillDuringCommand, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(commandCases()[info.param].what);
                         });

}  // namespace
}  // namespace mixdesk
