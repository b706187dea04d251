// Number and text conversion shared by the screen, the keyboard and the files.
// Every number is a single-precision float and every text a Shift-JIS byte string;
// typed and read items are parsed with the full-width forms taken as half-width.
#pragma once

#include <cmath>
#include <source_location>
#include <string>
#include <string_view>

namespace mixdesk {

// A number parsed from item text, with the rest of the text after it (blanks
// skipped, full-width forms converted and letters upper-cased).
struct ParsedNumber {
  float value = 0;
  std::string rest;
};

// A text parsed from item text: its bytes unchanged, and the rest after it.
struct ParsedText {
  std::string text;
  std::string rest;
};

// The number form: the sign position ("-" or a blank) and at most 7 significant digits,
// fixed or exponent form (" 7", "-.25", " 1.234568E+07"). A value that is not finite
// is the result of an unchecked overflow and stops with error 6.
std::string formatNumber(float value);

// Parses a number from item text; stops through fatalError with error 6 on overflow
// and 13 on a type mark that does not fit. The error's place is the caller's.
ParsedNumber parseNumber(std::string_view text,
                         const std::source_location& location = std::source_location::current());

// Parses a text item, quoted or not.
ParsedText parseText(std::string_view text);

// The nearest whole number of any value, halves to even; error 6 outside -32768..32767,
// at `location`. toWhole below answers whole numbers in range itself and hands it the rest.
int roundToWhole(float value, const std::source_location& location);

// The nearest whole number, halves to even; error 6 outside -32768..32767.
// The error's place is the caller's. Nearly every value the program converts is already a
// whole number in range (a counter, an index, a row): those are answered here, inline,
// and only fractions and values out of range take the rounding and the range check.
inline int toWhole(float value,
                   const std::source_location& location = std::source_location::current()) {
  // The range test comes first: it also sends NaN on, and keeps the cast defined.
  if (value >= -32768.0f && value <= 32767.0f) {
    const int whole = static_cast<int>(value);
    if (static_cast<float>(whole) == value) return whole;  // -0 gives 0
  }
  return roundToWhole(value, location);
}

// The largest whole number not above the value, as a float; never fails. (std::floor on a
// float compiles to a few instructions, with no call into the mathematics library.)
inline float floorOf(float value) {
  return std::floor(value);
}

}  // namespace mixdesk
