/*
 * Edits a Shift-JIS line one key at a time. press() checks for the ending keys, Backspace and the
 * unsavable prefix before it tries a key as text. Because add() appends only whole typable
 * characters, eraseLast() can step through the line character by character.
 */
#include "services/line_editor.h"

#include "services/number_form.h"
#include "services/sjis.h"

namespace mixdesk {

namespace {

bool isTypableByte(unsigned char byte) {
  return (byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF);
}

// The length of the last character of a line built only from typable keys.
std::size_t lastCharLength(const std::string& line) {
  std::size_t pos = 0;
  std::size_t length = 0;
  // Walks from the start because a trail byte can look like a one-byte character: in 0x83 0x41 the
  // last byte alone reads as "A".
  while (pos < line.size()) {
    length = sjisCharLength(line, pos);
    pos += length;
  }
  return length;
}

}  // namespace

bool isTypableKey(std::string_view key) {
  if (key.size() == 1) return isTypableByte(static_cast<unsigned char>(key[0]));
  return key.size() == 2 && isLeadByte(static_cast<unsigned char>(key[0])) &&
         isTrailByte(static_cast<unsigned char>(key[1]));
}

EditResult LineEditor::press(std::string_view key) {
  if (finished_) return {};
  if (key.size() == 1 && key[0] == kKeyEnter) {
    finished_ = true;
    return {EditAction::Entered, {}};
  }
  if (key.size() == 1 && key[0] == kKeyBreak) {
    finished_ = true;
    return {EditAction::Break, {}};
  }
  if (key.size() == 1 && key[0] == kKeyBackspace) return eraseLast();
  if (key.starts_with(kUnsavableKeyPrefix)) {
    if (unsavable_.empty()) unsavable_ = key.substr(kUnsavableKeyPrefix.size());
    return {};
  }
  if (isTypableKey(key)) return add(key);
  return {};
}

EditResult LineEditor::add(std::string_view character) {
  // At 254 of 255 bytes a two-byte character is refused whole, while a one-byte one still fits.
  if (line_.size() + character.size() > maxBytes_) return {EditAction::Refused, {}};
  line_ += character;
  return {EditAction::Added, std::string(character)};
}

EditResult LineEditor::eraseLast() {
  // Without this, an empty line would report Erased with no bytes instead of Ignored.
  if (line_.empty()) return {};
  const std::size_t length = lastCharLength(line_);
  EditResult result{EditAction::Erased, line_.substr(line_.size() - length)};
  line_.resize(line_.size() - length);
  return result;
}

}  // namespace mixdesk
