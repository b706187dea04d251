#include "services/sequential_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/number_form.h"
#include "services/sjis.h"
#include "services/termination.h"
#include "services/write_all.h"

namespace mixdesk {

namespace {

constexpr int kEndOfFileMark = 0x1A;
constexpr std::int64_t kAppendScanLength = 128;
// A lock held by another program is tried again this often, this many times.
constexpr long kLockWaitStepNanos = 10'000'000;
constexpr int kLockWaits = 200;
// How often the file the path names is opened again when it was replaced meanwhile.
constexpr int kMaxReopens = 100;
// The report's line when a replaced file is in place but its folder could not be synced.
constexpr const char* kNotSyncedDetail =
    "新しい内容で置き換えましたが、ディスクへの記録を確かめられません";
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
    case EOVERFLOW:
      return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:  // a FIFO without a reader, a device without its hardware
    case ELOOP:
    case ENAMETOOLONG:
      return kErrPathAccess;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
      return kErrWriteProtected;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EIO:
    case ENODEV:
    case ESTALE:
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
int gLastSystemError = 0;

[[noreturn]] void failWith(int error, Step step,
                           const std::source_location& location = std::source_location::current()) {
  gLastSystemError = error;
  fatalError(codeOfErrno(error, step), location);
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The permission bits a newly created file gets: 0666 less the umask.
mode_t newFilePermissions() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The folder (device and inode) whose files need not survive a power loss: nothing in
// it is synced. Unset: none.
dev_t gUnsyncedDevice = 0;
ino_t gUnsyncedInode = 0;
bool gHasUnsyncedFolder = false;

bool isUnsyncedFolder(const std::string& directory) {
  if (!gHasUnsyncedFolder) return false;
  struct stat info {};
  return stat(directory.c_str(), &info) == 0 && info.st_dev == gUnsyncedDevice &&
         info.st_ino == gUnsyncedInode;
}

bool syncFile(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result < 0 && errno == EINTR);
  return result == 0;
}

int gFolderSyncFailure = 0;

// Makes a rename durable; file systems that cannot sync a directory need not.
// Syncs a file of the folder of `target` unless that is the unsynced folder.
bool syncFileIn(int fd, const std::string& target) {
  return isUnsyncedFolder(directoryOf(target)) || syncFile(fd);
}

bool syncDirectory(const std::string& directory) {
  if (isUnsyncedFolder(directory)) return true;
  if (gFolderSyncFailure != 0) {
    errno = gFolderSyncFailure;
    return false;
  }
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

int sequential_file_detail::lastSystemError() {
  return gLastSystemError;
}

void sequential_file_detail::setUnsyncedFolder(const std::string& folder) {
  struct stat info {};
  gHasUnsyncedFolder = !folder.empty() && stat(folder.c_str(), &info) == 0;
  gUnsyncedDevice = info.st_dev;
  gUnsyncedInode = info.st_ino;
}

void sequential_file_detail::failFolderSyncForTesting(int error) {
  gFolderSyncFailure = error;
}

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
  gLastSystemError = 0;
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
  const std::string path = followTrustedLinks(name_);
  struct stat info {};
  fd_ = openRegularFile(path, O_RDONLY, name_, info);
  if (fd_ < 0) {
    const int error = errno;
    // A missing file in a missing directory names the directory as what is missing.
    if (error == ENOENT && !isDirectory(directoryOf(path))) fatalError(kErrPathNotFound);
    failWith(error, Step::OpenInput);
  }
  if (info.st_size > kMaxReadFileSize) {
    closeDescriptors();
    refuseFile(name_, kTooLargeReason);
  }
}

void SequentialFile::openOutput() {
  target_ = followTrustedLinks(name_);
  const bool existed = openAndLock(O_WRONLY);
  // Only a run that holds the old file's lock may take its leftovers for stale.
  removeStaleTemporaries(target_);
  fd_ = createTemporaryBeside(target_, tempName_);
  if (fd_ < 0) failDiscarding(Step::Entry);
  const bool kept =
      existed ? keepOwnerAndMode(fd_, old_) : giveNewFile(fd_, target_, newFilePermissions());
  if (!kept) failDiscarding(Step::Entry);
}

// The file the path names is opened, when it is there, and locked;
// when another program put a new file in its place meanwhile, that one is opened
// instead. A lock held by another program is waited for a short while, then the file
// counts as locked (error 70). Gives whether the file was there; `old_` is its state.
bool SequentialFile::openAndLock(int access) {
  for (int attempt = 0;; ++attempt) {
    lockFd_ = openRegularFile(target_, access, name_, old_);
    if (lockFd_ < 0) {
      if (errno == ENOENT) return false;
      failWith(errno, Step::Entry);
    }
    waitForLock();
    struct stat named {};
    if (fstat(lockFd_, &old_) != 0) failDiscarding(Step::Data);
    if (lstat(target_.c_str(), &named) == 0 && named.st_dev == old_.st_dev &&
        named.st_ino == old_.st_ino) {
      return true;
    }
    if (attempt == kMaxReopens) {
      errno = EWOULDBLOCK;
      failDiscarding(Step::Entry);
    }
    ::close(std::exchange(lockFd_, -1));
  }
}

void SequentialFile::waitForLock() {
  for (int wait = 0;; ++wait) {
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) failDiscarding(Step::Entry);
    if (wait == kLockWaits) {
      errno = EWOULDBLOCK;
      failDiscarding(Step::Entry);
    }
    throwIfTerminationPendingDiscarding();
    const timespec pause{0, kLockWaitStepNanos};
    nanosleep(&pause, nullptr);
  }
}

void SequentialFile::throwIfTerminationPendingDiscarding() {
  if (const int signal = pendingTerminationSignal(); signal != 0) {
    abandon();
    throw Terminated(signal);
  }
}

// An append writes in place: the file stays locked while the report is built in
// memory, and its bytes go in at the end with one write when the file is closed.
// A missing file is built beside and put in place whole at the close, so that a kill
// never leaves it empty or half written.
void SequentialFile::openAppend() {
  target_ = followTrustedLinks(name_);
  const bool existed = openAndLock(O_RDWR);
  removeStaleTemporaries(target_);
  if (existed) return;
  fd_ = createTemporaryBeside(target_, tempName_);
  if (fd_ < 0 || !giveNewFile(fd_, target_, newFilePermissions())) failDiscarding(Step::Entry);
}

// The new file takes the missing file's place, never one that appeared meanwhile: false
// when one did (the bytes are then appended to it).
bool SequentialFile::putNewFileInPlace() {
  if (!writeAll(fd_, pending_) || !syncFileIn(fd_, target_)) failDiscarding(Step::Data);
  if (::close(std::exchange(fd_, -1)) != 0) failDiscarding(Step::Data);
  int placed = renameWithoutReplacing(tempName_.c_str(), target_.c_str());
  if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace rename: a hard link cannot replace either.
    placed = link(tempName_.c_str(), target_.c_str());
    if (placed == 0) unlink(tempName_.c_str());
  }
  if (placed != 0) {
    if (errno != EEXIST) failDiscarding(Step::Entry);
    unlink(tempName_.c_str());
    tempName_.clear();
    return false;
  }
  tempName_.clear();
  pending_.clear();
  open_ = false;
  if (!syncDirectory(directoryOf(target_))) {
    const int error = errno;
    fatalErrorWithDetail(codeOfErrno(error, Step::Data), fileLine(name_, kNotSyncedDetail));
  }
  return true;
}

// Writing starts at the first 0x1A of the last 128 bytes, if there is one; the bytes
// from there on are kept, as the new bytes overwrite only as many of them as they are.
// Reads the file's end as it is now: lines others appended meanwhile stay before ours.
void SequentialFile::findAppendStart() {
  struct stat now {};
  if (fstat(lockFd_, &now) != 0) failDiscarding(Step::Data);
  oldLength_ = now.st_size;
  const std::int64_t scanFrom = oldLength_ > kAppendScanLength ? oldLength_ - kAppendScanLength : 0;
  std::string tail(static_cast<std::size_t>(oldLength_ - scanFrom), '\0');
  if (pread(lockFd_, tail.data(), tail.size(), scanFrom) != static_cast<ssize_t>(tail.size())) {
    if (errno == 0) errno = EIO;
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

// The appended bytes go in with one write and are synced; on any failure the file is
// cut back to its old length and the old bytes they overwrote are put back.
void SequentialFile::finishAppend() {
  throwIfTerminationPendingDiscarding();
  if (lockFd_ < 0) {
    if (putNewFileInPlace()) return;
    if (!openAndLock(O_RDWR)) {
      errno = ENOENT;
      failDiscarding(Step::Entry);
    }
  }
  findAppendStart();
  const ssize_t written = pwrite(lockFd_, pending_.data(), pending_.size(), tailOffset_);
  if (written != static_cast<ssize_t>(pending_.size()) || !syncFileIn(lockFd_, target_)) {
    if (written >= 0 && written < static_cast<ssize_t>(pending_.size())) errno = ENOSPC;
    const int error = errno;
    restoreOldEnd();
    errno = error;
    failDiscarding(Step::Data);
  }
  pending_.clear();
  closeDescriptors();
  open_ = false;
}

void SequentialFile::restoreOldEnd() noexcept {
  if (ftruncate(lockFd_, oldLength_) == 0 && !oldTail_.empty()) {
    (void)!pwrite(lockFd_, oldTail_.data(), oldTail_.size(), tailOffset_);
  }
  syncFileIn(lockFd_, target_);
}

void SequentialFile::failDiscarding(Step step, const std::source_location& location) {
  const int error = errno;
  abandon();
  gLastSystemError = error;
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
  if (mode_ == Mode::Append) {
    pending_ += bytes;
    return;
  }
  while (!bytes.empty()) {
    const std::size_t room = buffer_.size() - used_;
    const std::size_t chunk = bytes.size() < room ? bytes.size() : room;
    bytes.copy(buffer_.data() + used_, chunk);
    used_ += chunk;
    bytes.remove_prefix(chunk);
    if (used_ == buffer_.size()) flushBuffer();
  }
}

void SequentialFile::putWhole(std::string_view bytes) try {
  requireWritable(true);
  if (mode_ == Mode::Append) {
    put(bytes);  // an append goes in whole at the close anyway
    return;
  }
  flushBuffer();
  written_ += bytes.size();
  if (bytes.empty()) return;
  throwIfTerminationPendingDiscarding();
  if (!writeAll(fd_, bytes)) failDiscarding(Step::Data);
} catch (const FatalError& error) {
  throwNamingFile(error);
}

void SequentialFile::flushBuffer() {
  if (used_ == 0) return;
  throwIfTerminationPendingDiscarding();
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
    // A termination signal ends the program during a read as it does at a key wait.
    if (const int signal = pendingTerminationSignal(); signal != 0) throw Terminated(signal);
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
  } else if (mode_ == Mode::Append) {
    finishAppend();
  } else {
    finishOutput();
  }
  open_ = false;
} catch (const FatalError& error) {
  throwNamingFile(error);
}

// The new file is flushed to the disk, then takes the old one's place in one rename.
void SequentialFile::finishOutput() {
  flushBuffer();
  if (!syncFileIn(fd_, target_)) {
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
  if (!syncDirectory(directoryOf(target_))) {
    // The new file is in its place and whole; only its surviving a power loss is unsure.
    const int error = errno;
    fatalErrorWithDetail(codeOfErrno(error, Step::Data), fileLine(name_, kNotSyncedDetail));
  }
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
