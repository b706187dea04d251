#include "services/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace mixdesk {
namespace {

// A pipe takes what fits and makes the writer go on: 200 000 bytes are more than its
// 64 KiB buffer, read on the other side while the writer waits.
TEST(WriteAll, WritesEveryByteThroughShortWrites) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes(200'000, 'x');
  std::string got;
  const pid_t reader = fork();
  if (reader == 0) {
    close(ends[1]);
    char buffer[4096];
    std::size_t total = 0;
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) total += n;
    _exit(total == 200'000 ? 0 : 1);
  }
  close(ends[0]);
  EXPECT_TRUE(writeAll(ends[1], bytes));
  close(ends[1]);
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WriteAll, FullDeviceAndClosedDescriptorFailWithTheirErrno) {
  const int full = open("/dev/full", O_WRONLY);
  if (full >= 0) {
    EXPECT_FALSE(writeAll(full, "abc"));
    EXPECT_EQ(errno, ENOSPC);
    close(full);
  }
  EXPECT_FALSE(writeAll(-1, "abc"));
  EXPECT_EQ(errno, EBADF);
  EXPECT_TRUE(writeAll(-1, ""));  // nothing to write: nothing is tried
}

}  // namespace
}  // namespace mixdesk
