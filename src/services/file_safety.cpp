#include "services/file_safety.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "services/fatal.h"
#include "services/sjis.h"

namespace mixdesk {

const char* const kNotRegularReason = "通常のファイルではありません";
const char* const kForeignLinkReason = "ほかのユーザーのシンボリックリンクです";
const char* const kTooLargeReason = "大きすぎます(16MiB まで)";

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
constexpr std::size_t kTemporarySuffixLength = 6;

bool isTrustedOwner(uid_t owner) {
  return owner == 0 || owner == geteuid();
}

bool isTemporaryName(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kTemporarySuffixLength || !entry.starts_with(prefix)) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    const bool alphanumeric =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

}  // namespace

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string fileLine(const std::string& name, const char* what) {
  std::string shown;
  if (!utf8ToSjis(name, shown)) shown = name;
  return "ファイル " + shown + " は" + what;
}

void refuseFile(const std::string& name, const char* reason) {
  fatalErrorWithDetail(kErrPathAccess, fileLine(name, reason));
}

std::string followTrustedLinksOrRefuse(const std::string& name, FileRefusal& refusal) {
  refusal = FileRefusal::None;
  std::string path = name;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (!isTrustedOwner(info.st_uid)) {
      refusal = FileRefusal::ForeignLink;
      return {};
    }
    if (links == kMaxLinks) {
      refusal = FileRefusal::NotRegular;
      return {};
    }
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) +
                             1);
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    // A link that changed while it was read is read again.
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) continue;
    std::string next(target.data(), static_cast<std::size_t>(length));
    // A relative link names a file in the link's own folder.
    path = next.starts_with("/") ? next : directoryOf(path) + "/" + next;
  }
}

std::string followTrustedLinks(const std::string& name) {
  FileRefusal refusal = FileRefusal::None;
  std::string path = followTrustedLinksOrRefuse(name, refusal);
  if (refusal == FileRefusal::ForeignLink) refuseFile(name, kForeignLinkReason);
  if (refusal != FileRefusal::None) refuseFile(name, kNotRegularReason);
  return path;
}

int openRegularFileOrRefuse(const std::string& path, int flags, struct stat& info,
                            FileRefusal& refusal, mode_t createMode) {
  refusal = FileRefusal::None;
  auto refuse = [&](FileRefusal why) {
    refusal = why;
    errno = 0;
    return -1;
  };
  // Whatever stands there is looked at before it is opened: opening a device can act.
  if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    if (!S_ISLNK(info.st_mode)) return refuse(FileRefusal::NotRegular);
  }
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, createMode);
  if (fd < 0) {
    // A link put in the file's place since it was looked at.
    if (errno == ELOOP) return refuse(FileRefusal::ForeignLink);
    return -1;
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const bool directory = S_ISDIR(info.st_mode);
    ::close(fd);
    if (directory) {
      errno = EISDIR;
      return -1;
    }
    return refuse(FileRefusal::NotRegular);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int openRegularFile(const std::string& path, int flags, const std::string& name, struct stat& info,
                    mode_t createMode) {
  FileRefusal refusal = FileRefusal::None;
  const int fd = openRegularFileOrRefuse(path, flags, info, refusal, createMode);
  if (refusal == FileRefusal::ForeignLink) refuseFile(name, kForeignLinkReason);
  if (refusal != FileRefusal::None) refuseFile(name, kNotRegularReason);
  return fd;
}

bool keepOwnerAndMode(int fd, const struct stat& old) {
  if (geteuid() == 0 && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // A file system without owners keeps its own; the bits are still set below.
  }
  return fchmod(fd, old.st_mode & 0777) == 0;
}

bool giveNewFile(int fd, const std::string& target, mode_t mode) {
  struct stat folder {};
  if (geteuid() == 0 && stat(directoryOf(target).c_str(), &folder) == 0 && folder.st_uid != 0 &&
      fchown(fd, folder.st_uid, folder.st_gid) != 0) {
    // A file system without owners keeps its own; the bits are still set below.
  }
  return fchmod(fd, mode & 0777) == 0;
}

std::string temporaryPatternFor(const std::string& target) {
  return directoryOf(target) + "/." + baseNameOf(target) + ".";
}

int createTemporaryBeside(const std::string& target, std::string& temporaryName) {
  std::string pattern = temporaryPatternFor(target) + std::string(kTemporarySuffixLength, 'X');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  temporaryName = pattern;
  flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

int renameWithoutReplacing(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
  struct stat existing {};
  if (lstat(to, &existing) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from, to);
#else
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

void removeStaleTemporaries(const std::string& target) {
  const std::string directory = directoryOf(target);
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "." + a string.
  std::string prefix = ".";
  prefix += baseNameOf(target);
  prefix += '.';
  DIR* folder = opendir(directory.c_str());
  if (folder == nullptr) return;
  const int folderFd = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    const std::string entryName = entry->d_name;
    if (!isTemporaryName(entryName, prefix)) continue;
    struct stat info {};
    if (fstatat(folderFd, entryName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
      continue;
    }
    const int fd =
        openat(folderFd, entryName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // A temporary file still being written is locked by its writer.
    if (fstat(fd, &opened) == 0 && opened.st_ino == info.st_ino && opened.st_dev == info.st_dev &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(folderFd, entryName.c_str(), 0);
    }
    ::close(fd);
  }
  closedir(folder);
}

FolderLock::~FolderLock() {
  release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), dirFd_(std::exchange(other.dirFd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    dirFd_ = std::exchange(other.dirFd_, -1);
  }
  return *this;
}

namespace {

bool isSameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

void FolderLock::release() {
  if (fd_ < 0) return;
  // Removed while still locked: a run that opened it meanwhile finds it gone once it
  // gets the lock, and makes a new one.
  struct stat held {};
  struct stat named {};
  if (fstat(fd_, &held) == 0 &&
      fstatat(dirFd_, kFolderLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      isSameFile(held, named)) {
    unlinkat(dirFd_, kFolderLockName, 0);
  }
  ::close(std::exchange(fd_, -1));
  ::close(std::exchange(dirFd_, -1));
}

namespace {

// The lock file may be the running user's; a run as root takes the folder owner's too.
bool isTrustedLockOwner(uid_t owner, const struct stat& folder) {
  return owner == geteuid() || (geteuid() == 0 && owner == folder.st_uid);
}

}  // namespace

FolderLock::Result FolderLock::lock(const std::string& folder) {
  release();
  // The file locked must still be the one the name gives: a run that let go removed it.
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    const Result result = lockOnce(folder);
    if (result != Result::Locked) return result;
    struct stat held {};
    struct stat named {};
    if (fstat(fd_, &held) == 0 &&
        fstatat(dirFd_, kFolderLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        isSameFile(held, named)) {
      return result;
    }
    ::close(std::exchange(fd_, -1));
    ::close(std::exchange(dirFd_, -1));
    if (attempt == kAttempts) {
      errno = EWOULDBLOCK;
      return Result::Busy;
    }
  }
}

FolderLock::Result FolderLock::lockOnce(const std::string& folder) {
  // The folder held by a descriptor: the run may change its working folder while it
  // holds the lock (a practice works in a copy), and lets go of this folder's file.
  const int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Result::Failed;
  const Result result = lockIn(dir);
  if (result != Result::Locked) {
    const int error = errno;
    ::close(dir);
    errno = error;
  }
  return result;
}

FolderLock::Result FolderLock::lockIn(int dir) {
  struct stat folderInfo {};
  if (fstat(dir, &folderInfo) != 0) return Result::Failed;
  struct stat named {};
  const bool existed = fstatat(dir, kFolderLockName, &named, AT_SYMLINK_NOFOLLOW) == 0;
  if (existed && (!S_ISREG(named.st_mode) || !isTrustedLockOwner(named.st_uid, folderInfo))) {
    errno = EPERM;
    return Result::Failed;
  }
  // Read only is enough for flock; no link is followed and a FIFO never blocks the open.
  const int fd =
      openat(dir, kFolderLockName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Failed;
  struct stat info {};
  bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (usable && geteuid() == 0 && info.st_uid == 0 && folderInfo.st_uid != 0 &&
      fchown(fd, folderInfo.st_uid, folderInfo.st_gid) == 0) {
    info.st_uid = folderInfo.st_uid;
  }
  usable = usable && isTrustedLockOwner(info.st_uid, folderInfo);
  // Nobody else may open it, or they could hold the lock.
  if (usable && (info.st_mode & 07777) != 0600) usable = fchmod(fd, 0600) == 0;
  if (!usable) {
    ::close(fd);
    errno = EPERM;
    return Result::Failed;
  }
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return error == EWOULDBLOCK ? Result::Busy : Result::Failed;
  }
  fd_ = fd;
  dirFd_ = dir;
  return Result::Locked;
}

}  // namespace mixdesk
