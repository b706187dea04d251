// Helpers for the end-to-end cases of hostile files and failing writes: the files of a
// work directory byte for byte, the files the program writes, the chain of screens run
// from the title on scripted keys as main runs it, and a fixed clock.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/screen_chain.h"
#include "flow/program_state.h"
#include "flow/screen.h"
#include "frontends/scripted_front_end.h"
#include "services/clock.h"
#include "services/fatal.h"
#include "support/class_files.h"
#include "support/fixed_clock.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk::hostile {

namespace fs = std::filesystem;
using testing::kCannotDropPrivileges;
using testing::readBytes;
using testing::runAsNobody;
using testing::utf8;
using testing::WorkDirectory;
using testing::writeBytes;

// Keys of a whole seat change from the title: Space, no front requester, 999 for the
// reveal of everybody, Space at the ending.
inline const std::string kSeatChangeKeys = " \r999\r ";
// Keys of the layout editor from the title: close seat 0, end the input, save.
inline const std::string kLayoutSaveKeys = "o10\r-1\rY";
// Keys of the roster entry from the title: one student, confirmed, saved.
inline const std::string kRosterSaveKeys = "o21\rNEW\rN\rY ";

// Every entry of the directory with its bytes; a directory shows as "<directory>".
inline std::map<std::string, std::string> snapshot(const fs::path& directory = ".") {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // The folder's lock file, which a killed run leaves, holds nothing of the class.
    if (name == ".mixdesk.lock") continue;
    files[name] = entry.is_directory() ? "<directory>" : readBytes(entry.path());
  }
  return files;
}

// The layout file with the given seats closed, the counter as written.
inline std::string layoutText(const std::string& counter, const std::set<int>& closed = {}) {
  return testing::layoutFileBytes(counter, closed);
}

// A roster file of n students "Full k" / "Dk".
inline std::string rosterText(int students) {
  return testing::rosterFileBytes(testing::numberedClass(students, "Full ", "D"));
}

// How a run of the chain of screens ended.
struct Outcome {
  int code = 0;                 // the fatal error's code; 0 when there was none
  Screen last = Screen::Title;  // the screen that was running at the end
  bool ended = false;           // the chain reached its end
  bool operator==(const Outcome&) const = default;
};

// Runs the screens from the title on the keys until the end, a fatal error (whose
// report is then shown on the console) or the end of the keys.
inline Outcome runChain(ScriptedConsole& sc, ProgramState& state, const std::string& keys) {
  sc.frontEnd.type(keys);
  Outcome outcome;
  try {
    runScreens(sc.console, state, [&outcome](Screen screen) { outcome.last = screen; });
    outcome.ended = true;
  } catch (const FatalError& error) {
    outcome.code = error.code();
    try {
      sc.console.showFatalReport(error);
    } catch (const ScriptEnded&) {
    }
  } catch (const ScriptEnded&) {
  }
  return outcome;
}

// A clock that always reads the same moment, so that reports are the same every run.
class FixedClock : public testing::FixedClock {
 public:
  FixedClock() : testing::FixedClock(ClockReading{2024, 4, 8, 10, 15, 42, 0}) {}
};

}  // namespace mixdesk::hostile
