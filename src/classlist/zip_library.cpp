/*
 * Gives the table of libzip functions, complete or not at all: looked up in a shared library at
 * run time under MIXDESK_ZIP_DLOPEN, else taken from the linked program. One table, built at the
 * first request, then serves the whole run.
 */
#include "classlist/zip_library.h"

#ifdef MIXDESK_ZIP_DLOPEN
#include "services/shared_library.h"
#endif

namespace mixdesk {

namespace {

// The shared library Debian's libzip4 installs, as the linker would have named it.
constexpr const char* kZipSoname = "libzip.so.4";

}  // namespace

std::optional<ZipLibrary> loadZipLibrary(const char* soname, std::string& why) {
#ifdef MIXDESK_ZIP_DLOPEN
  // The library stays loaded for the rest of the run: its functions are kept.
  void* library = openSharedLibrary(soname, why);
  if (library == nullptr) return std::nullopt;
  ZipLibrary table{};
  // The chain stops at the first name not found, so why tells of that one: libc.so.6 fails at
  // zip_error_init.
  if (findFunction(library, "zip_error_init", table.errorInit, why) &&
      findFunction(library, "zip_error_fini", table.errorFini, why) &&
      findFunction(library, "zip_source_buffer_create", table.sourceBufferCreate, why) &&
      findFunction(library, "zip_source_free", table.sourceFree, why) &&
      findFunction(library, "zip_open_from_source", table.openFromSource, why) &&
      findFunction(library, "zip_discard", table.discard, why) &&
      findFunction(library, "zip_name_locate", table.nameLocate, why) &&
      findFunction(library, "zip_fopen_index", table.fopenIndex, why) &&
      findFunction(library, "zip_fread", table.fread, why) &&
      findFunction(library, "zip_fclose", table.fclose, why)) {
    return table;
  }
  closeSharedLibrary(library);
  return std::nullopt;
#else
  (void)soname;
  (void)why;
  // Filled by position, so the order must stay that of ZipLibrary's fields.
  return ZipLibrary{&::zip_error_init,  &::zip_error_fini,       &::zip_source_buffer_create,
                    &::zip_source_free, &::zip_open_from_source, &::zip_discard,
                    &::zip_name_locate, &::zip_fopen_index,      &::zip_fread,
                    &::zip_fclose};
#endif
}

const ZipLibrary* zipLibrary(std::string& why) {
  // Static like the table, since the load runs once: a failure is kept, not retried, and later
  // callers get the same words.
  static std::string firstWhy;
  static const std::optional<ZipLibrary> library = loadZipLibrary(kZipSoname, firstWhy);
  if (!library) {
    why = firstWhy;
    return nullptr;
  }
  // Points into the static table, so callers must not free it.
  return &*library;
}

}  // namespace mixdesk
