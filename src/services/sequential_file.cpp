#include "services/sequential_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "services/fatal.h"
#include "services/number_form.h"
#include "services/sjis.h"
#include "services/write_all.h"

namespace mixdesk {

namespace {

constexpr int kEndOfFileMark = 0x1A;
constexpr std::int64_t kAppendScanLength = 128;
// The old bytes an append copies are read in pieces of this size.
constexpr std::int64_t kCopyChunk = 65536;
constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kFieldWidth = 6;

using sequential_file_detail::Step;

int codeOfErrno(int error, Step step) {
  switch (error) {
    case ENOENT:
      return step == Step::OpenInput ? kErrFileNotFound : kErrPathNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT:
      // No room for a new entry is a full directory; no room for bytes a full disk.
      return step == Step::Data ? kErrDiskFull : kErrTooManyFiles;
    case EFBIG:
      return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kErrPathAccess;
    case EROFS:
    case ETXTBSY:
    case EWOULDBLOCK:
      return kErrWriteProtected;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EIO:
      return kErrDeviceIo;
    case ENOMEDIUM:
      return kErrDiskNotReady;
    case EUCLEAN:
      return kErrDiskMedia;
    default:
      // An input file that cannot be opened for any other reason is "not found".
      return step == Step::OpenInput ? kErrFileNotFound : kErrUndefined;
  }
}

// Stops with the code of the error; the caller's place identifies the failing operation.
[[noreturn]] void failWith(int error, Step step,
                           const std::source_location& location = std::source_location::current()) {
  fatalError(codeOfErrno(error, step), location);
}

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

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A symbolic link is replaced through the file it points to, so the link survives.
std::string replacementTarget(const std::string& name) {
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) != nullptr ? std::string(resolved) : name;
}

// The permission bits a newly created file gets: 0666 less the umask.
mode_t newFilePermissions() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool syncFile(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result < 0 && errno == EINTR);
  return result == 0;
}

// Makes a rename durable; file systems that cannot sync a directory need not.
bool syncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = syncFile(fd) || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

std::string writeStyleNumber(float value) {
  std::string form = formatNumber(value);
  if (!form.empty() && form.front() == ' ') form.erase(0, 1);
  return form;
}

}  // namespace

std::string fieldOf(std::string_view text) {
  if (text.size() <= kFieldWidth) {
    std::string field(text);
    field.append(kFieldWidth - text.size(), ' ');
    return field;
  }
  std::size_t at = 0;
  while (at < kFieldWidth) {
    if (!isLeadByte(static_cast<unsigned char>(text[at]))) {
      ++at;
    } else if (at + 1 == kFieldWidth) {
      // The last byte would split a double-byte character: a blank stands in for it.
      return std::string(text.substr(0, at)) + ' ';
    } else {
      at += 2;
    }
  }
  return std::string(text.substr(0, kFieldWidth));
}

SequentialFile::SequentialFile(std::string name, std::string_view mode) : name_(std::move(name)) {
  try {
    if (mode == "I") {
      mode_ = Mode::Input;
      openInput();
    } else if (mode == "O") {
      mode_ = Mode::Output;
      openOutput();
    } else if (mode == "A") {
      mode_ = Mode::Append;
      openAppend();
    } else {
      fatalError(kErrUndefined);
    }
  } catch (const FatalError& error) {
    throwNamingFile(error);
  }
  open_ = true;
}

SequentialFile openInputFile(std::string name, const std::string& missingDetail) {
  try {
    return SequentialFile(std::move(name), "I");
  } catch (const FatalError& error) {
    if (error.code() != kErrFileNotFound) throw;
    throw FatalError(error.code(), error.place(), missingDetail);
  }
}

void SequentialFile::throwNamingFile(const FatalError& error) const {
  if (!error.detail().empty()) throw error;
  std::string name;
  if (!utf8ToSjis(name_, name)) name = name_;
  const char* failed = mode_ == Mode::Input ? " を読み込めませんでした" : " に書き込めませんでした";
  throw FatalError(error.code(), error.place(), "ファイル " + name + failed);
}

SequentialFile::~SequentialFile() {
  if (open_) abandon();
}

void SequentialFile::openInput() {
  fd_ = open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    // A missing file in a missing directory names the directory as what is missing.
    if (error == ENOENT && !isDirectory(directoryOf(name_))) fatalError(kErrPathNotFound);
    failWith(error, Step::OpenInput);
  }
  struct stat info {};
  if (fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    closeDescriptors();
    fatalError(kErrPathAccess);
  }
}

void SequentialFile::openOutput() {
  target_ = replacementTarget(name_);
  createTemporary(lockOldFile(O_WRONLY));
}

// The new file is made beside the target, with the permission bits it is to have.
void SequentialFile::createTemporary(unsigned permissions) {
  std::string pattern = directoryOf(target_) + "/." + baseNameOf(target_) + ".XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) failDiscarding(Step::Entry);
  tempName_ = pattern;
  if (fchmod(fd_, permissions) != 0) failDiscarding(Step::Entry);
}

// The old file is opened, without changing it, to find out whether it may be written
// at all (and read, for an append), and stays locked until the new file replaces it.
// Gives the permission bits the new file gets: the old file's, or those of a newly
// created file.
unsigned SequentialFile::lockOldFile(int access) {
  lockFd_ = open(target_.c_str(), access | O_NONBLOCK | O_CLOEXEC);
  if (lockFd_ < 0) {
    if (errno != ENOENT) failWith(errno, Step::Entry);
    return newFilePermissions();
  }
  struct stat info {};
  if (fstat(lockFd_, &info) != 0 || flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    failDiscarding(Step::Entry);
  }
  oldLength_ = info.st_size;
  return info.st_mode & 07777;
}

// An append, too, builds the new file beside the old one and puts it in its place
// when it is closed, so that the old file is never changed part way, not even by a
// kill: the old bytes up to where writing starts are copied first.
void SequentialFile::openAppend() {
  target_ = replacementTarget(name_);
  createTemporary(lockOldFile(O_RDWR));
  if (lockFd_ < 0) return;
  findAppendStart();
  copyOldBytes(tailOffset_);
}

// Writing starts at the first 0x1A of the last 128 bytes, if there is one; the bytes
// from there on are kept, as the new bytes overwrite only as many of them as they are.
void SequentialFile::findAppendStart() {
  const std::int64_t scanFrom = oldLength_ > kAppendScanLength ? oldLength_ - kAppendScanLength : 0;
  std::string tail(static_cast<std::size_t>(oldLength_ - scanFrom), '\0');
  if (pread(lockFd_, tail.data(), tail.size(), scanFrom) != static_cast<ssize_t>(tail.size())) {
    failDiscarding(Step::Data);
  }
  const auto mark = tail.find(static_cast<char>(kEndOfFileMark));
  if (mark == std::string::npos) {
    tailOffset_ = oldLength_;
  } else {
    tailOffset_ = scanFrom + static_cast<std::int64_t>(mark);
    oldTail_ = tail.substr(mark);
  }
}

// Copies the old file's first bytes into the new file.
void SequentialFile::copyOldBytes(std::int64_t length) {
  std::string chunk(kCopyChunk, '\0');
  for (std::int64_t at = 0; at < length;) {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(length - at, kCopyChunk));
    const ssize_t got = pread(lockFd_, chunk.data(), wanted, at);
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the old file was cut short meanwhile
      failDiscarding(Step::Data);
    }
    if (!writeAll(fd_, std::string_view(chunk.data(), static_cast<std::size_t>(got))))
      failDiscarding(Step::Data);
    at += got;
  }
}

void SequentialFile::failDiscarding(Step step, const std::source_location& location) {
  const int error = errno;
  abandon();
  fatalError(codeOfErrno(error, step), location);
}

// Reading an output file, writing an input file or using a closed one.
void SequentialFile::requireWritable(bool writable) const {
  if (!open_ || (mode_ != Mode::Input) != writable) fatalError(kErrUndefined);
}

void SequentialFile::writeRecord(std::initializer_list<Item> items) try {
  std::string record;
  for (const Item& item : items) {
    if (&item != items.begin()) record += ',';
    if (const float* number = std::get_if<float>(&item)) {
      record += writeStyleNumber(*number);
    } else {
      record += '"' + std::get<std::string>(item) + '"';
    }
  }
  record += kLineEnd;
  put(record);
} catch (const FatalError& error) {
  throwNamingFile(error);
}

void SequentialFile::printItems(std::initializer_list<Item> items, bool endLine) try {
  std::string line;
  for (const Item& item : items) {
    if (const float* number = std::get_if<float>(&item)) {
      line += formatNumber(*number) + ' ';
    } else {
      line += std::get<std::string>(item);
    }
  }
  if (endLine) line += kLineEnd;
  put(line);
} catch (const FatalError& error) {
  throwNamingFile(error);
}

void SequentialFile::printField(std::string_view text) try {
  put(fieldOf(text));
} catch (const FatalError& error) {
  throwNamingFile(error);
}

void SequentialFile::put(std::string_view bytes) {
  requireWritable(true);
  written_ += bytes.size();
  while (!bytes.empty()) {
    const std::size_t room = buffer_.size() - used_;
    const std::size_t chunk = bytes.size() < room ? bytes.size() : room;
    bytes.copy(buffer_.data() + used_, chunk);
    used_ += chunk;
    bytes.remove_prefix(chunk);
    if (used_ == buffer_.size()) flushBuffer();
  }
}

void SequentialFile::flushBuffer() {
  if (used_ == 0) return;
  if (!writeAll(fd_, std::string_view(buffer_.data(), used_))) {
    failDiscarding(Step::Data);
  }
  used_ = 0;
}

float SequentialFile::readNumberItem() try {
  return parseNumber(readItem(false)).value;
} catch (const FatalError& error) {
  throwNamingFile(error);
}

std::string SequentialFile::readTextItem() try {
  return parseText(readItem(true)).text;
} catch (const FatalError& error) {
  throwNamingFile(error);
}

int SequentialFile::peekByte() {
  if (atEnd_) return -1;
  if (used_ == available_) {
    ssize_t got;
    do {
      got = read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) failWith(errno, Step::Data);
    used_ = 0;
    available_ = static_cast<std::size_t>(got);
    if (got == 0) {
      atEnd_ = true;
      return -1;
    }
  }
  const int byte = static_cast<unsigned char>(buffer_[used_]);
  // Nothing after an end-of-file mark is ever read.
  if (byte == kEndOfFileMark) {
    atEnd_ = true;
    return -1;
  }
  return byte;
}

int SequentialFile::takeByte() {
  const int byte = peekByte();
  if (byte >= 0) ++used_;
  return byte;
}

std::string SequentialFile::readItem(bool textItem) {
  requireWritable(false);
  while (peekByte() == ' ') takeByte();
  if (peekByte() < 0) fatalError(kErrInputPastEnd);
  std::string item;
  bool endedAtSeparator = false;
  if (textItem && peekByte() == '"') {
    item += static_cast<char>(takeByte());
    readQuoted(item);
  } else {
    endedAtSeparator = readPlain(item, textItem);
  }
  if (!endedAtSeparator) skipSeparator();
  return item;
}

// A quoted item runs to the next double quote (consumed) or the end; CR and LF are text.
void SequentialFile::readQuoted(std::string& item) {
  for (int byte = takeByte(); byte >= 0 && byte != '"'; byte = takeByte()) {
    if (byte != 0) item += static_cast<char>(byte);
  }
}

// Reads up to a delimiter; true when the item ended at a comma or at CR LF.
bool SequentialFile::readPlain(std::string& item, bool textItem) {
  for (;;) {
    const int byte = peekByte();
    if (byte < 0 || (byte == ' ' && !textItem)) return false;
    takeByte();
    if (byte == ',') return true;
    if (byte == '\r') {
      if (peekByte() != '\n') return false;
      takeByte();
      return true;
    }
    // NUL bytes are dropped; a lone LF stays in a number but not in a text.
    if (byte == 0 || (byte == '\n' && textItem)) continue;
    item += static_cast<char>(byte);
  }
}

// After an item: blanks, then one comma or one line end belong to it.
void SequentialFile::skipSeparator() {
  while (peekByte() == ' ') takeByte();
  const int byte = peekByte();
  if (byte == ',') {
    takeByte();
  } else if (byte == '\r') {
    takeByte();
    if (peekByte() == '\n') takeByte();
  }
}

void SequentialFile::close() try {
  if (!open_) return;
  if (mode_ == Mode::Input) {
    closeDescriptors();
  } else {
    if (mode_ == Mode::Append) keepRestOfOldTail();
    finishOutput();
  }
  open_ = false;
} catch (const FatalError& error) {
  throwNamingFile(error);
}

// The old bytes from the end mark on that the new bytes did not reach stay.
void SequentialFile::keepRestOfOldTail() {
  if (written_ < oldTail_.size()) put(std::string_view(oldTail_).substr(written_));
}

// The new file is flushed to the disk, then takes the old one's place in one rename.
void SequentialFile::finishOutput() {
  flushBuffer();
  if (!syncFile(fd_)) {
    failDiscarding(Step::Data);
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    failDiscarding(Step::Data);
  }
  if (rename(tempName_.c_str(), target_.c_str()) != 0) {
    failDiscarding(Step::Entry);
  }
  tempName_.clear();
  closeDescriptors();
  open_ = false;
  if (!syncDirectory(directoryOf(target_))) failWith(errno, Step::Data);
}

void SequentialFile::abandon() noexcept {
  closeDescriptors();
  if (!tempName_.empty()) {
    unlink(tempName_.c_str());
    tempName_.clear();
  }
  open_ = false;
}

void SequentialFile::closeDescriptors() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (lockFd_ >= 0) ::close(std::exchange(lockFd_, -1));
}

}  // namespace mixdesk
