// Sequential text files: opened for input ("I"), output ("O") or append ("A"),
// written as WRITE-style records, PRINT-style lines and 6-byte fields, read item by item.
// Output is all or nothing: an "O" file replaces the old one only when it is closed,
// and a failed append leaves the file as long as it was.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>

namespace mixdesk {

// One item of a record or a line: a number or a Shift-JIS text.
using Item = std::variant<float, std::string>;

// Size of the output buffer and of the read buffer of an open file.
constexpr std::size_t kFileBufferSize = 512;

class SequentialFile {
 public:
  // Opens the file in mode "I", "O" or "A"; failures stop through fatalError
  // (53 for a missing "I" file, other codes from the system's error).
  SequentialFile(std::string name, std::string_view mode);
  // A file still open here was not finished: an "O" file's new contents are thrown away
  // and an "A" file is cut back to its old length. An "I" file is simply closed.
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

  float readNumberItem();
  std::string readTextItem();

  // Writes what is buffered and closes; for "O" the finished file replaces the old one.
  void close();

 private:
  // ... implementation details
};

// The 6-byte field of a label: cut at 6 bytes without splitting a double-byte character.
std::string fieldOf(std::string_view text);

}  // namespace mixdesk
