/*
 * Copies a text in one forward pass, replacing what a terminal would obey. Runs of printable ASCII
 * are appended whole and control bytes become caret pairs; bytes from 0x80 up go to a decoder,
 * whose length and code point decide between copying the character and writing U+FFFD.
 */
#include "cli/terminal_text.h"

#include <cstddef>
#include <cstdint>

namespace mixdesk {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kCaretOffset = 0x40;

// The length of the valid UTF-8 character at `at`, or 0 when its first byte does not
// start one; `codePoint` is the character.
std::size_t validCharacterAt(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  std::uint32_t least = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so they are refused with the stray continuation
  // bytes.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, least = 0x80, codePoint = first & 0x1Fu;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, least = 0x800, codePoint = first & 0x0Fu;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, least = 0x10000, codePoint = first & 0x07u;
  } else {
    return 0;
  }
  // Must precede the loop, which reads length - 1 bytes further.
  if (text.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u) return 0;
    codePoint = (codePoint << 6) | (byte(k) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // E0 80 AF decodes to 0x2F, below the least 0x800 of three bytes: overlong, so refused.
  if (codePoint < least || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

}  // namespace

std::string terminalSafe(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // A run of printable ASCII goes as it is.
    std::size_t plain = at;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 0x20 &&
           static_cast<unsigned char>(text[plain]) < kDelete) {
      ++plain;
    }
    if (plain > at) {
      safe.append(text.substr(at, plain - at));
      at = plain;
      continue;
    }
    const auto first = static_cast<unsigned char>(text[at]);
    if (first < 0x20 || first == kDelete) {
      safe += '^';
      // Flipping one bit serves both cases: 0x1B gives '[' (0x5B), 0x7F gives '?' (0x3F).
      safe += static_cast<char>(first ^ kCaretOffset);
      ++at;
      continue;
    }
    if (first < 0x80) {
      safe += static_cast<char>(first);
      ++at;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = validCharacterAt(text, at, codePoint);
    if (length == 0 || codePoint <= 0x9F) {
      safe += kReplacement;
      // After an invalid start only one byte is passed, so an ESC right behind a cut character is
      // still seen and shown as "^[".
      at += length == 0 ? 1 : length;
      continue;
    }
    safe.append(text.substr(at, length));
    at += length;
  }
  return safe;
}

}  // namespace mixdesk
