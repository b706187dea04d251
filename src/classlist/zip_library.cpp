#include "classlist/zip_library.h"

#ifdef MIXDESK_ZIP_DLOPEN
#include <dlfcn.h>
#endif

namespace mixdesk {

namespace {

// The shared library Debian's libzip4 installs, as the linker would have named it.
constexpr const char* kZipSoname = "libzip.so.4";

#ifdef MIXDESK_ZIP_DLOPEN

template <typename Function>
bool find(void* library, const char* name, Function& function, std::string& why) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function != nullptr) return true;
  const char* error = dlerror();
  why = error != nullptr ? error : std::string(name) + ": not found";
  return false;
}

#endif

}  // namespace

std::optional<ZipLibrary> loadZipLibrary(const char* soname, std::string& why) {
#ifdef MIXDESK_ZIP_DLOPEN
  // The library stays loaded for the rest of the run: its functions are kept.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : std::string(soname) + ": cannot be loaded";
    return std::nullopt;
  }
  ZipLibrary table{};
  if (find(library, "zip_error_init", table.errorInit, why) &&
      find(library, "zip_error_fini", table.errorFini, why) &&
      find(library, "zip_source_buffer_create", table.sourceBufferCreate, why) &&
      find(library, "zip_source_free", table.sourceFree, why) &&
      find(library, "zip_open_from_source", table.openFromSource, why) &&
      find(library, "zip_discard", table.discard, why) &&
      find(library, "zip_name_locate", table.nameLocate, why) &&
      find(library, "zip_fopen_index", table.fopenIndex, why) &&
      find(library, "zip_fread", table.fread, why) &&
      find(library, "zip_fclose", table.fclose, why)) {
    return table;
  }
  dlclose(library);
  return std::nullopt;
#else
  (void)soname;
  (void)why;
  return ZipLibrary{&::zip_error_init,  &::zip_error_fini,       &::zip_source_buffer_create,
                    &::zip_source_free, &::zip_open_from_source, &::zip_discard,
                    &::zip_name_locate, &::zip_fopen_index,      &::zip_fread,
                    &::zip_fclose};
#endif
}

const ZipLibrary* zipLibrary(std::string& why) {
  static std::string firstWhy;
  static const std::optional<ZipLibrary> library = loadZipLibrary(kZipSoname, firstWhy);
  if (!library) {
    why = firstWhy;
    return nullptr;
  }
  return &*library;
}

}  // namespace mixdesk
