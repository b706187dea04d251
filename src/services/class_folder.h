// The one door to the class folder's files and to the output files a user names: every
// read, append and whole replace goes through here, with the rules the sequential file
// keeps (links followed only when the running user or root owns them, a non-blocking
// open checked with fstat to be a regular file, a size bound on what is read, owner and
// permission bits kept on a replace, stale temporaries removed, the end signals heard
// between steps).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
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
  // Up to `count` bytes from `offset` (fewer only at the end of the file).
  std::size_t readAt(std::int64_t offset, char* bytes, std::size_t count);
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

}  // namespace mixdesk

template <>
struct std::is_error_code_enum<mixdesk::FileRule> : std::true_type {};
