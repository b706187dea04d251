// SIGTERM ends every companion command at any point: the real mixdesk runs each command,
// traced from its start, and gets SIGTERM at system call stops spread over the command's
// own work (from its first look at the class folder to its end, or to the key wait of
// `show`), then runs on untraced. It must end by the signal (status 143), within the
// hang guard; every file of the folder is then as it was or whole, nothing is left
// beside them or in the temporary folder (verify's folder included), and the terminal
// `show` draws on is given back in the modes it had. The verify case replays a seat
// change drawn under seating rules, so the signal also falls inside the rules' draws.
//
// Known answers: none stored: each file is compared with itself before the run and with
// what the whole run wrote; 143 is 128 + SIGTERM.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/ruled_seat_change.h"
#include "support/traced_class_command.h"
#include "support/traced_command.h"

namespace mixdesk {
namespace {

using testing::Files;
using testing::filesIn;
using testing::GoneFiles;
using testing::putFiles;
using testing::putTracedClass;
using testing::StopAction;
using testing::SyscallStop;
using testing::TracedClassFolder;
using testing::TracedCommandCase;
using testing::TracedEnd;
using testing::TraceRequest;
using testing::writeBytes;

constexpr long kMostPoints = 80;

// A path of the class folder (relative) in a system call: the command's own work begins.
bool looksAtTheFolder(const SyscallStop& stop) {
  if (!stop.entry) return false;
  int argument = -1;
  switch (stop.nr) {
    case SYS_openat:
    case SYS_newfstatat:
    case SYS_statx:
    case SYS_faccessat:
    case SYS_faccessat2:
    case SYS_mkdirat:
    case SYS_readlinkat:
      argument = 1;
      break;
    case SYS_open:
    case SYS_stat:
    case SYS_lstat:
    case SYS_access:
    case SYS_chdir:
      argument = 0;
      break;
    default:
      return false;
  }
  const std::string path = testing::tracedPath(stop.pid, stop.args[argument]);
  return !path.empty() && !path.starts_with("/");
}

std::vector<TracedCommandCase> commandCases() {
  std::vector<TracedCommandCase> cases = testing::tracedWritingCommands();
  const std::vector<TracedCommandCase> more = {
      {"roster_show", {"roster", "show"}, putTracedClass},
      {"rules",
       {"rules"},
       [] {
         putTracedClass();
         writeBytes("MIXDESK.RULES", "[move]\nneighbours = true\n");
       }},
      {"rules_check",
       {"rules", "check"},
       [] {
         putTracedClass();
         writeBytes("MIXDESK.RULES", "[move]\n[[apart]]\nstudents = [1, 2]\ndistance = 2\n");
       }},
      {"history", {"history"}, putTracedClass},
      {"history_n", {"history", "-1"}, putTracedClass},
      {"verify_rules_draw", {"verify"}, testing::putSeatChangeUnderRules},
      {"void", {"void", "-1", "--reason", "again"}, putTracedClass},
      {"show", {"show", "--terminal"}, putTracedClass, true},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

class EndSignalDuringCommand : public ::testing::TestWithParam<int> {};

TEST_P(EndSignalDuringCommand, EndsByTheSignalWithFilesOldOrWholeAndNothingLeft) {
  const TracedCommandCase c = commandCases()[static_cast<std::size_t>(GetParam())];
  TracedClassFolder work;
  ASSERT_NO_FATAL_FAILURE(work.enter(c));
  const Files before = filesIn(".");
  const TraceRequest request = work.request(c, {"TERM=xterm-256color", "MIXDESK_STEP_US=0"});
  const std::string& tmp = work.tmp();

  // The whole run: its stops from the command's first look at the folder, and the files
  // it leaves. `show` waits for a key at its end: the wait is its last stop, and the
  // signal there ends it.
  long stops = 0;
  bool counting = false;
  bool exiting = false;
  const TracedEnd whole = runTraced(request, [&](const SyscallStop& stop) {
    counting = counting || looksAtTheFolder(stop);
    // A signal that comes with the exit itself is too late to be heard.
    exiting = exiting || (stop.entry && (stop.nr == SYS_exit_group || stop.nr == SYS_exit));
    if (!counting || exiting) return StopAction::Go;
    if (testing::waitsForAKey(stop)) return StopAction::Signal;
    ++stops;
    return StopAction::Go;
  });
  ASSERT_FALSE(whole.hung);
  ASSERT_GT(stops, 0);
  const Files after = filesIn(".");
  EXPECT_TRUE(filesIn(tmp).empty());
  if (c.terminal) {
    EXPECT_EQ(whole.shellStatus(), 128 + SIGTERM);
  }

  // Every stop, or as many spread evenly, the first and the last (the key wait) included.
  const long last = c.terminal ? stops : stops - 1;
  const long stride = std::max(1L, stops / kMostPoints);
  std::vector<long> points;
  for (long at = 0; at < last; at += stride) points.push_back(at);
  points.push_back(last);
  std::printf("%s: %ld stops, a signal at %zu of them\n", c.what, stops, points.size());
  for (const long at : points) {
    putFiles(before);
    // Each run starts as the first did: no journal count kept in the cache from before,
    // which would spare the run some of its stops.
    std::filesystem::remove_all(work.cache());
    long seen = 0;
    bool sent = false;
    counting = false;
    exiting = false;
    const TracedEnd end = runTraced(request, [&](const SyscallStop& stop) {
      counting = counting || looksAtTheFolder(stop);
      // A run that makes more calls than the whole run did may reach its exit before the
      // stop: a signal there is too late to be heard, so none is sent.
      exiting = exiting || (stop.entry && (stop.nr == SYS_exit_group || stop.nr == SYS_exit));
      if (!counting || exiting) return StopAction::Go;
      if (seen++ == at || testing::waitsForAKey(stop)) {
        sent = true;
        return StopAction::Signal;
      }
      return StopAction::Go;
    });
    SCOPED_TRACE(std::string(c.what) + ": signal at stop " + std::to_string(at) + " of " +
                 std::to_string(stops));
    ASSERT_FALSE(end.hung) << "still running after the signal";
    // A run on a loaded machine may make fewer or more system calls than the whole run
    // did (a retried call): it ended before the stop, and no signal was sent to judge.
    if (!sent) continue;
    EXPECT_EQ(end.shellStatus(), 128 + SIGTERM) << end.err;
    testing::expectOldOrWholeAndNothingLeft(before, after, tmp, GoneFiles::AsTheWholeRunLeftThem);
    if (c.terminal) {
      EXPECT_EQ(end.after.c_lflag, end.before.c_lflag) << "the terminal's modes";
      EXPECT_EQ(end.after.c_iflag, end.before.c_iflag);
      EXPECT_EQ(end.after.c_oflag, end.before.c_oflag);
      // A screen or a hidden cursor taken is given back.
      for (const auto& [taken, given] :
           {std::pair{"\x1B[?1049h", "\x1B[?1049l"}, std::pair{"\x1B[?25l", "\x1B[?25h"}}) {
        const auto last = end.shown.rfind(taken);
        EXPECT_TRUE(last == std::string::npos || end.shown.find(given, last) != std::string::npos)
            << "not given back: " << given + 1;
      }
    }
    if (::testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, EndSignalDuringCommand,
                         ::testing::Range(0, static_cast<int>(commandCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(commandCases()[info.param].what);
                         });

}  // namespace
}  // namespace mixdesk
