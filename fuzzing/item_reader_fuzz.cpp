// Fuzzes the item reader over arbitrary file bytes: reading number and text items in
// the order the data chooses ends at the end of the file with error 62, or earlier
// with a parser error, and never reads past the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "services/fatal.h"
#include "services/sequential_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char pattern[] = "/tmp/mixdesk-fuzz-XXXXXX";
    std::string made = mkdtemp(pattern);
    if (chdir(made.c_str()) != 0) __builtin_trap();
    return made;
  }();
  if (size == 0) return 0;
  bool textItems = data[0] & 1;
  std::FILE* file = std::fopen("ITEMS.DAT", "wb");
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  try {
    mixdesk::SequentialFile input("ITEMS.DAT", "I");
    for (std::size_t items = 0; items <= size; ++items) {
      if (textItems) {
        if (input.readTextItem().size() > size) __builtin_trap();
      } else {
        input.readNumberItem();
      }
    }
    __builtin_trap();  // more items than bytes: the reader did not stop at the end
  } catch (const mixdesk::FatalError& e) {
    if (e.code() != mixdesk::kErrInputPastEnd && e.code() != mixdesk::kErrOverflow &&
        e.code() != mixdesk::kErrTypeMismatch)
      __builtin_trap();
  }
  return 0;
}
