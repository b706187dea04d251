// libzip's functions that the workbook reader calls, found when the first workbook is
// read. Linked in, libzip brings libcrypto, libbz2 and zlib to every start of every
// command (about 1.4 ms and 140 memory pages each time), though only the import of an
// Excel class list uses it; opened with dlopen, it costs only that import. Where the
// program is linked with libzip itself (the page, the fuzz targets), the table holds
// the linked functions.
#pragma once

#include <zip.h>

#include <optional>
#include <string>

namespace mixdesk {

struct ZipLibrary {
  decltype(&::zip_error_init) errorInit;
  decltype(&::zip_error_fini) errorFini;
  decltype(&::zip_source_buffer_create) sourceBufferCreate;
  decltype(&::zip_source_free) sourceFree;
  decltype(&::zip_open_from_source) openFromSource;
  decltype(&::zip_discard) discard;
  decltype(&::zip_name_locate) nameLocate;
  decltype(&::zip_fopen_index) fopenIndex;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
};

// The library's functions, loaded at the first call; nullptr when the library or one of
// its functions cannot be found, with `why` said (the loader's words).
const ZipLibrary* zipLibrary(std::string& why);

// The same from the shared library of the given name (what zipLibrary opens), loaded
// again at every call (it stays loaded); for tests.
std::optional<ZipLibrary> loadZipLibrary(const char* soname, std::string& why);

}  // namespace mixdesk
