/*
 * Turns an error code and a source position into an exception, and that exception into report
 * lines. The throwing functions hash the caller's position into a short place, and the exception
 * carries it with the code and an optional detail. Reporting looks the message up again from the
 * code, so the exception text and the report come from one table.
 */
#include "services/fatal.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace mixdesk {

namespace {

// The program's name in the module line, as an 8-character field.
constexpr const char* kModuleField = "MIXDESK ";

// The message points at a string literal, so entries own nothing and stay valid for the whole run.
struct ErrorText {
  int code;
  const char* message;
};

// The messages of the codes the program raises, stored as Shift-JIS.
constexpr ErrorText kErrorTexts[] = {
    {kErrIllegalArgument, "引数が許される範囲ではありません(ERR=5)"},
    {kErrOverflow, "計算結果がオーバーフローしました(ERR=6)"},
    {kErrOutOfMemory, "メモリが足りません(ERR=7)"},
    {kErrTypeMismatch, "変数,式の型が一致しません(ERR=13)"},
    {kErrOutOfStringSpace, "文字領域が足りません(ERR=14)"},
    {kErrFileNotFound, "ファイルが見つかりません(ERR=53)"},
    {kErrDeviceIo, "I/O デバイス に異常があります(ERR=57)"},
    {kErrDiskFull, "ディスクに書き込むスペースがありません(ERR=61)"},
    {kErrInputPastEnd, "ファイルの終わりに達しました(ERR=62)"},
    {kErrTooManyFiles, "ファイルが多すぎます(ERR=67)"},
    {kErrWriteProtected, "ファイル･ディスクが書き込み禁止です(ERR=70)"},
    {kErrDiskNotReady, "ディスクが準備されていません(ERR=71)"},
    {kErrDiskMedia, "ディスクが異常です(ERR=72)"},
    {kErrPathAccess, "パス名が不適切です(ERR=75)"},
    {kErrPathNotFound, "パス名が見つかりません(ERR=76)"},
};

// The backslash keeps the two question marks and the parenthesis from being read as a trigraph,
// which would turn them into a closing bracket.
constexpr const char* kUndefinedMessage = "未定義のエラーが発生しました(ERR=?\?)";

// 32-bit FNV-1a over the bytes of a text.
std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char byte : text) {
    // Without the cast, a byte such as 0x83 would be sign-extended where char is signed and flip
    // the upper 24 bits too, so places would differ between platforms.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 16777619u;
  }
  return hash;
}

// Cuts after the last slash of either kind, so "src/services/fatal.cpp" gives "fatal.cpp"; a path
// without one comes back whole. The result is a view into the argument.
std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

FatalError::FatalError(int code, std::string place, std::string detail)
    : std::runtime_error(errorMessage(code)),
      code_(code),
      place_(std::move(place)),
      detail_(std::move(detail)) {}

std::string errorMessage(int code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.message;
  }
  return kUndefinedMessage;
}

std::string placeOf(const std::source_location& location) {
  // The file's base name and the line: the same operation gets the same place in every
  // build, wherever the sources lie.
  const std::string key =
      std::string(baseName(location.file_name())) + ":" + std::to_string(location.line());
  const std::uint32_t hash = fnv1a(key);
  char place[16];
  // The high half comes first, padded with zeros: 0x1A2B0C3D prints as 1A2B:0C3D, nine characters
  // and the terminator.
  std::snprintf(place, sizeof place, "%04X:%04X", static_cast<unsigned>(hash >> 16),
                static_cast<unsigned>(hash & 0xFFFF));
  return place;
}

// The location defaults to the call site, so the place names the caller's line; a wrapper must
// pass its own caller's location on, or all its errors share one place.
void fatalError(int code, const std::source_location& location) {
  throw FatalError(code, placeOf(location));
}

void fatalErrorWithDetail(int code, std::string detail, const std::source_location& location) {
  throw FatalError(code, placeOf(location), std::move(detail));
}

std::vector<std::string> fatalReportLines(const FatalError& error) {
  std::vector<std::string> lines{errorMessage(error.code())};
  if (!error.detail().empty()) lines.push_back(error.detail());
  // The module field ends in a space of its own, hence the two spaces before "at".
  lines.push_back(std::string("module=") + kModuleField + " at address " + error.place());
  return lines;
}

}  // namespace mixdesk
