#include "services/shared_library.h"

#include <dlfcn.h>

namespace mixdesk {

namespace {

// dlerror's words, or `otherwise` when it has none.
std::string loaderError(const std::string& otherwise) {
  const char* error = dlerror();
  return error != nullptr ? error : otherwise;
}

}  // namespace

void* openSharedLibrary(const char* soname, std::string& why) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) why = loaderError(std::string(soname) + ": cannot be loaded");
  return library;
}

void closeSharedLibrary(void* library) {
  dlclose(library);
}

void* sharedLibrarySymbol(void* library, const char* name, std::string& why) {
  dlerror();  // a symbol's value may be null: only an error said now tells a failure
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) why = loaderError(std::string(name) + ": not found");
  return symbol;
}

}  // namespace mixdesk
