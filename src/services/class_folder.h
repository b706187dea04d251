// The one door to the class folder's files and to the output files a user names: every
// read, append and whole replace goes through here, with the rules the sequential file
// keeps (links followed only when the running user or root owns them, a non-blocking
// open checked with fstat to be a regular file, a size bound on what is read, owner and
// permission bits kept on a replace, stale temporaries removed, the end signals heard
// between steps).
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace mixdesk {

// The files of a class folder.
inline constexpr const char* kLayoutFileName = "MIXDESK.CFG";
inline constexpr const char* kRosterFileName = "SEITO.DAT";
inline constexpr const char* kRosterBackupName = "SEITO.BAK";
inline constexpr const char* kReportFileName = "ZASEKI.DAT";
inline constexpr const char* kJournalFileName = "ZASEKI.JSONL";
inline constexpr const char* kRulesFileName = "MIXDESK.RULES";

// Why the door refused a file, as error codes of their own category (their messages are
// the reader's language): compare with std::error_code{FileRule::NotRegular}.
enum class FileRule {
  NotRegular = 1,   // a device, FIFO, socket or directory stands at the name
  ForeignLink = 2,  // a symbolic link of another user leads there
  TooLarge = 3,     // the file is longer than the reader's bound
  Exists = 4,       // an output file is there already and may not be replaced
};
const std::error_category& fileRuleCategory();
std::error_code make_error_code(FileRule rule);

// A file opened to read: a regular file, its links trusted, no longer than the bound
// given (0: no bound on the whole file, for readers that take it piece by piece).
// Failures throw std::system_error naming the file: the system's error
// (no_such_file_or_directory for a missing file) or a FileRule. A termination signal
// waiting (SIGTERM, SIGHUP, SIGINT held back by the console program) throws Terminated
// at the next read.
class InputFile {
 public:
  InputFile(const std::string& name, std::int64_t maxSize);
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& name() const { return name_; }
  // The file's length when it was opened.
  std::int64_t size() const { return size_; }
  const struct stat& status() const { return status_; }
  // Up to `count` bytes from `offset` (fewer only at the end of the file). An end signal
  // waiting is heard before each read, unless the caller hears them itself (hearSignals
  // false: a reader of many small pieces that listens every so many).
  std::size_t readAt(std::int64_t offset, char* bytes, std::size_t count, bool hearSignals = true);
  // The whole file as it was opened (at most its bound).
  std::string readAll();

 private:
  std::string name_;
  int fd_ = -1;
  std::int64_t size_ = 0;
  struct stat status_ {};
};

// The whole of a file, at most maxSize bytes long (longer ones are refused, TooLarge).
std::string readWholeFile(const std::string& name, std::int64_t maxSize);

// True when something (a file, a link, anything) stands at the name; no link followed.
bool entryExists(const std::string& name);

// What a write may do to a file that is there already.
enum class Existing {
  Replace,  // a file of the class folder: replaced
  Keep,     // an output file named without --force: refused (FileRule::Exists)
};

// Puts exactly these bytes in the file, whole or not at all: built beside it under a
// temporary name, synced, renamed over it; an existing file keeps its permission bits
// and (run as root) its owner, a new one made by root in another user's folder is
// theirs. Stale temporaries of the name are removed. The end signals are held while it
// writes and heard at its steps: a termination ends the program by that signal with
// the old file in place. Failures throw std::system_error naming the file (the
// system's error or a FileRule) and leave the old file.
void replaceWholeFile(const std::string& name, std::string_view bytes,
                      Existing existing = Existing::Replace);

// Appends the bytes at the file's end in one write, made whole when missing, cut back
// on failure (the file is locked meanwhile). Throws as replaceWholeFile does.
void appendToFile(const std::string& name, std::string_view bytes);

// A private folder (0700) under TMPDIR (or /tmp) named PREFIX-XXXXXX, made the current
// directory while the object lives; the directory it was started in is entered again
// and the folder removed with all in it at the end (an unwinding Terminated included).
// Folders of the same prefix that an earlier run of the same user left (killed) are
// removed first: a live run holds a lock on its own. Files in it are never synced:
// nothing there needs to survive a power loss. Throws std::system_error on failure.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  void leave() noexcept;
  int back_ = -1;  // the directory to go back to
  int lock_ = -1;  // the folder itself, locked while it is in use
  std::string path_;
};

// The end signals (SIGTERM, SIGHUP, SIGINT) noted instead of ending the program while
// the object lives, so that the work in progress hears them (Terminated) and unwinds;
// endBy() then ends the program by the signal as it would have ended. A signal ignored
// when the object is made stays ignored; one noted and not acted on when the last such
// object goes ends the program then.
class NotedEndSignals {
 public:
  NotedEndSignals();
  ~NotedEndSignals();
  NotedEndSignals(const NotedEndSignals&) = delete;
  NotedEndSignals& operator=(const NotedEndSignals&) = delete;
  [[noreturn]] static void endBy(int signal);
  // Ends the program by a signal noted meanwhile; returns when none came.
  static void endIfNoted();
  // True while such an object lives: a write of the door then unwinds on a signal
  // (Terminated) instead of ending the program itself.
  static bool noting();

 private:
  struct sigaction previous_[3]{};
};

// A command's scratch space on disk, for what would otherwise grow in memory with the
// length of a journal: a file of $TMPDIR (or /tmp) that never has a name, so that
// nothing is left when the program ends, however it ends. Written first, then read from
// its start (rewind). The constructor throws std::system_error when none can be made (a
// file system without unnamed files; always in the browser); write, rewind and read
// throw std::system_error on a failure, or Terminated when an end signal waits.
class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void write(const void* bytes, std::size_t count);
  // Writes what is buffered; the reads start again at the start.
  void rewind();
  // Exactly `count` bytes, or false at the end (fewer were left; they are passed).
  bool read(void* bytes, std::size_t count);

 private:
  void flush();
  int fd_ = -1;
  std::string buffer_;
  std::size_t readAt_ = 0;    // in buffer_, while reading
  std::int64_t fileAt_ = 0;   // where the next read of the file starts
  std::int64_t written_ = 0;  // the file's length
  bool reading_ = false;
};

// A small file of the user's cache folder ($XDG_CACHE_HOME/mixdesk, or ~/.cache/mixdesk)
// that mixdesk rebuilds whenever it is missing or does not fit: its text (at most
// 4 KiB), or nothing when it cannot be read. Writing never fails: a cache that cannot be
// written is simply not kept.
std::optional<std::string> readCacheFile(const std::string& name);
void writeCacheFile(const std::string& name, std::string_view text);

// While it lives, files written in this folder are not synced (a folder whose files
// need not survive a power loss).
class UnsyncedFolder {
 public:
  explicit UnsyncedFolder(const std::string& folder);
  ~UnsyncedFolder();
  UnsyncedFolder(const UnsyncedFolder&) = delete;
  UnsyncedFolder& operator=(const UnsyncedFolder&) = delete;
};

// The standard output and standard error of this process caught while the object lives,
// each in a temporary file of TMPDIR (or /tmp), removed at the end: what a companion
// command says, for a caller that shows it elsewhere (the page's tools). Both are put
// back as they were at the end.
class CapturedOutput {
 public:
  CapturedOutput();
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  // What was written to each since the start (the capture goes on).
  std::string out();
  std::string err();

 private:
  void restore() noexcept;
  int files_[2] = {-1, -1};
  int saved_[2] = {-1, -1};
  std::string paths_[2];
};

}  // namespace mixdesk

template <>
struct std::is_error_code_enum<mixdesk::FileRule> : std::true_type {};
