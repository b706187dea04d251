#include "cli/i18n.h"

#include <langinfo.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <string_view>

namespace mixdesk {

namespace {

constexpr const char* kDomain = "mixdesk";

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the running program, from /proc (empty when it cannot be read).
std::string programFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string folder(path, static_cast<std::size_t>(length));
  return folder.substr(0, folder.rfind('/'));
}

// The catalogues beside the program: "../share/locale" of an installed (or unpacked)
// program, "locale" in the build tree; else the system's folder.
std::string catalogueFolder() {
  const std::string folder = programFolder();
  if (!folder.empty()) {
    for (const char* relative : {"/../share/locale", "/locale"}) {
      const std::string candidate = folder + relative;
      if (isDirectory(candidate + "/ja/LC_MESSAGES")) return candidate;
    }
  }
#ifdef MIXDESK_LOCALE_DIR
  return MIXDESK_LOCALE_DIR;
#else
  return "/usr/share/locale";
#endif
}

}  // namespace

// Whether setUpMessages has run: the console program, whose screens never translate,
// sets the catalogue up only when it first has a message to say.
bool gMessagesSetUp = false;

const char* tr(const char* message) {
  if (!gMessagesSetUp) setUpMessages();
  return dgettext(kDomain, message);
}

void setUpMessages() {
  gMessagesSetUp = true;
  std::setlocale(LC_MESSAGES, "");
  // The character type too, so that the system's own messages (strerror's reasons) come
  // in the reader's language rather than as "?" for every character; the commands
  // write UTF-8, so a locale of another code gives way to C.UTF-8 for it.
  std::setlocale(LC_CTYPE, "");
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
  bindtextdomain(kDomain, catalogueFolder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

}  // namespace mixdesk
