// The editing of one typed line, key by key, apart from any screen: which keys add a
// character, Backspace taking back the last character whole (one or two bytes), the
// limit of 255 bytes (or fewer), Enter and Ctrl-C. The console echoes what each key did.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mixdesk {

constexpr std::size_t kMaxLineBytes = 255;

constexpr char kKeyEnter = '\r';
constexpr char kKeyBackspace = '\b';
constexpr char kKeyBreak = '\x03';  // Ctrl-C
// The key a front end queues for a typed character Shift-JIS cannot hold (𠮷): this
// prefix, then the character in UTF-8. Nothing can type it, and only a line input
// takes notice of it; so the screen asking for the line can say which character it was.
constexpr std::string_view kUnsavableKeyPrefix{"\0\xFF", 2};

// What one key did to the line.
enum class EditAction {
  Added,    // a character was added at the end (EditResult::bytes)
  Erased,   // the last character was taken back (EditResult::bytes)
  Refused,  // the character would pass the limit: the console beeps
  Ignored,  // a key that does nothing here (special keys, control keys, Backspace on
            // an empty line, broken double-byte keys)
  Entered,  // Enter: the line is complete
  Break,    // Ctrl-C
};

struct EditResult {
  EditAction action = EditAction::Ignored;
  std::string bytes;  // the character added or erased
};

class LineEditor {
 public:
  // maxBytes: the most the line may hold (never more than kMaxLineBytes).
  explicit LineEditor(std::size_t maxBytes = kMaxLineBytes)
      : maxBytes_(maxBytes < kMaxLineBytes ? maxBytes : kMaxLineBytes) {}
  // Applies one key as the keyboard delivers it (one or two bytes). After Enter or
  // Ctrl-C the line is finished and every further key is ignored.
  EditResult press(std::string_view key);
  const std::string& line() const { return line_; }
  // The first character typed that Shift-JIS cannot hold (UTF-8), "" when none was.
  const std::string& unsavable() const { return unsavable_; }
  bool finished() const { return finished_; }

 private:
  EditResult add(std::string_view character);
  EditResult eraseLast();

  std::size_t maxBytes_;
  std::string line_;
  std::string unsavable_;
  bool finished_ = false;
};

// True when the key is one character that can be typed into a line: a printable
// ASCII byte, a half-width katakana byte, or a full double-byte character.
bool isTypableKey(std::string_view key);

}  // namespace mixdesk
