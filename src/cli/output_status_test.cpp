// Known answers: the messages are the program's own English (cli/output_status.cpp),
// copied; the reason is glibc's words for ENOSPC, which /dev/full gives every write.
#include "cli/output_status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace mixdesk {
namespace {

// Output that cannot be written fails the command that made it, and says so: a full
// device found at the flush (its reason known), or at an earlier write that set the
// stream's error (reason lost); a failed command keeps its own status.
TEST(StatusAfterOutput, OutputNotWrittenFailsTheCommand) {
  struct Case {
    const char* name;
    const char* path;  // where the output goes
    bool unbuffered;   // writes go out at once, so the flush has nothing left
    int status;        // the command's own
    int expected;
    const char* said;  // the whole of standard error
  };
  const Case cases[] = {
      {"written", "/dev/null", false, 0, 0, ""},
      {"full at the flush", "/dev/full", false, 0, 1,
       "mixdesk: cannot write the output: No space left on device\n"},
      {"full at a write", "/dev/full", true, 0, 1, "mixdesk: cannot write the output\n"},
      {"failed already", "/dev/full", false, 2, 2,
       "mixdesk: cannot write the output: No space left on device\n"},
      {"nothing written", "/dev/full", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Before the stream is written to: the capture flushes every stream.
    testing::internal::CaptureStderr();
    std::FILE* out = std::fopen(c.path, "w");
    ASSERT_NE(out, nullptr) << c.path;
    if (c.unbuffered) std::setvbuf(out, nullptr, _IONBF, 0);
    if (std::string(c.name) != "nothing written") std::fputs("a table\n", out);
    const int status = statusAfterOutput(c.status, out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.name;
    EXPECT_EQ(status, c.expected) << c.name;
    std::fclose(out);
  }
}

}  // namespace
}  // namespace mixdesk
