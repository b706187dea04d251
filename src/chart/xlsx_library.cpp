#include "chart/xlsx_library.h"

#include <dlfcn.h>

namespace mixdesk {

namespace {

// The shared library Debian's libxlsxwriter4 installs, as the linker would have named it.
constexpr const char* kXlsxSoname = "libxlsxwriter.so.4";

template <typename Function>
bool find(void* library, const char* name, Function& function, std::string& why) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function != nullptr) return true;
  const char* error = dlerror();
  why = error != nullptr ? error : std::string(name) + ": not found";
  return false;
}

}  // namespace

std::optional<XlsxLibrary> loadXlsxLibrary(const char* soname, std::string& why) {
  // The library stays loaded for the rest of the run: its functions are kept.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : std::string(soname) + ": cannot be loaded";
    return std::nullopt;
  }
  XlsxLibrary table{};
  bool found = true;
#define MIXDESK_XLSX_FIND(name) found = found && find(library, #name, table.name, why);
  MIXDESK_XLSX_FUNCTIONS(MIXDESK_XLSX_FIND)
#undef MIXDESK_XLSX_FIND
  if (found) return table;
  dlclose(library);
  return std::nullopt;
}

const XlsxLibrary* xlsxLibrary(std::string& why) {
  static std::string firstWhy;
  static const std::optional<XlsxLibrary> library = loadXlsxLibrary(kXlsxSoname, firstWhy);
  if (!library) {
    why = firstWhy;
    return nullptr;
  }
  return &*library;
}

}  // namespace mixdesk
