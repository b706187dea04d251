// Known answers: the paths are those the test's links give; the messages the finder's
// English (cli/sibling_program.cpp), copied.
#include "cli/sibling_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/work_directory.h"

namespace mixdesk {
namespace {

namespace fs = std::filesystem;

TEST(SiblingProgram, StandsInTheFolderOfThisProgramsOwnFile) {
  testing::WorkDirectory work;
  fs::create_symlink("/opt/mixdesk/bin/mixdesk", "self");
  EXPECT_EQ(siblingProgram("mixdesk-chart", "self"), "/opt/mixdesk/bin/mixdesk-chart");
  EXPECT_EQ(siblingProgram("mixdesk-commands"),
            fs::read_symlink(kSelfLink).parent_path() / "mixdesk-commands");
}

// Without its own folder a program has no sibling: a bare name would be run from the
// current folder (execv does not search the PATH), and a relative link's target from
// wherever the program was started.
TEST(SiblingProgram, IsNoneWhenThisProgramsFolderCannotBeKnown) {
  testing::WorkDirectory work;
  fs::create_symlink("bin/mixdesk", "relative");
  std::ofstream("not-a-link") << "x";
  for (const char* link : {"missing", "relative", "not-a-link"}) {
    EXPECT_EQ(siblingProgram("mixdesk-commands", link), "") << link;
  }
}

// A program planted in the current folder under a sibling's name is never started when
// this program's own file cannot be read: the start fails with a message instead.
TEST(SiblingProgram, StartNeverRunsAProgramOfTheCurrentFolder) {
  testing::WorkDirectory work;
  std::ofstream("mixdesk-commands") << "#!/bin/sh\ntouch planted-ran\n";
  fs::permissions("mixdesk-commands", fs::perms::owner_all);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char name[] = "mixdesk-commands";
    char* argv[] = {name, nullptr};
    const std::string why = startSiblingProgram("mixdesk-commands", argv, "missing");
    _exit(why.find("cannot be known") != std::string::npos ? 3 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_FALSE(fs::exists("planted-ran"));
}

TEST(SiblingProgram, StartSaysWhichProgramCouldNotBeStarted) {
  testing::WorkDirectory work;
  fs::create_symlink(fs::current_path() / "mixdesk", "self");
  char name[] = "mixdesk-chart";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(startSiblingProgram("mixdesk-chart", argv, "self"),
            "cannot start " + (fs::current_path() / "mixdesk-chart").string() +
                ": No such file or directory");
}

}  // namespace
}  // namespace mixdesk
