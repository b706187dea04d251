// printf-style formatting of the companion commands' messages: a translated message is
// one whole sentence with its %s and %d in place, so that a catalogue can reorder it.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace mixdesk {

__attribute__((format(printf, 1, 2))) inline std::string formatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(arguments);
  return text;
}

}  // namespace mixdesk
