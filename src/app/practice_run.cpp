#include "app/practice_run.h"

#include <cmath>
#include <memory>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "flow/program_state.h"
#include "layout/layout_file.h"
#include "services/class_folder.h"
#include "services/fatal.h"

namespace mixdesk {
namespace {

constexpr unsigned kLastCounter = 32766;
// The class folder's files the program reads or writes, copied when they are there.
constexpr const char* kCopied[] = {kLayoutFileName, kRosterFileName, kReportFileName,
                                   kJournalFileName, kRulesFileName};

unsigned systemRandom() {
  static std::random_device device;
  return device();
}

}  // namespace

float practiceCounter(float folderCounter, const std::function<unsigned()>& random) {
  if (folderCounter == 0) return 0;
  for (;;) {
    const float counter = static_cast<float>(1 + random() % kLastCounter);
    if (std::fabs(counter - folderCounter) > 1) return counter;
  }
}

PracticeFolder::PracticeFolder(const std::function<unsigned()>& random) {
  // The files are read through the class folder's door (regular files, trusted links,
  // bounded), then written into the practice folder, which becomes the current one.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : kCopied) {
    try {
      files.emplace_back(name, readWholeFile(name, 0));
    } catch (const std::system_error& error) {
      if (error.code() != std::errc::no_such_file_or_directory) throw;
    }
  }
  folder_ = std::make_unique<TemporaryFolder>("mixdesk-practice");
  for (const auto& [name, bytes] : files) replaceWholeFile(name, bytes);
  // The copy's layout file gets the practice counter; a layout file the program cannot
  // read is left as it is, for the program to refuse as always.
  if (entryExists(kLayoutFileName)) {
    try {
      auto state = std::make_unique<ProgramState>();
      readLayoutFile(*state);
      writeLayoutFile(practiceCounter(state->runCounter, random ? random : systemRandom),
                      state->layoutMap);
    } catch (const FatalError&) {
    }
  }
}

PracticeFolder::~PracticeFolder() = default;

const std::string& PracticeFolder::path() const {
  return folder_->path();
}

}  // namespace mixdesk
