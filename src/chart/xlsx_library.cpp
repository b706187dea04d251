#include "chart/xlsx_library.h"

#include "services/shared_library.h"

namespace mixdesk {

namespace {

// The shared library Debian's libxlsxwriter4 installs, as the linker would have named it.
constexpr const char* kXlsxSoname = "libxlsxwriter.so.4";

}  // namespace

std::optional<XlsxLibrary> loadXlsxLibrary(const char* soname, std::string& why) {
  // The library stays loaded for the rest of the run: its functions are kept.
  void* library = openSharedLibrary(soname, why);
  if (library == nullptr) return std::nullopt;
  XlsxLibrary table{};
  bool found = true;
#define MIXDESK_XLSX_FIND(name) found = found && findFunction(library, #name, table.name, why);
  MIXDESK_XLSX_FUNCTIONS(MIXDESK_XLSX_FIND)
#undef MIXDESK_XLSX_FIND
  if (found) return table;
  closeSharedLibrary(library);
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
