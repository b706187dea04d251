// iconv for the browser's build: the browser's C library (musl) has no CP932, so the
// programs' conversions between CP932 and UTF-32LE go to a table made from glibc's
// iconv when the page is built (tools/web/cp932_table_gen.cpp, tools/web/iconv_shim.cpp).
// Only those two conversions open; every other pair fails as an unknown one does.
#pragma once

#include <cstddef>

using iconv_t = void*;

iconv_t mixdeskIconvOpen(const char* to, const char* from);
std::size_t mixdeskIconv(iconv_t descriptor, char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft);
int mixdeskIconvClose(iconv_t descriptor);

#define iconv_open mixdeskIconvOpen
#define iconv mixdeskIconv
#define iconv_close mixdeskIconvClose
