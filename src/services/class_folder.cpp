#include "services/class_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/sequential_file.h"
#include "services/termination.h"

namespace mixdesk {
namespace {

// Marks the messages for the catalogue; the companion commands look them up with tr()
// when they print them (this module sits below the messages' module).
constexpr const char* trLater(const char* message) {
  return message;
}

class FileRuleCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "mixdesk file rule"; }
  std::string message(int code) const override {
    switch (static_cast<FileRule>(code)) {
      case FileRule::NotRegular:
        return trLater("not a regular file (a device, FIFO or socket is never read or replaced)");
      case FileRule::ForeignLink:
        return trLater("a symbolic link of another user (not followed)");
      case FileRule::TooLarge:
        return trLater("too large for what it should hold");
      case FileRule::Exists:
        return trLater("the file exists (give --force to replace it)");
    }
    return "file rule " + std::to_string(code);
  }
};

[[noreturn]] void throwSystemError(int error, const std::string& name) {
  throw std::system_error(error, std::generic_category(), name);
}

[[noreturn]] void throwRule(FileRule rule, const std::string& name) {
  throw std::system_error(make_error_code(rule), name);
}

[[noreturn]] void throwRefusal(FileRefusal refusal, const std::string& name) {
  throwRule(refusal == FileRefusal::ForeignLink ? FileRule::ForeignLink
            : refusal == FileRefusal::TooLarge  ? FileRule::TooLarge
                                                : FileRule::NotRegular,
            name);
}

void hearEndSignals() {
  if (const int signal = pendingTerminationSignal(); signal != 0) throw Terminated(signal);
}

// The system's error of a file operation that stopped with a fatal error: the one it
// failed with, or what its code says.
std::error_code errorOfFatal(const FatalError& error) {
  if (error.code() == kErrPathAccess) {
    if (error.detail().find(kForeignLinkReason) != std::string::npos) {
      return make_error_code(FileRule::ForeignLink);
    }
    if (error.detail().find(kNotRegularReason) != std::string::npos) {
      return make_error_code(FileRule::NotRegular);
    }
    if (error.detail().find(kTooLargeReason) != std::string::npos) {
      return make_error_code(FileRule::TooLarge);
    }
  }
  const int system = sequential_file_detail::lastSystemError();
  if (system != 0) return {system, std::generic_category()};
  switch (error.code()) {
    case kErrDiskFull:
      return {ENOSPC, std::generic_category()};
    case kErrWriteProtected:
      return {EROFS, std::generic_category()};
    case kErrFileNotFound:
    case kErrPathNotFound:
      return {ENOENT, std::generic_category()};
    case kErrPathAccess:
      return {EACCES, std::generic_category()};
    default:
      return {EIO, std::generic_category()};
  }
}

// The end signals held back while a file is written; one that came is taken by the
// file's steps (Terminated), and the program then ends by it once they are let through.
class HeldEndSignals {
 public:
  HeldEndSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldEndSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HeldEndSignals(const HeldEndSignals&) = delete;
  HeldEndSignals& operator=(const HeldEndSignals&) = delete;
  // Ends the program by the signal as it would have ended without being held, unless
  // it was held already before (the console program hears it itself) or is noted by a
  // caller that unwinds its work first (verify's folder, the import's files).
  void endBy(int signal) {
    if (sigismember(&previous_, signal) == 1 || NotedEndSignals::noting()) {
      throw Terminated(signal);
    }
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
    std::signal(signal, SIG_DFL);
    raise(signal);
    throw Terminated(signal);
  }

 private:
  sigset_t previous_;
};

template <typename Write>
void writeThroughSequentialFile(const std::string& name, Write write) {
  HeldEndSignals held;
  try {
    write();
  } catch (const Terminated& terminated) {
    held.endBy(terminated.signal());
  } catch (const FatalError& error) {
    throw std::system_error(errorOfFatal(error), name);
  }
}

void refuseWhatTheRulesRefuse(const std::string& name, Existing existing) {
  // Without --force, whatever has the name (a dangling link too) is kept.
  if (existing == Existing::Keep && entryExists(name)) {
    struct stat info {};
    if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throwSystemError(EISDIR, name);
    throwRule(FileRule::Exists, name);
  }
  FileRefusal refusal = FileRefusal::None;
  const std::string path = followTrustedLinksOrRefuse(name, refusal);
  if (refusal != FileRefusal::None) throwRefusal(refusal, name);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) throwSystemError(EISDIR, name);
  if (!S_ISREG(info.st_mode)) throwRule(FileRule::NotRegular, name);
  if (existing == Existing::Keep) throwRule(FileRule::Exists, name);
}

}  // namespace

void replaceWholeFile(const std::string& name, std::string_view bytes, Existing existing) {
  refuseWhatTheRulesRefuse(name, existing);
  writeThroughSequentialFile(name, [&] {
    SequentialFile file(name, "O");
    file.putWhole(bytes);
    file.close();
  });
}

void appendToFile(const std::string& name, std::string_view bytes) {
  refuseWhatTheRulesRefuse(name, Existing::Replace);
  writeThroughSequentialFile(name, [&] {
    SequentialFile file(name, "A");
    file.putWhole(bytes);
    file.close();
  });
}

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Removes the folders PREFIX-XXXXXX in `base` that belong to the running user and that
// no live run holds locked.
void removeStaleFolders(const std::string& base, const std::string& prefix) {
  DIR* folder = opendir(base.c_str());
  if (folder == nullptr) return;
  const int baseFd = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 7 || !name.starts_with(prefix + "-")) continue;
    struct stat info {};
    if (fstatat(baseFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid()) {
      continue;
    }
    const int fd = openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      std::filesystem::remove_all(base + "/" + name, ignored);
    }
    ::close(fd);
  }
  closedir(folder);
}

// The end signal the handler of NotedEndSignals noted last, 0 while none came.
volatile std::sig_atomic_t gNotedEndSignal = 0;

void noteSignal(int signal) {
  gNotedEndSignal = signal;
  noteTerminationSignal(signal);
}

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  back_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (back_ < 0) throwSystemError(errno, ".");
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  removeStaleFolders(base, prefix);
  // Another run's clean-up may take a new folder for a stale one before it is locked, and
  // remove it: a folder is used only once it is locked and still the one of its name.
  constexpr int kAttempts = 8;
  for (int attempt = 1; lock_ < 0; ++attempt) {
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      const int error = errno;
      ::close(back_);
      throwSystemError(error, pattern);
    }
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A file system without locks (the browser's) has no clean-up to race with either.
    const bool busy = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat held {};
    struct stat named {};
    if (fd >= 0 && !busy && fstat(fd, &held) == 0 && lstat(pattern.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      lock_ = fd;
      path_ = pattern;
    } else if (fd >= 0) {
      ::close(fd);
    }
    if (lock_ < 0 && attempt == kAttempts) {
      ::close(back_);
      throwSystemError(EBUSY, pattern);
    }
  }
  if (chdir(path_.c_str()) != 0) {
    const int error = errno;
    leave();
    throwSystemError(error, path_);
  }
  sequential_file_detail::setUnsyncedFolder(".");
}

TemporaryFolder::~TemporaryFolder() {
  leave();
}

void TemporaryFolder::leave() noexcept {
  sequential_file_detail::setUnsyncedFolder("");
  if (back_ >= 0) {
    [[maybe_unused]] const int ignored = fchdir(back_);
    ::close(back_);
    back_ = -1;
  }
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  if (lock_ >= 0) ::close(std::exchange(lock_, -1));
}

namespace {
int gNotingObjects = 0;
}  // namespace

bool NotedEndSignals::noting() {
  return gNotingObjects > 0;
}

NotedEndSignals::NotedEndSignals() {
  if (gNotingObjects++ == 0) gNotedEndSignal = 0;
  for (int i = 0; i < 3; ++i) {
    struct sigaction noting {};
    noting.sa_handler = noteSignal;
    sigemptyset(&noting.sa_mask);
    sigaction(kEndSignals[i], &noting, &previous_[i]);
    // A signal ignored from the start (SIGHUP under nohup) stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) sigaction(kEndSignals[i], &previous_[i], nullptr);
  }
}

NotedEndSignals::~NotedEndSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &previous_[i], nullptr);
  if (--gNotingObjects > 0) return;
  // A signal that came after the work last listened for one would go with the handlers:
  // it ends the program now, as it would have ended it without them.
  const int signal = gNotedEndSignal;
  gNotedEndSignal = 0;
  for (int i = 0; i < 3; ++i) {
    if (kEndSignals[i] == signal && previous_[i].sa_handler == SIG_DFL) endBy(signal);
  }
}

void NotedEndSignals::endIfNoted() {
  if (const int signal = pendingTerminationSignal(); signal != 0) endBy(signal);
}

void NotedEndSignals::endBy(int signal) {
  // What the program has printed so far is not lost with it.
  std::fflush(nullptr);
  std::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

namespace {

// The user's cache folder of mixdesk, made when asked for (private, 0700); empty when
// there is no home to put it in.
std::string cacheFolder(bool make) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (cache != nullptr && cache[0] == '/') {
    base = cache;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.cache";
  } else {
    return {};
  }
  if (make) {
    mkdir(base.c_str(), 0700);
    mkdir((base + "/mixdesk").c_str(), 0700);
  }
  return base + "/mixdesk";
}

}  // namespace

std::optional<std::string> readCacheFile(const std::string& name) {
  const std::string folder = cacheFolder(false);
  if (folder.empty()) return std::nullopt;
  try {
    return readWholeFile(folder + "/" + name, 4096);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

void writeCacheFile(const std::string& name, std::string_view text) {
  const std::string folder = cacheFolder(true);
  if (folder.empty()) return;
  struct stat info {};
  // Only a folder of the user's own, never one another user planted.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    return;
  }
  try {
    UnsyncedFolder unsynced(folder);
    replaceWholeFile(folder + "/" + name, text);
  } catch (const std::system_error&) {
  }
}

namespace {

constexpr std::size_t kScratchBuffer = 64 * 1024;

}  // namespace

ScratchFile::ScratchFile() {
#ifdef __EMSCRIPTEN__
  throwSystemError(ENOTSUP, "scratch file");
#else
  // Made without a name (O_TMPFILE): no signal or kill can leave one behind. A file
  // system that cannot make such a file gives no scratch file.
  const char* folder = std::getenv("TMPDIR");
  const std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  fd_ = open(name.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) throwSystemError(errno, name);
  buffer_.reserve(kScratchBuffer);
#endif
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) close(fd_);
}

void ScratchFile::flush() {
  for (std::size_t done = 0; done < buffer_.size();) {
    hearEndSignals();
    const ssize_t n =
        pwrite(fd_, buffer_.data() + done, buffer_.size() - done, static_cast<off_t>(written_));
    if (n < 0) {
      if (errno == EINTR) continue;
      throwSystemError(errno, "scratch file");
    }
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
  buffer_.clear();
}

void ScratchFile::write(const void* bytes, std::size_t count) {
  if (reading_) throwSystemError(EBADF, "scratch file");
  if (buffer_.size() + count > kScratchBuffer) flush();
  buffer_.append(static_cast<const char*>(bytes), count);
  if (buffer_.size() > kScratchBuffer) flush();
}

void ScratchFile::rewind() {
  if (!reading_) flush();
  reading_ = true;
  buffer_.clear();
  readAt_ = 0;
  fileAt_ = 0;
}

bool ScratchFile::read(void* bytes, std::size_t count) {
  if (!reading_) rewind();
  auto* to = static_cast<char*>(bytes);
  while (count > 0) {
    if (readAt_ == buffer_.size()) {
      if (fileAt_ >= written_) return false;
      hearEndSignals();
      buffer_.resize(kScratchBuffer);
      const ssize_t n = pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(fileAt_));
      if (n < 0 && errno == EINTR) {
        buffer_.clear();
        continue;
      }
      if (n <= 0) {
        buffer_.clear();
        readAt_ = 0;
        if (n < 0) throwSystemError(errno, "scratch file");
        return false;
      }
      buffer_.resize(static_cast<std::size_t>(n));
      readAt_ = 0;
      fileAt_ += n;
    }
    const std::size_t take = std::min(count, buffer_.size() - readAt_);
    std::memcpy(to, buffer_.data() + readAt_, take);
    to += take;
    readAt_ += take;
    count -= take;
  }
  return true;
}

UnsyncedFolder::UnsyncedFolder(const std::string& folder) {
  sequential_file_detail::setUnsyncedFolder(folder);
}

UnsyncedFolder::~UnsyncedFolder() {
  sequential_file_detail::setUnsyncedFolder("");
}

const std::error_category& fileRuleCategory() {
  static const FileRuleCategory category;
  return category;
}

std::error_code make_error_code(FileRule rule) {
  return {static_cast<int>(rule), fileRuleCategory()};
}

InputFile::InputFile(const std::string& name, std::int64_t maxSize) : name_(name) {
  hearEndSignals();
  FileRefusal refusal = FileRefusal::None;
  const std::string path = followTrustedLinksOrRefuse(name, refusal);
  if (refusal != FileRefusal::None) throwRefusal(refusal, name);
  fd_ = openRegularFileOrRefuse(path, O_RDONLY, status_, refusal);
  if (refusal != FileRefusal::None) throwRefusal(refusal, name);
  if (fd_ < 0) throwSystemError(errno, name);
  size_ = status_.st_size;
  if (maxSize > 0 && size_ > maxSize) {
    ::close(fd_);
    fd_ = -1;
    throwRule(FileRule::TooLarge, name);
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      status_(other.status_) {}

std::size_t InputFile::readAt(std::int64_t offset, char* bytes, std::size_t count,
                              bool hearSignals) {
  std::size_t got = 0;
  while (got < count) {
    if (hearSignals) hearEndSignals();
    const ssize_t n = pread(fd_, bytes + got, count - got, static_cast<off_t>(offset) + got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwSystemError(errno, name_);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::string InputFile::readAll() {
  std::string bytes(static_cast<std::size_t>(size_), '\0');
  bytes.resize(readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

std::string readWholeFile(const std::string& name, std::int64_t maxSize) {
  InputFile file(name, maxSize);
  return file.readAll();
}

bool entryExists(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0;
}

CapturedOutput::CapturedOutput() {
  std::fflush(stdout);
  std::fflush(stderr);
  const char* folder = std::getenv("TMPDIR");
  const std::string base =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/mixdesk-output-";
  for (int k = 0; k < 2; ++k) {
    // A named file, removed at the end: the browser's file system loses what is written
    // through a second descriptor of a file already removed.
    paths_[k] = base + "XXXXXX";
    files_[k] = mkstemp(paths_[k].data());
    if (files_[k] < 0) paths_[k].clear();
    saved_[k] = dup(k + 1);
    if (files_[k] < 0 || saved_[k] < 0 || dup2(files_[k], k + 1) < 0) {
      const int error = errno;
      restore();
      throwSystemError(error, base);
    }
  }
}

CapturedOutput::~CapturedOutput() {
  restore();
}

void CapturedOutput::restore() noexcept {
  std::fflush(stdout);
  std::fflush(stderr);
  for (int k = 0; k < 2; ++k) {
    if (saved_[k] >= 0) {
      dup2(saved_[k], k + 1);
      close(saved_[k]);
      saved_[k] = -1;
    }
    if (files_[k] >= 0) {
      close(files_[k]);
      files_[k] = -1;
    }
    if (!paths_[k].empty()) {
      unlink(paths_[k].c_str());
      paths_[k].clear();
    }
  }
}

namespace {

std::string capturedText(int fd) {
  std::string text;
  char piece[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, piece, sizeof piece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(piece, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

}  // namespace

std::string CapturedOutput::out() {
  std::fflush(stdout);
  return capturedText(files_[0]);
}

std::string CapturedOutput::err() {
  std::fflush(stderr);
  return capturedText(files_[1]);
}

}  // namespace mixdesk
