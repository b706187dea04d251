// Known answers: the messages are the console's error texts with their numbers
// (services/fatal.cpp), copied; their Shift-JIS bytes are CP932's (iconv -t CP932).
#include "services/fatal.h"

#include <gtest/gtest.h>

#include <regex>

namespace mixdesk {
namespace {

// The expected bytes are written as escapes, so this test also notices a wrong encoding of the
// compiled literals; a plain literal here would be converted the same way as the table and still
// match.
TEST(ErrorMessage, StoresMessagesAsShiftJis) {
  // "ファイルが見つかりません(ERR=53)" in Shift-JIS.
  EXPECT_EQ(errorMessage(kErrFileNotFound),
            "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
            "\x82\xB9\x82\xF1(ERR=53)");
  // The middle dot of 70 is the half-width one, a single byte 0xA5.
  const std::string writeProtected = errorMessage(kErrWriteProtected);
  // Four two-byte characters take eight bytes, and the dot is the ninth.
  EXPECT_EQ(writeProtected.substr(0, 9), "\x83\x74\x83\x40\x83\x43\x83\x8B\xA5");
}

// Guards against a table row whose text carries another row's number. A new code has to be added
// to this list by hand to be covered.
TEST(ErrorMessage, EndsEachMessageWithItsOwnCode) {
  const int codes[] = {kErrIllegalArgument,  kErrOverflow,     kErrOutOfMemory,    kErrTypeMismatch,
                       kErrOutOfStringSpace, kErrFileNotFound, kErrDeviceIo,       kErrDiskFull,
                       kErrInputPastEnd,     kErrTooManyFiles, kErrWriteProtected, kErrDiskNotReady,
                       kErrDiskMedia,        kErrPathAccess,   kErrPathNotFound};
  for (int code : codes) {
    const std::string message = errorMessage(code);
    const std::string suffix = "(ERR=" + std::to_string(code) + ")";
    // Stops the test here for a short message, since the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GT(message.size(), suffix.size());
    EXPECT_EQ(message.substr(message.size() - suffix.size()), suffix) << "code " << code;
  }
  EXPECT_EQ(errorMessage(kErrOverflow), "計算結果がオーバーフローしました(ERR=6)");
  EXPECT_EQ(errorMessage(kErrTypeMismatch), "変数,式の型が一致しません(ERR=13)");
  EXPECT_EQ(errorMessage(kErrDeviceIo), "I/O デバイス に異常があります(ERR=57)");
}

// All of these miss the table and reach the fallback after the loop, so the text shows question
// marks and not the number asked for.
TEST(ErrorMessage, UnknownCodesGiveTheUndefinedError) {
  const int codes[] = {
      kErrUndefined,  // a failure without a code of its own
      0,              // no error of that code
      54,             // a code the program never raises
  };
  for (int code : codes) {
    EXPECT_EQ(errorMessage(code), "未定義のエラーが発生しました(ERR=?\?)") << "code " << code;
  }
}

// The two locations share a file and differ in line, so the line number alone must change the
// hash. The pattern has to match the whole text, which also rules out lower-case digits.
TEST(PlaceOf, IsTwoGroupsOfFourHexDigitsStablePerLocation) {
  const auto first = std::source_location::current();
  const auto second = std::source_location::current();
  EXPECT_TRUE(std::regex_match(placeOf(first), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
  EXPECT_EQ(placeOf(first), placeOf(first));
  EXPECT_NE(placeOf(first), placeOf(second));
}

// The position is taken on the same line as the call because a place depends on file name and
// line, not on the column. Splitting that line would make the places differ, so the formatter is
// kept off it.
TEST(FatalError, ThrowsWithCodeAndPlaceOfTheCall) {
  std::source_location at;
  try {
    // clang-format off
    at = std::source_location::current(); fatalError(kErrFileNotFound);
    // clang-format on
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kErrFileNotFound);
    EXPECT_EQ(error.place(), placeOf(at));
    EXPECT_TRUE(error.detail().empty());
    return;
  }
  // Reached only when nothing was thrown, as the handler returns after its checks.
  FAIL() << "fatalError returned";
}

// The place is handed in directly, so the expected module line does not depend on where this test
// stands in the file.
TEST(FatalError, ReportLinesWithoutDetail) {
  const FatalError error(kErrFileNotFound, "1A2B:0C3D");
  const std::vector<std::string> expected{"ファイルが見つかりません(ERR=53)",
                                          "module=MIXDESK  at address 1A2B:0C3D"};
  EXPECT_EQ(fatalReportLines(error), expected);
}

TEST(FatalError, ReportLinesWithDetailBetweenMessageAndModule) {
  try {
    fatalErrorWithDetail(kErrUndefined, "MIXDESK.CFG");
  } catch (const FatalError& error) {
    // Checked with an assertion that ends the test, because the lines below index up to the third
    // element.
    ASSERT_EQ(fatalReportLines(error).size(), 3u);
    EXPECT_EQ(fatalReportLines(error)[0], "未定義のエラーが発生しました(ERR=?\?)");
    EXPECT_EQ(fatalReportLines(error)[1], "MIXDESK.CFG");
    // The place is read from the caught error, since its digits change whenever the throwing line
    // moves.
    EXPECT_EQ(fatalReportLines(error)[2], "module=MIXDESK  at address " + error.place());
    return;
  }
  FAIL() << "fatalErrorWithDetail returned";
}

}  // namespace
}  // namespace mixdesk
