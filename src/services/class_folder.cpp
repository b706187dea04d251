#include "services/class_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "services/fatal.h"
#include "services/file_safety.h"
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

}  // namespace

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

std::size_t InputFile::readAt(std::int64_t offset, char* bytes, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    hearEndSignals();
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

}  // namespace mixdesk
