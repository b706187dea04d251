#include "cli/i18n.h"

#include <libintl.h>

#include <clocale>

namespace mixdesk {

namespace {
constexpr const char* kDomain = "mixdesk";
}

const char* tr(const char* message) {
  return dgettext(kDomain, message);
}

void setUpMessages() {
  std::setlocale(LC_MESSAGES, "");
#ifdef MIXDESK_LOCALE_DIR
  bindtextdomain(kDomain, MIXDESK_LOCALE_DIR);
#endif
  bind_textdomain_codeset(kDomain, "UTF-8");
}

}  // namespace mixdesk
