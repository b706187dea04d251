/*
 * Reads a file or standard input into a string and replaces a file's contents, the files by way of
 * InputFile and replaceWholeFile. A std::system_error from either becomes a false return with its
 * translated message in reason, so callers test a bool; other exceptions pass through.
 */
#include "classlist/file_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "cli/i18n.h"
#include "services/class_folder.h"

namespace mixdesk {

namespace {

std::string reasonOf(const std::system_error& error) {
  return tr(error.code().message().c_str());
}

// Standard input, read to its end or one byte past the limit.
bool readStandardInput(std::string& bytes, std::string& reason, std::size_t limit) {
  bytes.clear();
  char buffer[65536];
  // Takes up to limit + 1 bytes: with a limit of 10, an 11th byte shows the caller that there is
  // more. The limit must stay below the largest size_t, or limit + 1 would wrap to 0.
  while (bytes.size() <= limit) {
    const ssize_t got =
        read(STDIN_FILENO, buffer, std::min(sizeof buffer, limit + 1 - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   std::size_t limit) {
  if (path == "-") return readStandardInput(bytes, reason, limit);
  try {
    InputFile file(path, 0);
    const auto size = static_cast<std::size_t>(file.size());
    bytes.assign(std::min(size, limit + 1), '\0');
    // Cut to the count readAt returns, so that no zero filler stays behind the bytes read.
    bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
    return true;
  } catch (const std::system_error& error) {
    reason = reasonOf(error);
    return false;
  }
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& reason,
                 bool replaceExisting) {
  try {
    replaceWholeFile(path, bytes, replaceExisting ? Existing::Replace : Existing::Keep);
    return true;
  } catch (const std::system_error& error) {
    reason = reasonOf(error);
    return false;
  }
}

}  // namespace mixdesk
