// Known answers: the names are those of Debian's libzip4 (libzip.so.4) and of the C
// library, which has none of libzip's functions.
#include "classlist/zip_library.h"

#include <gtest/gtest.h>

#include <string>

namespace mixdesk {
namespace {

TEST(ZipLibrary, EveryFunctionIsFoundOnce) {
  std::string why;
  const ZipLibrary* zip = zipLibrary(why);
  ASSERT_NE(zip, nullptr) << why;
  EXPECT_TRUE(zip->errorInit && zip->errorFini && zip->sourceBufferCreate && zip->sourceFree &&
              zip->openFromSource && zip->discard && zip->nameLocate && zip->fopenIndex &&
              zip->fread && zip->fclose);
  EXPECT_EQ(zipLibrary(why), zip) << "loaded again";
  // The functions work: a few bytes of text are no zip file.
  zip_error_t error;
  zip->errorInit(&error);
  zip_source_t* source = zip->sourceBufferCreate("not a zip file", 14, 0, &error);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(zip->openFromSource(source, ZIP_RDONLY, &error), nullptr);
  zip->sourceFree(source);
  zip->errorFini(&error);
}

// A library that is missing, or one that has none of the functions: no table, and the
// loader's words say which.
TEST(ZipLibrary, AMissingLibraryOrFunctionIsSaid) {
  struct Case {
    const char* soname;
    const char* named;
  };
  const Case cases[] = {
      {"libzip-not-installed.so.4", "libzip-not-installed.so.4"},
      {"libc.so.6", "zip_error_init"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(loadZipLibrary(c.soname, why).has_value()) << c.soname;
    EXPECT_NE(why.find(c.named), std::string::npos) << c.soname << ": " << why;
  }
}

}  // namespace
}  // namespace mixdesk
