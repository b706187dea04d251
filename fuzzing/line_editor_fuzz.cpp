// Fuzzes the line editor with arbitrary key sequences: the line never passes 255 bytes,
// never ends inside a double-byte character, and Enter or Ctrl-C finish it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/line_editor.h"
#include "services/number_form.h"
#include "services/sjis.h"

namespace {

bool endsWhole(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size()) i += mixdesk::isLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  return i == line.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mixdesk::LineEditor editor;
  std::size_t i = 0;
  while (i < size) {
    // The first byte of each key tells its length: odd one byte, even two.
    std::size_t length = (data[i] & 1) ? 1 : 2;
    if (++i + length > size) break;
    std::string_view key(reinterpret_cast<const char*>(data + i), length);
    i += length;
    bool wasFinished = editor.finished();
    std::string before = editor.line();
    mixdesk::EditResult result = editor.press(key);
    if (wasFinished && editor.line() != before) __builtin_trap();
    if (editor.line().size() > mixdesk::kMaxLineBytes) __builtin_trap();
    if (!endsWhole(editor.line())) __builtin_trap();
    if ((result.action == mixdesk::EditAction::Entered ||
         result.action == mixdesk::EditAction::Break) &&
        !editor.finished())
      __builtin_trap();
  }
  return 0;
}
