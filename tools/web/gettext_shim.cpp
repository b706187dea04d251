// The page's message catalogue: bindtextdomain and dgettext for the browser's C library,
// whose own reader maps the catalogue into memory in a way emscripten's file system
// does not keep (its lookup then reads out of bounds). The catalogue (a .mo file) is
// read whole, once, through the class folder's door, and its sorted originals searched.
#include <libintl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <system_error>

#include "services/class_folder.h"

namespace {

struct Catalogue {
  bool read = false;
  std::string bytes;
  std::uint32_t count = 0, originals = 0, translations = 0;
};

std::map<std::string, std::string> gFolders;
std::map<std::string, Catalogue> gCatalogues;

std::uint32_t wordAt(const std::string& bytes, std::uint32_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return 0;
  std::uint32_t word;
  std::memcpy(&word, bytes.data() + at, 4);
  return word;
}

// The language of the messages: LC_ALL, LC_MESSAGES or LANG, up to '_' or '.'.
std::string language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      const std::string locale = value;
      return locale.substr(0, locale.find_first_of("_.@"));
    }
  }
  return "C";
}

Catalogue& catalogueOf(const std::string& domain) {
  Catalogue& catalogue = gCatalogues[domain];
  if (catalogue.read) return catalogue;
  catalogue.read = true;
  const auto folder = gFolders.find(domain);
  if (folder == gFolders.end()) return catalogue;
  try {
    catalogue.bytes = mixdesk::readWholeFile(
        folder->second + "/" + language() + "/LC_MESSAGES/" + domain + ".mo", 16 << 20);
  } catch (const std::system_error&) {
    return catalogue;
  }
  if (wordAt(catalogue.bytes, 0) != 0x950412de) {
    catalogue.bytes.clear();
    return catalogue;
  }
  catalogue.count = wordAt(catalogue.bytes, 8);
  catalogue.originals = wordAt(catalogue.bytes, 12);
  catalogue.translations = wordAt(catalogue.bytes, 16);
  return catalogue;
}

// The text of entry `index` of a table (length, offset pairs); null when it is not whole.
const char* entryText(const Catalogue& catalogue, std::uint32_t table, std::uint32_t index,
                      std::uint32_t& length) {
  length = wordAt(catalogue.bytes, table + 8 * index);
  const std::uint32_t offset = wordAt(catalogue.bytes, table + 8 * index + 4);
  if (offset > catalogue.bytes.size() || catalogue.bytes.size() - offset <= length) return nullptr;
  return catalogue.bytes.data() + offset;
}

}  // namespace

extern "C" char* bindtextdomain(const char* domain, const char* folder) {
  if (domain == nullptr) return nullptr;
  if (folder != nullptr) {
    gFolders[domain] = folder;
    gCatalogues.erase(domain);
  }
  const auto at = gFolders.find(domain);
  return at == gFolders.end() ? nullptr : at->second.data();
}

extern "C" char* bind_textdomain_codeset(const char*, const char* codeset) {
  return const_cast<char*>(codeset);
}

extern "C" char* dgettext(const char* domain, const char* message) {
  if (domain == nullptr || message == nullptr) return const_cast<char*>(message);
  const Catalogue& catalogue = catalogueOf(domain);
  std::uint32_t low = 0, high = catalogue.count;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    std::uint32_t length = 0;
    const char* original = entryText(catalogue, catalogue.originals, middle, length);
    if (original == nullptr) break;
    const int order = std::strcmp(message, original);
    if (order == 0) {
      const char* text = entryText(catalogue, catalogue.translations, middle, length);
      return const_cast<char*>(text != nullptr && length > 0 ? text : message);
    }
    if (order < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return const_cast<char*>(message);
}
