#include "services/number_form.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "services/fatal.h"
#include "services/sjis.h"

namespace mixdesk {

namespace {

// A two-byte character that parsing does not treat as any of its one-byte characters.
constexpr int kOtherChar = -1;
// Past the end of the item text.
constexpr int kEndOfText = -2;

// Significant digits of the number form.
constexpr int kSignificantDigits = 7;
// Enough digits after the point for the exact decimal expansion of any float.
constexpr int kExactPrecision = 160;

// One character of item text as parsing sees it: `code` is the one-byte character it
// stands for (or kOtherChar), `bytes` its bytes after the full-width conversion.
struct ItemChar {
  int code;
  std::string bytes;
};

// The one-byte character that a full-width character stands for, or kOtherChar.
int halfWidthOf(unsigned char lead, unsigned char trail) {
  if (lead == 0x82) {
    if (trail >= 0x4F && trail <= 0x58) return '0' + (trail - 0x4F);
    if (trail >= 0x60 && trail <= 0x79) return 'A' + (trail - 0x60);
    if (trail >= 0x81 && trail <= 0x9A) return 'A' + (trail - 0x81);
    return kOtherChar;
  }
  if (lead != 0x81) return kOtherChar;
  switch (trail) {
    case 0x40:
      return ' ';
    case 0x7B:
      return '+';
    case 0x7C:
      return '-';
    case 0x44:
      return '.';
    case 0x49:
      return '!';
    case 0x94:
      return '#';
    case 0x93:
      return '%';
    case 0x95:
      return '&';
    default:
      return kOtherChar;
  }
}

// The character starting at `pos`, with a..z taken as A..Z; `size` gets its byte count.
// A lead byte at the very end of the text stands alone.
ItemChar charAt(std::string_view text, std::size_t pos, std::size_t& size) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (isLeadByte(lead) && pos + 1 < text.size()) {
    size = 2;
    const int code = halfWidthOf(lead, static_cast<unsigned char>(text[pos + 1]));
    if (code == kOtherChar) return {kOtherChar, std::string(text.substr(pos, 2))};
    return {code, std::string(1, static_cast<char>(code))};
  }
  size = 1;
  int code = lead;
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return {code, std::string(1, static_cast<char>(code))};
}

std::vector<ItemChar> convertedChars(std::string_view text) {
  std::vector<ItemChar> chars;
  std::size_t size = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += size)
    chars.push_back(charAt(text, pos, size));
  return chars;
}

bool isDigitCode(int code) {
  return code >= '0' && code <= '9';
}
bool isHexDigitCode(int code) {
  return isDigitCode(code) || (code >= 'A' && code <= 'F');
}
bool isOctalDigitCode(int code) {
  return code >= '0' && code <= '7';
}

// Walks the converted characters of a number item; blanks, tabs, CR and LF between
// the characters of the number are passed over.
class NumberScanner {
 public:
  explicit NumberScanner(std::vector<ItemChar> chars) : chars_(std::move(chars)) {}

  static bool isSpace(int code) {
    return code == ' ' || code == '\t' || code == '\r' || code == '\n';
  }
  // The index of the first non-blank character at or after `index`.
  std::size_t skipSpaces(std::size_t index) const {
    while (index < chars_.size() && isSpace(chars_[index].code)) ++index;
    return index;
  }
  int codeAt(std::size_t index) const {
    return index < chars_.size() ? chars_[index].code : kEndOfText;
  }
  // The next character that is not a blank, and the position after it.
  int peek() const { return codeAt(skipSpaces(pos_)); }
  std::size_t afterPeek() const { return skipSpaces(pos_) + 1; }
  int take() {
    const int code = peek();
    pos_ = afterPeek();
    return code;
  }
  // The character directly at the current position, blanks not passed over.
  int direct() const { return codeAt(pos_); }
  void advanceDirect() { ++pos_; }
  // The converted text from the first non-blank character on.
  std::string rest() const {
    std::string text;
    for (std::size_t i = skipSpaces(pos_); i < chars_.size(); ++i) text += chars_[i].bytes;
    return text;
  }
  std::size_t position() const { return pos_; }
  void setPosition(std::size_t pos) { pos_ = pos; }

 private:
  std::vector<ItemChar> chars_;
  std::size_t pos_ = 0;
};

// The digits of a number item as read, before conversion.
struct NumberDigits {
  bool negative = false;
  bool hasPoint = false;
  bool hasExponent = false;
  int base = 10;
  std::string whole;  // digits before the point, or the hexadecimal/octal digits
  std::string fraction;
  bool exponentNegative = false;
  std::string exponent;
  bool hasDigit() const { return !whole.empty() || !fraction.empty(); }
};

std::string takeDigits(NumberScanner& scanner, bool (*isDigit)(int)) {
  std::string digits;
  while (isDigit(scanner.peek())) digits += static_cast<char>(scanner.take());
  return digits;
}

// "&H" or "&O" followed by at least one digit of its base; without a digit the "&"
// is not taken and the item has no number.
bool scanBased(NumberScanner& scanner, NumberDigits& digits) {
  if (scanner.peek() != '&') return false;
  const std::size_t start = scanner.position();
  scanner.take();
  const int letter = scanner.take();
  auto* isDigit = letter == 'H' ? isHexDigitCode : letter == 'O' ? isOctalDigitCode : nullptr;
  if (isDigit == nullptr || !isDigit(scanner.peek())) {
    scanner.setPosition(start);
    return false;
  }
  digits.base = letter == 'H' ? 16 : 8;
  digits.whole = takeDigits(scanner, isDigit);
  return true;
}

// "E" or "D", an optional sign and at least one digit; anything less is not taken.
void scanExponent(NumberScanner& scanner, NumberDigits& digits) {
  const int mark = scanner.peek();
  if (!digits.hasDigit() || (mark != 'E' && mark != 'D')) return;
  const std::size_t start = scanner.position();
  scanner.take();
  const int sign = scanner.peek();
  if (sign == '+' || sign == '-') scanner.take();
  if (!isDigitCode(scanner.peek())) {
    scanner.setPosition(start);
    return;
  }
  digits.hasExponent = true;
  digits.exponentNegative = sign == '-';
  digits.exponent = takeDigits(scanner, isDigitCode);
}

NumberDigits scanDecimal(NumberScanner& scanner) {
  NumberDigits digits;
  const int sign = scanner.peek();
  if (sign == '+' || sign == '-') {
    scanner.take();
    digits.negative = sign == '-';
  }
  digits.whole = takeDigits(scanner, isDigitCode);
  if (scanner.peek() == '.') {
    scanner.take();
    digits.hasPoint = true;
    digits.fraction = takeDigits(scanner, isDigitCode);
  }
  scanExponent(scanner, digits);
  return digits;
}

// The binary digits of an octal number written as hexadecimal digits.
std::string octalAsHex(const std::string& octal) {
  std::string bits;
  for (char digit : octal) {
    const int value = digit - '0';
    for (int bit = 2; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
  }
  while (bits.size() % 4 != 0) bits.insert(bits.begin(), '0');
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    hex += "0123456789ABCDEF"[std::stoi(bits.substr(i, 4), nullptr, 2)];
  }
  return hex;
}

// The nearest double of the digits (correctly rounded by strtod); infinite beyond range.
double nearestDouble(const NumberDigits& digits) {
  if (!digits.hasDigit()) return 0;
  std::string text;
  if (digits.base == 16) {
    text = "0x" + digits.whole;
  } else if (digits.base == 8) {
    text = "0x" + octalAsHex(digits.whole);
  } else {
    text = (digits.negative ? "-" : "") + digits.whole + "." + digits.fraction;
    if (digits.hasExponent) text += (digits.exponentNegative ? "e-" : "e") + digits.exponent;
  }
  errno = 0;
  return std::strtod(text.c_str(), nullptr);
}

bool isTypeMark(int code) {
  return code == '!' || code == '#' || code == '%' || code == '&';
}

// A "%" or "&" needs a number without point or exponent; a "%" one in -32768..32767.
bool markFits(int mark, const NumberDigits& digits, double value) {
  if (mark != '%' && mark != '&') return true;
  if (digits.hasPoint || digits.hasExponent) return false;
  return mark == '&' || (value >= -32768 && value <= 32767);
}

}  // namespace

ParsedNumber parseNumber(std::string_view text, const std::source_location& location) {
  NumberScanner scanner(convertedChars(text));
  NumberDigits digits;
  if (!scanBased(scanner, digits)) digits = scanDecimal(scanner);
  const double value = nearestDouble(digits);
  if (digits.hasDigit() && isTypeMark(scanner.direct())) {
    if (!markFits(scanner.direct(), digits, value)) fatalError(kErrTypeMismatch, location);
    scanner.advanceDirect();
  }
  const auto single = static_cast<float>(value);
  if (std::isinf(single)) fatalError(kErrOverflow, location);
  // A negative zero ("-0") is read as zero.
  return {single + 0.0f, scanner.rest()};
}

namespace {

// Blanks that parseText skips before an item: blank, full-width blank, tab and LF.
bool isTextLeadingBlank(int code) {
  return code == ' ' || code == '\t' || code == '\n';
}

}  // namespace

ParsedText parseText(std::string_view text) {
  std::size_t pos = 0;
  std::size_t size = 0;
  while (pos < text.size() && isTextLeadingBlank(charAt(text, pos, size).code)) pos += size;
  if (pos < text.size() && text[pos] == '"') {
    const std::size_t end = text.find('"', pos + 1);
    if (end == std::string_view::npos) return {std::string(text.substr(pos + 1)), {}};
    std::size_t restStart = end + 1;
    while (restStart < text.size() && isTextLeadingBlank(charAt(text, restStart, size).code)) {
      restStart += size;
    }
    return {std::string(text.substr(pos + 1, end - pos - 1)), std::string(text.substr(restStart))};
  }
  // Up to the first comma; trailing blanks and full-width blanks dropped.
  const std::size_t start = pos;
  std::size_t textEnd = pos;
  for (; pos < text.size() && text[pos] != ','; pos += size) {
    if (charAt(text, pos, size).code != ' ') textEnd = pos + size;
  }
  return {std::string(text.substr(start, textEnd - start)), std::string(text.substr(pos))};
}

namespace {

// The digits of |value| rounded to 7 significant digits, halves away from zero,
// trailing zeros dropped, and the power of ten of the first digit.
struct RoundedDecimal {
  std::string digits;
  int firstPower = 0;
};

RoundedDecimal roundedDecimal(float magnitude) {
  // glibc prints the exact decimal expansion of the value, so the 8th digit decides
  // the rounding without any error of its own.
  char buffer[kExactPrecision + 16];
  std::snprintf(buffer, sizeof buffer, "%.*e", kExactPrecision, static_cast<double>(magnitude));
  const std::string expansion(buffer);
  RoundedDecimal result;
  result.firstPower = std::atoi(expansion.c_str() + expansion.find('e') + 1);
  std::string digits = expansion.substr(0, 1) + expansion.substr(2, kSignificantDigits);
  if (digits[kSignificantDigits] >= '5') {
    int i = kSignificantDigits - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++result.firstPower;
    }
  }
  digits.resize(kSignificantDigits);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  result.digits = digits;
  return result;
}

// g++ 12 warns, wrongly, that putting a one-character literal in front of a std::string
// may copy overlapping bytes (GCC bug 105329, fixed in g++ 13): the "." + ... below trips
// it in an optimised build. The warning is silenced for these two functions only.
#pragma GCC diagnostic push
#if defined(__GNUC__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

std::string exponentForm(const RoundedDecimal& decimal) {
  std::string body = decimal.digits.substr(0, 1);
  if (decimal.digits.size() > 1) body += "." + decimal.digits.substr(1);
  const int power = decimal.firstPower;
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return body + exponent;
}

std::string fixedForm(const RoundedDecimal& decimal, int before) {
  const auto count = static_cast<int>(decimal.digits.size());
  if (before <= 0) return "." + std::string(-before, '0') + decimal.digits;
  if (before >= count) return decimal.digits + std::string(before - count, '0');
  return decimal.digits.substr(0, before) + "." + decimal.digits.substr(before);
}

#pragma GCC diagnostic pop

}  // namespace

std::string formatNumber(float value) {
  if (!std::isfinite(value)) fatalError(kErrOverflow);
  if (value == 0) return " 0";
  const std::string sign = value < 0 ? "-" : " ";
  // Whole numbers below 10^7 have at most 7 digits: nothing to round, no exponent.
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
    return sign + std::to_string(static_cast<long>(std::fabs(value)));
  }
  const RoundedDecimal decimal = roundedDecimal(std::fabs(value));
  const auto count = static_cast<int>(decimal.digits.size());
  const int lastPower = decimal.firstPower - (count - 1);
  const int before = lastPower + count;
  if (std::abs(lastPower) > 7 || before > 7) return sign + exponentForm(decimal);
  return sign + fixedForm(decimal, before);
}

namespace {

// nearbyint in the default rounding (to nearest, halves to even), written out so that
// the console program needs nothing of the mathematics library, whose loading costs
// more at start than the whole console: adding 2^52 leaves no bits below the units,
// so the sum is rounded there, and taking 2^52 away again is exact.
double nearestWhole(double value) {
  constexpr double kUnitsOnly = 0x1p52;
  if (!(std::fabs(value) < kUnitsOnly)) return value;
  const double rounded = std::fabs(value) + kUnitsOnly - kUnitsOnly;
  return std::copysign(rounded, value);
}

}  // namespace

int roundToWhole(float value, const std::source_location& location) {
  const double nearest = nearestWhole(static_cast<double>(value));
  if (!(nearest >= -32768 && nearest <= 32767)) fatalError(kErrOverflow, location);
  return static_cast<int>(nearest);
}

}  // namespace mixdesk
