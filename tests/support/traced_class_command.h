// A companion command run traced on a class folder of its own, for the tests that stop
// its runs at system calls (a write made to fail, a signal sent): the class's files, a
// case of a command, the folders and environment of the runs, and the judgement of what a
// stopped run leaves (every file as it was or whole, nothing left in the temporary
// folder).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/class_files.h"
#include "support/traced_command.h"
#include "support/work_directory.h"

namespace mixdesk::testing {

// The chart's journal of two seat changes and the roster of the end-to-end cases.
inline const std::string kTracedJournalFixture =
    MIXDESK_SOURCE_DIR "/tests/fixtures/chart_fixture.jsonl";
inline const std::string kTracedRosterFixture = MIXDESK_SOURCE_DIR "/tests/fixtures/e2e_seito.dat";

// A class folder with a journal, a roster and a layout (counter 5).
inline void putTracedClass() {
  writeBytes("ZASEKI.JSONL", readBytes(kTracedJournalFixture));
  writeBytes("SEITO.DAT", readBytes(kTracedRosterFixture));
  writeBytes("MIXDESK.CFG", layoutFileBytes(5));
}

struct TracedCommandCase {
  const char* what;  // the test's name
  std::vector<std::string> arguments;
  std::function<void()> prepare;  // the class folder, once
  bool terminal = false;          // run in a pseudo-terminal
};

// The commands that write into the class folder, each on the class of putTracedClass:
// roster import --replace (SEITO.BAK, then SEITO.DAT), roster export and chart over an
// old file with --force, and seat swap (a report and a journal line appended).
inline std::vector<TracedCommandCase> tracedWritingCommands() {
  return {
      {"roster_import",
       {"roster", "import", "list.csv", "--replace"},
       [] {
         putTracedClass();
         writeBytes("list.csv", "Aoki Ichiro\nIshida Hanako\nUeno Kenta\n");
       }},
      {"roster_export",
       {"roster", "export", "--force", "class.csv"},
       [] {
         putTracedClass();
         writeBytes("class.csv", "old");
       }},
      {"chart",
       {"chart", "--force", "-o", "chart.txt"},
       [] {
         putTracedClass();
         writeBytes("chart.txt", "old");
       }},
      {"seat_swap", {"seat", "swap", "1", "2", "--reason", "eyes"}, putTracedClass},
  };
}

// A work directory holding tmp/ (the runs' TMPDIR) and class/ (the current folder while
// the object lives), both named by their canonical paths, as a traced call names them.
class TracedClassFolder {
 public:
  // Makes both folders, enters the class folder and prepares it; a test calls it under
  // ASSERT_NO_FATAL_FAILURE.
  void enter(const TracedCommandCase& c) {
    ASSERT_EQ(mkdir("tmp", 0700), 0);
    ASSERT_EQ(mkdir("class", 0755), 0);
    tmp_ = std::filesystem::canonical(work_.path() / "tmp").string();
    folder_ = std::filesystem::canonical(work_.path() / "class").string();
    std::filesystem::current_path(folder_);
    c.prepare();
  }

  // The command's run: the C.UTF-8 locale, this TMPDIR and cache, no display (the
  // window is never opened), leaks not looked for in a run that is stopped; and more.
  TraceRequest request(const TracedCommandCase& c,
                       const std::vector<std::string>& moreEnvironment = {}) const {
    TraceRequest request;
    request.arguments = c.arguments;
    request.terminal = c.terminal;
    request.environment = {"LANG=C.UTF-8",
                           "LC_ALL=C.UTF-8",
                           "TMPDIR=" + tmp_,
                           "XDG_CACHE_HOME=" + cache().string(),
                           "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
                           "DISPLAY=",
                           "WAYLAND_DISPLAY="};
    request.environment.insert(request.environment.end(), moreEnvironment.begin(),
                               moreEnvironment.end());
    return request;
  }

  const std::string& tmp() const { return tmp_; }
  const std::string& folder() const { return folder_; }
  std::filesystem::path cache() const { return work_.path() / "cache"; }

 private:
  WorkDirectory work_;
  std::string tmp_;
  std::string folder_;
};

// Whether a file of the class folder before the run may be missing after a stopped run:
// never, or when the whole run left it out too (a file the command removes).
enum class GoneFiles { Never, AsTheWholeRunLeftThem };

// What a stopped run left: every file of the class folder as it was before the run
// (`before`) or as the whole run left it (`after`), none of `before` gone, and nothing in
// the temporary folder.
inline void expectOldOrWholeAndNothingLeft(const Files& before, const Files& after,
                                           const std::string& tmp, GoneFiles gone) {
  const Files now = filesIn(".");
  for (const auto& [name, bytes] : now) {
    const auto old = before.find(name);
    const auto full = after.find(name);
    EXPECT_TRUE(oldOrWhole(bytes, old == before.end() ? nullptr : &old->second,
                           full == after.end() ? nullptr : &full->second))
        << name << " is neither old nor whole";
  }
  for (const auto& [name, bytes] : before) {
    EXPECT_TRUE(now.contains(name) ||
                (gone == GoneFiles::AsTheWholeRunLeftThem && !after.contains(name)))
        << name << " is gone";
  }
  EXPECT_TRUE(filesIn(tmp).empty()) << "left in TMPDIR: " << filesIn(tmp).begin()->first;
}

}  // namespace mixdesk::testing
