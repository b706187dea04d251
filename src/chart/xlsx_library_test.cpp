// Known answers: the names are those of Debian's libxlsxwriter4 (libxlsxwriter.so.4)
// and of the C library, which has none of libxlsxwriter's functions.
#include "chart/xlsx_library.h"

#include <gtest/gtest.h>

#include <string>

namespace mixdesk {
namespace {

TEST(XlsxLibrary, EveryFunctionIsFoundOnce) {
  std::string why;
  const XlsxLibrary* xlsx = xlsxLibrary(why);
  ASSERT_NE(xlsx, nullptr) << why;
#define MIXDESK_XLSX_FOUND(name) EXPECT_NE(xlsx->name, nullptr) << #name;
  MIXDESK_XLSX_FUNCTIONS(MIXDESK_XLSX_FOUND)
#undef MIXDESK_XLSX_FOUND
  EXPECT_EQ(xlsxLibrary(why), xlsx) << "loaded again";
  EXPECT_STREQ(xlsx->lxw_strerror(LXW_NO_ERROR), lxw_strerror(LXW_NO_ERROR));
}

// A library that is missing, or one that has none of the functions: no table, and the
// loader's words say which.
TEST(XlsxLibrary, AMissingLibraryOrFunctionIsSaid) {
  struct Case {
    const char* soname;
    const char* named;
  };
  const Case cases[] = {
      {"libxlsxwriter-not-installed.so.4", "libxlsxwriter-not-installed.so.4"},
      {"libc.so.6", "workbook_new_opt"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(loadXlsxLibrary(c.soname, why).has_value()) << c.soname;
    EXPECT_NE(why.find(c.named), std::string::npos) << c.soname << ": " << why;
  }
}

}  // namespace
}  // namespace mixdesk
