// A shared library opened by name while the program runs, for a library that only one
// rarely used feature needs: linked in, it would load at every start. The loader's own
// words say what went wrong.
#pragma once

#include <string>

namespace mixdesk {

// The library of that name, loaded for the rest of the run; nullptr when it cannot be
// loaded, with `why` said.
void* openSharedLibrary(const char* soname, std::string& why);

// Unloads a library that turned out to lack a function.
void closeSharedLibrary(void* library);

// The address of the function of that name in the library; nullptr when it has none,
// with `why` said.
void* sharedLibrarySymbol(void* library, const char* name, std::string& why);

// The same into a pointer of the function's type: false when it has none.
template <typename Function>
bool findFunction(void* library, const char* name, Function& function, std::string& why) {
  function = reinterpret_cast<Function>(sharedLibrarySymbol(library, name, why));
  return function != nullptr;
}

}  // namespace mixdesk
