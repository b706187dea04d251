// The practice run (`mixdesk --practice`): the class folder's files copied into a fresh
// temporary folder which the program works in, with a counter taken at random, so that
// nothing of the class folder changes and a practice never shows the real draw. The copy
// is removed when the object goes, which every end of the program reaches (a signal
// unwinds to it too).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace mixdesk {

class TemporaryFolder;

class PracticeFolder {
 public:
  // Copies the class folder's files of the current directory (layout, roster, report,
  // journal, rules) into a new private folder under TMPDIR and makes it the current
  // directory (a copy a killed practice left is removed then); throws std::system_error
  // when it cannot.
  // random gives numbers for the counter (the system's random source when empty).
  explicit PracticeFolder(const std::function<unsigned()>& random = {});
  ~PracticeFolder();
  PracticeFolder(const PracticeFolder&) = delete;
  PracticeFolder& operator=(const PracticeFolder&) = delete;
  const std::string& path() const;

 private:
  std::unique_ptr<TemporaryFolder> folder_;
};

// The counter of a practice: a whole number 1..32766 whose two draws (the front lottery
// seeded from the counter, the general one from the counter + 1) share no seed with the
// folder's next seat change: neither the folder's counter nor one next to it. A folder
// counter of 0 (no layout saved) stays 0, as the seat change then draws nothing.
float practiceCounter(float folderCounter, const std::function<unsigned()>& random);

}  // namespace mixdesk
