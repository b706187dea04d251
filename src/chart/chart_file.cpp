#include "chart/chart_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "chart/chart_model.h"
#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {
namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a new file gets from the user's umask.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Moves the finished file into place unless something has the name already; where the
// file system cannot say so in one step, a hard link does, and where it has none either
// the name is looked at just before the rename.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (fileExists(to)) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

void syncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Holds back the signals that end a program from a terminal or a desktop while it lives,
// so that none of them can leave the temporary file behind; they arrive afterwards.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

bool fileExists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

void writeWholeFile(const std::string& path, std::string_view bytes, bool replace) {
  const std::string directory = directoryOf(path);
  std::string temporary = directory + "/." + baseName(path) + ".XXXXXX";
  const HeldSignals held;
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  auto fail = [&](int error) {
    throw ChartError(formatMessage(tr("cannot write %s: %s"), path.c_str(), std::strerror(error)));
  };
  if (fd < 0) fail(errno);
  bool written = fchmod(fd, newFileMode()) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && written) written = false, error = errno;
  if (written) {
    written =
        replace ? rename(temporary.c_str(), path.c_str()) == 0 : renameNoReplace(temporary, path);
    error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    if (error == EEXIST && !replace) {
      throw ChartError(
          formatMessage(tr("%s exists already: give --force to replace it"), path.c_str()));
    }
    fail(error);
  }
  syncDirectory(directory);
}

}  // namespace mixdesk
