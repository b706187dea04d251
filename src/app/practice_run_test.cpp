// The practice copy: the class folder's files copied, the counter replaced by one that
// shares no seed with the folder's next seat change, the copy gone at the end and the
// class folder as it was.
//
// Known answers: the files' bytes are those this test writes into the class folder; the
// copy's counter is compared with the folder's, not with a stored value.
#include "app/practice_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "flow/program_state.h"
#include "layout/layout_file.h"
#include "support/class_files.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

// Gives the numbers in turn (then the last again).
std::function<unsigned()> numbers(std::vector<unsigned> values) {
  auto at = std::make_shared<std::size_t>(0);
  return [values, at] { return values[std::min(values.size() - 1, (*at)++)]; };
}

TEST(PracticeCounter, NeverTheFolderCounterNorOneBesideIt) {
  // random() % 32766 + 1: 4 gives 5, 32765 gives 32766, 32766 gives 1.
  const struct {
    float folder;
    std::vector<unsigned> random;
    float practice;
  } cases[] = {
      {5, {4, 3, 5, 10}, 11},  // 5, 4 and 6 are passed over
      {5, {6}, 7},
      {1, {0, 1, 32765, 2}, 32766},  // 1 and 2 passed over; 32766 is no neighbour of 1
      {32766, {32765, 32764, 32766, 7}, 1},
      {2.5f, {1, 2, 3}, 4},  // a hand-edited counter: 2 and 3 are too near
      {0, {4}, 0},           // no layout saved: the seat change draws nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(practiceCounter(c.folder, numbers(c.random)), c.practice) << c.folder;
  }
  // Over many random counters, never a shared seed.
  std::function<unsigned()> random = [] { return static_cast<unsigned>(std::rand()); };
  for (float folder = 1; folder <= 32766; folder += 97) {
    const float practice = practiceCounter(folder, random);
    EXPECT_TRUE(practice != folder && practice != folder + 1 && practice + 1 != folder) << folder;
  }
}

TEST(PracticeFolder, WorksInACopyThatIsGoneAfterwards) {
  testing::WorkDirectory directory;
  const std::filesystem::path classFolder = std::filesystem::current_path();
  const std::string layout = testing::layoutFileBytes(5, {0, 6});
  testing::writeBytes("MIXDESK.CFG", layout);
  testing::writeBytes("SEITO.DAT", "1\r\n\"A\",\"B\"\r\n");
  testing::writeBytes("ZASEKI.JSONL", "{}\n");
  std::filesystem::create_directory("sub");
  std::string copyPath;
  {
    PracticeFolder copy(numbers({99}));
    copyPath = copy.path();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(copyPath));
    EXPECT_EQ(testing::readBytes("SEITO.DAT"), "1\r\n\"A\",\"B\"\r\n");
    EXPECT_EQ(testing::readBytes("ZASEKI.JSONL"), "{}\n");
    EXPECT_FALSE(std::filesystem::exists("sub"));
    auto state = std::make_unique<ProgramState>();
    readLayoutFile(*state);
    EXPECT_EQ(state->runCounter, 100);
    EXPECT_EQ(state->layoutMap[6], 6);
    EXPECT_EQ(state->layoutMap[7], -1);
    // What the program writes there stays there.
    testing::writeBytes("ZASEKI.DAT", "report");
  }
  EXPECT_EQ(std::filesystem::current_path(), classFolder);
  EXPECT_FALSE(std::filesystem::exists(copyPath));
  EXPECT_EQ(testing::readBytes("MIXDESK.CFG"), layout);
  EXPECT_FALSE(std::filesystem::exists("ZASEKI.DAT"));
}

}  // namespace
}  // namespace mixdesk
