#include "classlist/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "services/write_all.h"

namespace mixdesk {

namespace {

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string failure(int error) {
  return std::strerror(error);
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   std::size_t limit) {
  const int fd = path == "-" ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = failure(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    reason = failure(EISDIR);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  while (bytes.size() <= limit) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit + 1 - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = failure(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& reason) {
  std::string target = path;
  // A symbolic link is replaced through the file it points to, so the link survives.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target = resolved;
      free(resolved);
    }
  }
  const std::string directory = directoryOf(target);
  const auto slash = target.rfind('/');
  std::string temporary = directory + "/." +
                          (slash == std::string::npos ? target : target.substr(slash + 1)) +
                          ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    reason = failure(errno);
    return false;
  }
  const mode_t mask = umask(0);
  umask(mask);
  bool done = fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && rename(temporary.c_str(), target.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    reason = failure(error);
    return false;
  }
  // The rename is made durable where the file system can sync a directory.
  const int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    fsync(directoryFd);
    close(directoryFd);
  }
  return true;
}

}  // namespace mixdesk
