#include "cli/sibling_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {

std::string siblingProgram(const std::string& name, const char* selfLink) {
  char self[4096];
  const ssize_t length = readlink(selfLink, self, sizeof self);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof self || self[0] != '/') {
    return "";
  }
  std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + name;
}

std::string startSiblingProgram(const std::string& name, char* const* argv, const char* selfLink) {
  const std::string path = siblingProgram(name, selfLink);
  if (path.empty()) {
    return formatMessage(
        tr("cannot start %s: the folder of this program cannot be known (%s cannot be read)"),
        name.c_str(), selfLink);
  }
  std::fflush(nullptr);
  execv(path.c_str(), argv);
  // The message is looked up once before: that sets up the reader's language, in which
  // strerror then tells the reason (a call's arguments may be taken in any order).
  const int error = errno;
  static_cast<void>(tr("cannot start %s: %s"));
  return formatMessage(tr("cannot start %s: %s"), path.c_str(), std::strerror(error));
}

}  // namespace mixdesk
