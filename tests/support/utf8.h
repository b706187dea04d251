// UTF-8 texts for tests: the sources are compiled to Shift-JIS, but rowText() and
// dumpText() give UTF-8, so expected rows are written as u8"" literals and made into
// std::string here.
#pragma once

#include <string>

namespace mixdesk::testing {

// The UTF-8 bytes of a u8"" literal as a std::string.
inline std::string utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

}  // namespace mixdesk::testing
