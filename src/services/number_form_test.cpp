// Known answers: the printed forms are recomputed by tests/support/number_form_model.py
// (the float's exact value to 7 significant digits, as its docstring says); the parsed
// values by rounding the decimal to double then to single, as each case says.
#include "services/number_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/fatal.h"
#include "support/fatal_code.h"

namespace mixdesk {
namespace {

using testing::fatalCodeOf;

struct FormatCase {
  float value;
  const char* expected;
};

TEST(FormatNumber, WritesSignPositionAndSevenSignificantDigits) {
  const FormatCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-1.0f, "-1"},
      {7.0f, " 7"},
      {55.0f, " 55"},
      {100.0f, " 100"},
      {2.5f, " 2.5"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {1.0f / 3.0f, " .3333333"},
      {123456.7f, " 123456.7"},
      {9999999.0f, " 9999999"},
      {1234567.5f, " 1234568"},
      {12345678.0f, " 1.234568E+07"},
      {-12345678.0f, "-1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {1e38f, " 1E+38"},
      {0.0000001f, " .0000001"},
      {0.01234567f, " 1.234567E-02"},
      {0.0123456f, " .0123456"},
      {0.00000012f, " 1.2E-07"},
      {1e-8f, " 1E-08"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      // 0.0099999997764825...: the 8th digit carries through every digit before it.
      {0.01f, " .01"},
      // The float just below 2 is 1.99999994...: rounds up to 2.
      {std::nextafter(2.0f, 0.0f), " 2"},
      // 0.15f is 0.1500000059604645: the digits after the 7th count, not a shortest form.
      {0.15f, " .15"},
      // 1.0000001f is 1.00000011920928955: the 8th digit 1 rounds down.
      {1.0000001f, " 1"},
      // 8388607.5 is exact: a half in the 8th digit goes away from zero.
      {8388607.5f, " 8388608"},
      {-8388607.5f, "-8388608"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.expected) << "value " << c.value;
  }
}

TEST(FormatNumber, NonFiniteValueIsAnOverflow) {
  EXPECT_EQ(fatalCodeOf([] { formatNumber(std::numeric_limits<float>::infinity()); }),
            kErrOverflow);
  EXPECT_EQ(fatalCodeOf([] { formatNumber(std::numeric_limits<float>::quiet_NaN()); }),
            kErrOverflow);
}

struct ParseNumberCase {
  const char* text;
  float value;
  const char* rest;
};

TEST(ParseNumber, ReadsNumberAndReportsConvertedRest) {
  const ParseNumberCase cases[] = {
      {"", 0.0f, ""},
      {"   ", 0.0f, ""},
      {"7", 7.0f, ""},
      {"  -1\r\n", -1.0f, ""},
      {"12abc", 12.0f, "ABC"},
      {"abc", 0.0f, "ABC"},
      {"12 abc", 12.0f, "ABC"},
      {"１２", 12.0f, ""},
      {"－５", -5.0f, ""},
      {"１２ａｂ", 12.0f, "AB"},
      {"12　", 12.0f, ""},
      {"12山", 12.0f, "山"},
      {"1 2", 12.0f, ""},
      {"- 5", -5.0f, ""},
      {"+\t3", 3.0f, ""},
      {"1 . 5", 1.5f, ""},
      {".5", 0.5f, ""},
      {"-.25", -0.25f, ""},
      {"2.", 2.0f, ""},
      {".", 0.0f, ""},
      {"1.2.3", 1.2f, ".3"},
      {"7,8", 7.0f, ",8"},
      {"--5", 0.0f, "-5"},
      {"-", 0.0f, ""},
      {"-0", 0.0f, ""},
      {"1e5", 100000.0f, ""},
      {"1.5E+3", 1500.0f, ""},
      {"25E-2", 0.25f, ""},
      {"1D2", 100.0f, ""},
      {"1 E - 2", 0.01f, ""},
      {"1E", 1.0f, "E"},
      {"1E+", 1.0f, "E+"},
      {"E5", 0.0f, "E5"},
      {"1E-50", 0.0f, ""},
      {"3.4E38", 3.4e38f, ""},
      {"0.1", 0.1f, ""},
      {"0000000000000000000000000123", 123.0f, ""},
      {"&H1F", 31.0f, ""},
      {"&hff", 255.0f, ""},
      {"＆Ｈ１Ｆ", 31.0f, ""},
      {"& H 10", 16.0f, ""},
      {"&HFFFF", 65535.0f, ""},
      {"&O17", 15.0f, ""},
      {"&o777", 511.0f, ""},
      {"&O78", 7.0f, "8"},
      {"&H", 0.0f, "&H"},
      {"&O9", 0.0f, "&O9"},
      {"&X1", 0.0f, "&X1"},
      {"12!", 12.0f, ""},
      {"12.5#", 12.5f, ""},
      {"12%", 12.0f, ""},
      {"-32768%", -32768.0f, ""},
      {"70000&", 70000.0f, ""},
      {"&H10%", 16.0f, ""},
      {"１２％", 12.0f, ""},
      {"12!!", 12.0f, "!"},
      {"12 %", 12.0f, "%"},
      {"12&H5", 12.0f, "H5"},
      {"%", 0.0f, "%"},
  };
  for (const ParseNumberCase& c : cases) {
    const ParsedNumber parsed = parseNumber(c.text);
    EXPECT_EQ(parsed.value, c.value) << "text \"" << c.text << "\"";
    EXPECT_EQ(parsed.rest, c.rest) << "text \"" << c.text << "\"";
  }
}

TEST(ParseNumber, NegativeZeroIsReadAsZero) {
  EXPECT_FALSE(std::signbit(parseNumber("-0").value));
  EXPECT_FALSE(std::signbit(parseNumber("-0.0E5").value));
}

TEST(ParseNumber, RoundsDecimalToDoubleThenToSingle) {
  // Just above the half-way point between 1 and the next float, by less than half a
  // double step: to double it becomes the exact half, which then goes to the even 1.
  EXPECT_EQ(parseNumber("1.000000059604644775390625000001").value, 1.0f);
  // Clearly above the half-way point in double as well: rounds up.
  EXPECT_EQ(parseNumber("1.00000006").value, std::nextafter(1.0f, 2.0f));
  // Hexadecimal digits beyond double precision are rounded the same way.
  EXPECT_EQ(parseNumber("&H1000001").value, 16777216.0f);
  EXPECT_EQ(parseNumber("&H1000003").value, 16777220.0f);
}

TEST(ParseNumber, StopsOnTypeMismatchAndOverflow) {
  struct BadCase {
    const char* text;
    int code;
  };
  const BadCase cases[] = {
      {"12.5%", kErrTypeMismatch},      // "%" after a point
      {"1E2%", kErrTypeMismatch},       // "%" after an exponent
      {"12.&", kErrTypeMismatch},       // "&" after a point
      {"1D2&", kErrTypeMismatch},       // "&" after an exponent
      {"32768%", kErrTypeMismatch},     // "%" above 32767
      {"-32769%", kErrTypeMismatch},    // "%" below -32768
      {"&HFFFF%", kErrTypeMismatch},    // "%" on a hexadecimal number above 32767
      {"1E39", kErrOverflow},           // beyond single precision
      {"-3.5E38", kErrOverflow},        // beyond single precision, negative
      {"1D400", kErrOverflow},          // beyond double precision too
      {"1E99999999999", kErrOverflow},  // an exponent of many digits
      {"&H1000000000000000000000000000000000", kErrOverflow},  // 2^136 in hexadecimal
  };
  for (const BadCase& c : cases) {
    EXPECT_EQ(fatalCodeOf([&] { parseNumber(c.text); }), c.code) << "text \"" << c.text << "\"";
  }
}

TEST(ParseNumber, OverflowsOnlyWhereSingleRoundsToInfinity) {
  // The largest float is 3.40282347E38; values up to half a step above it round to it.
  EXPECT_EQ(parseNumber("3.4028235E38").value, std::numeric_limits<float>::max());
  EXPECT_EQ(parseNumber("-3.4028235677E38").value, -std::numeric_limits<float>::max());
  EXPECT_EQ(fatalCodeOf([] { parseNumber("3.4028236E38"); }), kErrOverflow);
}

TEST(ParseNumber, ReadsItemsLongerThanALine) {
  // Items are not limited to the 255 bytes of a typed line.
  EXPECT_EQ(parseNumber(std::string(300, '0') + "12").value, 12.0f);
  EXPECT_EQ(parseNumber("0." + std::string(300, '0') + "1E301").value, 1.0f);
  EXPECT_EQ(parseNumber("7" + std::string(300, ' ') + "x").rest, "X");
  EXPECT_EQ(parseNumber("&H" + std::string(300, '0') + "1F").value, 31.0f);
  EXPECT_EQ(fatalCodeOf([] { parseNumber(std::string(300, '9')); }), kErrOverflow);
  const std::string longName(400, 'A');
  EXPECT_EQ(parseText(longName + "  ,B").text, longName);
  EXPECT_EQ(parseText("\"" + longName + "\"").text, longName);
}

struct ParseTextCase {
  const char* text;
  const char* expected;
  const char* rest;
};

TEST(ParseText, ReadsQuotedAndUnquotedText) {
  const ParseTextCase cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"ABE KEN", "ABE KEN", ""},
      {"abc", "abc", ""},
      {"  ABE KEN  ", "ABE KEN", ""},
      {"\"A,B\"", "A,B", ""},
      {"\"A,B\"  ", "A,B", ""},
      {"\" A \"", " A ", ""},
      {"\"\"", "", ""},
      {"\"abc", "abc", ""},
      {"\"A\" ,B", "A", ",B"},
      {"\"A\"B", "A", "B"},
      {"A,B", "A", ",B"},
      {",", "", ","},
      {"山田　　", "山田", ""},
      {"　山田", "山田", ""},
      {"\t\nX", "X", ""},
      {"X\t", "X\t", ""},
      {"A\"B", "A\"B", ""},
      {"A”B，C", "A”B，C", ""},
      {"ｱｲｳ ", "ｱｲｳ", ""},
      {"１２ａｂ", "１２ａｂ", ""},
  };
  for (const ParseTextCase& c : cases) {
    const ParsedText parsed = parseText(c.text);
    EXPECT_EQ(parsed.text, c.expected) << "text \"" << c.text << "\"";
    EXPECT_EQ(parsed.rest, c.rest) << "text \"" << c.text << "\"";
  }
}

TEST(ParseText, TakesTwoByteCharactersWhole) {
  // The trail byte of "ー" (0x81 0x5B) and of "＠" (0x81 0x97) is no blank or comma; a
  // full-width blank is recognised only on a character boundary ("ア" 0x83 0x41 then 0x40).
  EXPECT_EQ(parseText("\x83\x41\x40").text, "\x83\x41\x40");
  EXPECT_EQ(parseText("\x81\x5B ").text, "\x81\x5B");
}

TEST(ToWhole, RoundsHalvesToEven) {
  const std::pair<float, int> cases[] = {
      {0.0f, 0},
      {2.5f, 2},
      {3.5f, 4},
      {-2.5f, -2},
      {0.5f, 0},
      {-0.5f, 0},
      {1.5f, 2},
      {2.4f, 2},
      {2.6f, 3},
      {-2.6f, -3},
      {32767.4f, 32767},
      {-32768.5f, -32768},
      {32767.0f, 32767},
      {-32768.0f, -32768},
      {0.49999997f, 0},  // the float just below a half: no
                         // rounding up through the sum
      {-1.5f, -2},
      {-32767.5f, -32768},
      {-0.4f, 0},
      {1e-30f, 0},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(toWhole(value), expected) << "value " << value;
  }
}

TEST(ToWhole, StopsWithOverflowOutsideWholeRange) {
  const float cases[] = {
      32767.5f,                                 // rounds to 32768
      40000.0f,                                 // far above
      -32768.51f,                               // rounds to -32769
      -40000.0f,                                // far below
      std::numeric_limits<float>::infinity(),   // no whole number at all
      std::numeric_limits<float>::quiet_NaN(),  // no whole number at all
  };
  for (float value : cases) {
    EXPECT_EQ(fatalCodeOf([&] { toWhole(value); }), kErrOverflow) << "value " << value;
  }
}

// The place of the fatal error that `action` stops with.
template <typename Action>
std::string placeOfFailure(Action action) {
  try {
    action();
  } catch (const FatalError& error) {
    return error.place();
  }
  return "no error";
}

TEST(ToWhole, ReportsTheCallersPlace) {
  // clang-format off
  EXPECT_EQ(placeOfFailure([] { toWhole(1e9f); }), placeOf(std::source_location::current()));
  EXPECT_EQ(placeOfFailure([] { parseNumber("1E39"); }), placeOf(std::source_location::current()));
  // clang-format on
}

// Whole numbers in range are answered inline and everything else by the full rounding:
// at every whole number of the range and past both ends, the floats on either side of
// it and of the half above it must give what nearest-even rounding gives, or error 6.
TEST(ToWhole, AgreesWithNearestEvenRoundingAroundEveryWholeNumber) {
  int checked = 0;
  for (int whole = -32770; whole <= 32770; ++whole) {
    const auto at = static_cast<float>(whole);
    const float half = at + 0.5f;
    const float values[] = {at,   std::nextafter(at, -1e9f),   std::nextafter(at, 1e9f),
                            half, std::nextafter(half, -1e9f), std::nextafter(half, 1e9f)};
    for (float value : values) {
      const double expected = std::nearbyint(static_cast<double>(value));
      if (expected >= -32768 && expected <= 32767) {
        ASSERT_EQ(toWhole(value), static_cast<int>(expected)) << "value " << value;
      } else {
        ASSERT_EQ(fatalCodeOf([&] { toWhole(value); }), kErrOverflow) << "value " << value;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 65541 * 6);
  EXPECT_EQ(toWhole(-0.0f), 0);
}

TEST(ToWhole, ReportsTheCallersPlaceForEveryKindOfFailure) {
  // A whole number past the range, a fraction rounding past it, and NaN: each goes past
  // the inline answer, and the place is still the line that converted it.
  // clang-format off
  EXPECT_EQ(placeOfFailure([] { toWhole(32768.0f); }), placeOf(std::source_location::current()));
  EXPECT_EQ(placeOfFailure([] { toWhole(32767.5f); }), placeOf(std::source_location::current()));
  EXPECT_EQ(placeOfFailure([] { toWhole(std::numeric_limits<float>::quiet_NaN()); }), placeOf(std::source_location::current()));
  // clang-format on
}

TEST(FloorOf, GivesLargestWholeNumberNotAbove) {
  const std::pair<float, float> cases[] = {
      {-0.5f, -1.0f}, {2.9f, 2.0f},         {7.0f, 7.0f}, {0.0f, 0.0f},
      {-3.0f, -3.0f}, {55.0f / 7.0f, 7.0f}, {1e9f, 1e9f}, {-1e9f, -1e9f},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(floorOf(value), expected) << "value " << value;
  }
}

}  // namespace
}  // namespace mixdesk
