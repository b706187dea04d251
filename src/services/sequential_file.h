// Sequential text files: opened for input ("I"), output ("O") or append ("A"),
// written as WRITE-style records, PRINT-style lines and 6-byte fields, read item by item.
// Output is all or nothing: an "O" file is built beside the old one and replaces it only
// when it is closed; an "A" file is locked and gets its new bytes in place with one write
// when it is closed, cut back on failure; so a failure or a kill leaves it old or whole.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>

#include "services/fatal.h"

namespace mixdesk {

// One item of a record or a line: a number or a Shift-JIS text.
using Item = std::variant<float, std::string>;

// Size of the output buffer and of the read buffer of an open file.
constexpr std::size_t kFileBufferSize = 512;

namespace sequential_file_detail {
// What a failing system call was doing: one error of the system can mean different things.
enum class Step {
  OpenInput,  // opening an existing file to read it
  Entry,      // creating, opening for writing or renaming a directory entry
  Data,       // reading, writing or flushing the bytes of a file
};
// Makes every sync of a folder after a rename fail with this error (0: none), to test
// the report of a replaced file whose folder could not be synced.
void failFolderSyncForTesting(int error);
// The system's error of the last file operation that stopped with a fatal error.
int lastSystemError();
// Files in this folder are never synced (a folder whose files need not survive a power
// loss, such as a replay's temporary one); "" syncs every folder again.
void setUnsyncedFolder(const std::string& folder);
}  // namespace sequential_file_detail

class SequentialFile {
 public:
  // Opens the file in mode "I", "O" or "A"; failures stop through fatalError
  // (53 for a missing "I" file, other codes from the system's error). Every fatal
  // error of a file's operation carries a line that names the file.
  SequentialFile(std::string name, std::string_view mode);
  // A file still open here was not finished: the new contents of an "O" or "A" file
  // are thrown away and the old file stays (a missing "A" file stays missing). An "I"
  // file is simply closed.
  ~SequentialFile();
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;

  // One WRITE-style record: items joined by commas, texts in double quotes, CR LF.
  void writeRecord(std::initializer_list<Item> items);
  // Items in PRINT-style form (numbers in their number form and one blank), then CR LF
  // when endLine is set.
  void printItems(std::initializer_list<Item> items, bool endLine);
  // The text in the 6-byte field of the format "&    &"; the line stays open.
  void printField(std::string_view text);
  // The bytes as they are, after what is buffered, in as few writes as the system takes
  // (not a buffer's worth each): for files written whole at once.
  void putWhole(std::string_view bytes);

  float readNumberItem();
  std::string readTextItem();

  // Writes what is buffered and closes: for "O" the finished file replaces the old one,
  // for "A" the new bytes go in at the file's end as it is then.
  void close();

 private:
  enum class Mode { Input, Output, Append };
  using Step = sequential_file_detail::Step;

  void openInput();
  void openOutput();
  void openAppend();
  bool openAndLock(int access);
  void waitForLock();
  // A termination signal that waits ends the program here, the new contents thrown away.
  void throwIfTerminationPendingDiscarding();
  void findAppendStart();
  void finishAppend();
  bool putNewFileInPlace();
  void restoreOldEnd() noexcept;
  // Throws away what was written (abandon) and stops with the code of errno.
  [[noreturn]] void failDiscarding(
      Step step, const std::source_location& location = std::source_location::current());
  void requireWritable(bool writable) const;
  // Throws the error again with a line naming the file (unless it has a line already).
  [[noreturn]] void throwNamingFile(const FatalError& error) const;
  // Output: bytes go through the buffer, which is written out when it is full.
  void put(std::string_view bytes);
  void flushBuffer();
  void finishOutput();
  // Input: the next byte, or -1 at the end of the file (its last byte or a 0x1A).
  int peekByte();
  int takeByte();
  std::string readItem(bool textItem);
  void readQuoted(std::string& item);
  bool readPlain(std::string& item, bool textItem);
  void skipSeparator();
  // Throws the unfinished output away: the new file is removed. Never fails.
  void abandon() noexcept;
  void closeDescriptors() noexcept;

  std::string name_;
  Mode mode_ = Mode::Input;
  bool open_ = false;
  int fd_ = -1;                  // the file read, or the new file written
  int lockFd_ = -1;              // output: the old file, locked until the new one replaces it
  struct stat old_ {};           // output: the locked file's state when it was locked
  std::string pending_;          // "A": the bytes to append when the file is closed
  std::string target_;           // output: the path the finished file is renamed to
  std::string tempName_;         // output: the new file in the target's directory
  std::int64_t oldLength_ = 0;   // "A": the file's length before the append
  std::int64_t tailOffset_ = 0;  // "A": where writing starts
  std::string oldTail_;          // "A": the old bytes from there to the end
  std::size_t written_ = 0;      // output: the bytes given to write
  std::array<char, kFileBufferSize> buffer_{};
  std::size_t used_ = 0;       // output: bytes in the buffer; input: bytes taken
  std::size_t available_ = 0;  // input: bytes in the buffer
  bool atEnd_ = false;         // input: the end of the file has been reached
};

// Opens a file to read (mode "I"); when it does not exist, the fatal error's line says
// missingDetail (what the file is and how to make it) instead of naming it only.
SequentialFile openInputFile(std::string name, const std::string& missingDetail);

// The 6-byte field of a label: cut at 6 bytes without splitting a double-byte character.
std::string fieldOf(std::string_view text);

}  // namespace mixdesk
