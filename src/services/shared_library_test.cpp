// Known answers: the names are those of the C library (libc.so.6, which has strlen and
// no zip_open) and of a library no system has.
#include "services/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace mixdesk {
namespace {

TEST(SharedLibrary, AFunctionIsFoundAndWorks) {
  std::string why;
  void* library = openSharedLibrary("libc.so.6", why);
  ASSERT_NE(library, nullptr) << why;
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(findFunction(library, "strlen", length, why)) << why;
  EXPECT_EQ(length("mixdesk"), 7u);
}

// A library that is missing, or a function the library lacks: the loader's words name it.
TEST(SharedLibrary, AMissingLibraryOrFunctionIsNamed) {
  std::string why;
  EXPECT_EQ(openSharedLibrary("libmixdesk-not-installed.so.1", why), nullptr);
  EXPECT_NE(why.find("libmixdesk-not-installed.so.1"), std::string::npos) << why;
  void* library = openSharedLibrary("libc.so.6", why);
  ASSERT_NE(library, nullptr) << why;
  why.clear();
  void (*missing)() = nullptr;
  EXPECT_FALSE(findFunction(library, "zip_open", missing, why));
  EXPECT_NE(why.find("zip_open"), std::string::npos) << why;
}

}  // namespace
}  // namespace mixdesk
