// printf-style formatting of the companion commands' messages: a translated message is
// one whole sentence with its %s and %d in place (its format comes from the catalogue
// through tr(), so it is not a literal), so that a catalogue can word it freely.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace mixdesk {

__attribute__((format(printf, 1, 2))) inline std::string formatMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace mixdesk
