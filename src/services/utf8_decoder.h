// UTF-8 read one character at a time, for the keys the front ends receive and the texts
// converted to Shift-JIS: strict (no overlong forms, no surrogates, nothing above
// U+10FFFF), and telling a character whose rest has not come yet from one that is broken.
#pragma once

#include <cstddef>
#include <string_view>

namespace mixdesk {

struct Utf8Char {
  enum class Status {
    Complete,    // codePoint holds the character, length its bytes
    Incomplete,  // the bytes end inside a character that may still come out right
    Invalid,     // the first byte starts no character, or the next ones do not go on with
                 // it: length is 1, to skip that byte
  };
  Status status;
  char32_t codePoint;  // 0 unless Complete
  std::size_t length;  // 0 when Incomplete
};

// The character at the start of the bytes (Incomplete for no bytes at all).
Utf8Char decodeUtf8(std::string_view bytes);

}  // namespace mixdesk
