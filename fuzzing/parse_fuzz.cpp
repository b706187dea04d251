// Fuzzes the item parsers: any bytes give a number or a text and a rest, or one of
// the parser's own errors (overflow, type mismatch), never anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/fatal.h"
#include "services/number_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    mixdesk::parseNumber(text);
  } catch (const mixdesk::FatalError& e) {
    if (e.code() != mixdesk::kErrOverflow && e.code() != mixdesk::kErrTypeMismatch)
      __builtin_trap();
  }
  mixdesk::ParsedText parsed = mixdesk::parseText(text);
  if (parsed.text.size() > size || parsed.rest.size() > size) __builtin_trap();
  return 0;
}
