/*
 * Translates key names and UTF-8 text from a page into the program's key strings. keyForPageKey
 * handles one key press and returns an empty string for a key without a meaning here;
 * keysForPageText splits a whole text into one key per character and reports whether something in
 * it was refused.
 */
#include "frontends/page_keys.h"

#include <cstdlib>

#include "frontends/special_keys.h"
#include "services/line_editor.h"
#include "services/sjis.h"
#include "services/utf8_decoder.h"

namespace mixdesk {

std::string keyForPageKey(std::string_view key, bool control) {
  // With control held only C gives a key; other combinations are ignored and do not type their
  // letter.
  if (control) return key == "c" || key == "C" ? "\x03" : "";
  struct Named {
    std::string_view name;
    std::string_view text;
  };
  static constexpr Named kNamed[] = {
      {"Enter", "\r"},         {"Backspace", "\b"},       {"Tab", "\t"},
      {"Escape", "\x1b"},      {"ArrowUp", kKeyUp},       {"ArrowDown", kKeyDown},
      {"ArrowLeft", kKeyLeft}, {"ArrowRight", kKeyRight}, {"Home", kKeyHome},
      {"End", kKeyEnd},        {"PageUp", kKeyPageUp},    {"PageDown", kKeyPageDown},
      {"Insert", kKeyInsert},  {"Delete", kKeyDelete},    {"F12", kKeyF12},
  };
  for (const Named& named : kNamed) {
    if (key == named.name) return std::string(named.text);
  }
  // F1..F10 follow each other in the key codes.
  if (key.size() >= 2 && key[0] == 'F' && key.size() <= 3) {
    const int number = std::atoi(std::string(key.substr(1)).c_str());
    // Converting the number back to text rejects forms such as F01 or F1x. F3 adds 2 to the second
    // byte of the F1 code.
    if (number >= 1 && number <= 10 && std::to_string(number) == key.substr(1)) {
      std::string code(kKeyF1);
      code[1] = static_cast<char>(code[1] + number - 1);
      return code;
    }
  }
  // A character: one key in Shift-JIS.
  const Utf8Char decoded = decodeUtf8(key);
  std::string sjis;
  // The character must fill the whole name: an unlisted name such as Shift decodes to S, 1 byte of
  // 5, and gives nothing.
  if (decoded.status == Utf8Char::Status::Complete && decoded.length == key.size() &&
      codePointToSjis(decoded.codePoint, sjis)) {
    return sjis;
  }
  return {};
}

std::vector<std::string> keysForPageText(std::string_view utf8, bool& refused) {
  std::vector<std::string> keys;
  refused = false;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Char decoded = decodeUtf8(utf8.substr(pos));
    // At least one byte is passed even when decoding reports no length, or the loop would not end.
    const std::size_t length = decoded.length > 0 ? decoded.length : 1;
    std::string sjis;
    if (decoded.status == Utf8Char::Status::Complete && decoded.codePoint >= 0x20 &&
        decoded.codePoint != 0x7F && codePointToSjis(decoded.codePoint, sjis) && !sjis.empty()) {
      keys.push_back(std::move(sjis));
    } else if (decoded.status == Utf8Char::Status::Complete && decoded.codePoint >= 0x80) {
      // A valid character that Shift-JIS lacks still yields a key, its UTF-8 bytes behind a
      // prefix. Control characters are dropped without setting refused, while malformed bytes set
      // it but add no key.
      refused = true;
      keys.push_back(std::string(kUnsavableKeyPrefix) + std::string(utf8.substr(pos, length)));
    } else if (decoded.status != Utf8Char::Status::Complete) {
      refused = true;
    }
    pos += length;
  }
  return keys;
}

}  // namespace mixdesk
