// Known answers: the file names and contents are this test's own.
#include "chart/chart_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "chart/chart_model.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

std::vector<std::string> entries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ChartFile, WritesWholeAndReplacesOnlyWhenAsked) {
  WorkDirectory work;
  const mode_t mask = umask(027);
  writeWholeFile("chart.pdf", "first", false);
  umask(mask);
  EXPECT_EQ(readBytes("chart.pdf"), "first");
  struct stat status;
  ASSERT_EQ(stat("chart.pdf", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);  // as the umask says, not the temporary's 0600
  EXPECT_THROW(writeWholeFile("chart.pdf", "second", false), ChartError);
  EXPECT_EQ(readBytes("chart.pdf"), "first");
  writeWholeFile("chart.pdf", "second", true);
  EXPECT_EQ(readBytes("chart.pdf"), "second");
  EXPECT_EQ(entries(), std::vector<std::string>{"chart.pdf"});
}

TEST(ChartFile, FailureLeavesNothingBehind) {
  WorkDirectory work;
  std::filesystem::create_directory("taken");
  // A dangling link is a name taken too.
  std::filesystem::create_symlink("nowhere", "link.pdf");
  const char* cases[] = {"taken", "link.pdf", "missing/chart.pdf"};
  for (const char* path : cases) {
    EXPECT_THROW(writeWholeFile(path, "bytes", false), ChartError) << path;
  }
  // Replacing cannot put a file where a directory is.
  try {
    writeWholeFile("taken", "bytes", true);
    ADD_FAILURE() << "a directory replaced";
  } catch (const ChartError& error) {
    EXPECT_STREQ(error.what(), "cannot write taken: Is a directory");
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.pdf", "taken"}));
  EXPECT_TRUE(std::filesystem::is_empty("taken"));
}

}  // namespace
}  // namespace mixdesk
