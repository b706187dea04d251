// Failed writes of the companion commands: the real mixdesk runs `roster import
// --replace` (SEITO.BAK, then SEITO.DAT), `roster export`, `chart`, `verify` (its
// temporary folder and the replay's files there) and `seat swap` (the report and the
// journal appended), traced, and one system call that writes is made to fail with an
// error a disk gives (a full disk, an I/O error, a read-only file system, no
// permission), at every such call in turn. Each time the command must say that it
// failed (status 1, a message on standard error), every file of the class folder must
// be as it was or whole, and nothing may be left beside them or in the temporary folder.
//
// Known answers: none stored: each file is compared with itself before the run and with
// what the whole run wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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

// The errors a write of each kind is made to fail with.
const std::vector<int> kOpenErrors = {ENOSPC, EROFS, EACCES};
const std::vector<int> kMakeFolderErrors = {ENOSPC, EROFS};
const std::vector<int> kWriteErrors = {ENOSPC, EIO};
const std::vector<int> kIoErrors = {EIO};
const std::vector<int> kModeErrors = {EPERM};

// The errors a system call may be made to fail with when it writes in one of the folders
// (empty when it writes nothing there).
std::vector<int> errorsOf(const SyscallStop& stop, const std::vector<std::string>& folders) {
  if (!stop.entry) return {};
  auto inFolders = [&folders](const std::string& path) {
    for (const std::string& folder : folders) {
      if (path.starts_with(folder + "/")) return true;
    }
    return false;
  };
  auto pathAt = [&](int dirArgument, int pathArgument) {
    const long long dirfd = dirArgument < 0 ? AT_FDCWD : static_cast<int>(stop.args[dirArgument]);
    return testing::tracedWholePath(stop.pid, dirfd,
                                    testing::tracedPath(stop.pid, stop.args[pathArgument]));
  };
  auto descriptor = [&] {
    return testing::tracedDescriptor(stop.pid, static_cast<long long>(stop.args[0]));
  };
  switch (stop.nr) {
    case SYS_openat:
      if ((stop.args[2] & (O_ACCMODE | O_CREAT)) == O_RDONLY) return {};
      return inFolders(pathAt(0, 1)) ? kOpenErrors : std::vector<int>{};
    case SYS_mkdir:
      return inFolders(pathAt(-1, 0)) ? kMakeFolderErrors : std::vector<int>{};
    case SYS_mkdirat:
      return inFolders(pathAt(0, 1)) ? kMakeFolderErrors : std::vector<int>{};
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
      return inFolders(descriptor()) ? kWriteErrors : std::vector<int>{};
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_ftruncate:
      return inFolders(descriptor() + "/") || inFolders(descriptor()) ? kIoErrors
                                                                      : std::vector<int>{};
    // The close that counts is that of a new file before it is put in place (a file the
    // door builds beside its name); an append is synced before its close.
    case SYS_close:
      return inFolders(descriptor()) &&
                     std::filesystem::path(descriptor()).filename().string().starts_with(".") &&
                     testing::tracedWritable(stop.pid, static_cast<long long>(stop.args[0]))
                 ? kIoErrors
                 : std::vector<int>{};
    case SYS_rename:
      return inFolders(pathAt(-1, 0)) ? kIoErrors : std::vector<int>{};
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_linkat:
      return inFolders(pathAt(0, 1)) ? kIoErrors : std::vector<int>{};
    // A failed fchown is taken for a file system without owners (the mode is still set).
    case SYS_fchmod:
      return inFolders(descriptor()) ? kModeErrors : std::vector<int>{};
    default:
      return {};
  }
}

std::vector<TracedCommandCase> commandCases() {
  std::vector<TracedCommandCase> cases = testing::tracedWritingCommands();
  cases.push_back({"verify", {"verify"}, testing::putSeatChangeUnderRules});
  return cases;
}

class WriteFaultDuringCommand : public ::testing::TestWithParam<int> {};

TEST_P(WriteFaultDuringCommand, SaysItFailedWithFilesOldOrWholeAndNothingLeft) {
  const TracedCommandCase c = commandCases()[static_cast<std::size_t>(GetParam())];
  TracedClassFolder work;
  ASSERT_NO_FATAL_FAILURE(work.enter(c));
  const Files before = filesIn(".");
  const TraceRequest request = work.request(c);
  const std::string& tmp = work.tmp();
  const std::vector<std::string> folders = {work.folder(), tmp};

  // The whole run: the writes it makes, in order, and what it leaves.
  std::vector<std::vector<int>> writes;
  std::vector<std::string> calls;  // the system call and what it names, for the messages
  const TracedEnd whole = runTraced(request, [&](const SyscallStop& stop) {
    if (std::vector<int> errors = errorsOf(stop, folders); !errors.empty()) {
      writes.push_back(std::move(errors));
      calls.push_back("system call " + std::to_string(stop.nr) + " on " +
                      testing::tracedDescriptor(stop.pid, static_cast<long long>(stop.args[0])));
    }
    return StopAction::Go;
  });
  ASSERT_FALSE(whole.hung);
  ASSERT_EQ(whole.shellStatus(), 0) << whole.err;
  ASSERT_FALSE(writes.empty());
  const Files after = filesIn(".");
  EXPECT_TRUE(filesIn(tmp).empty());
  std::printf("%s: %zu writes\n", c.what, writes.size());

  for (std::size_t at = 0; at < writes.size(); ++at) {
    for (const int error : writes[at]) {
      putFiles(before);
      std::size_t seen = 0;
      const TracedEnd end = runTraced(
          request,
          [&](const SyscallStop& stop) {
            if (errorsOf(stop, folders).empty()) return StopAction::Go;
            return seen++ == at ? StopAction::Fail : StopAction::Go;
          },
          error);
      SCOPED_TRACE(std::string(c.what) + ": write " + std::to_string(at) + " of " +
                   std::to_string(writes.size()) + " (" + calls[at] + ") failed with " +
                   std::strerror(error));
      ASSERT_FALSE(end.hung);
      EXPECT_EQ(end.shellStatus(), 1) << end.err;
      EXPECT_TRUE(end.err.starts_with("mixdesk ")) << end.err;
      testing::expectOldOrWholeAndNothingLeft(before, after, tmp, GoneFiles::Never);
      if (::testing::Test::HasFailure()) {
        std::printf("%s\n", end.err.c_str());
        return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, WriteFaultDuringCommand,
                         ::testing::Range(0, static_cast<int>(commandCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(commandCases()[info.param].what);
                         });

}  // namespace
}  // namespace mixdesk
