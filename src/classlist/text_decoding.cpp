#include "classlist/text_decoding.h"

#include "services/sjis.h"
#include "services/utf8_decoder.h"

namespace mixdesk {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The length of the valid UTF-8 character at pos, 0 when there is none.
std::size_t utf8Length(std::string_view text, std::size_t pos, char32_t& codePoint) {
  const Utf8Char c = decodeUtf8(text.substr(pos));
  if (c.status != Utf8Char::Status::Complete) return 0;
  codePoint = c.codePoint;
  return c.length;
}

// Counts lines as the CSV reader does: LF, CR LF and a lone CR each end one.
class LineCounter {
 public:
  void pass(std::string_view text, std::size_t pos) {
    if (text[pos] == '\n' ||
        (text[pos] == '\r' && (pos + 1 == text.size() || text[pos + 1] != '\n'))) {
      ++line_;
    }
  }
  // Lists the current line once.
  void mark(std::vector<int>& lines) const {
    if (lines.empty() || lines.back() != line_) lines.push_back(line_);
  }

 private:
  int line_ = 1;
};

// Decodes UTF-8; each line with a malformed sequence is listed.
std::string decodeUtf8Text(std::string_view text, std::vector<int>& badLines) {
  std::string out;
  out.reserve(text.size());
  LineCounter lines;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = utf8Length(text, pos, codePoint);
    if (length == 0) {
      lines.mark(badLines);
      appendUtf8(out, kReplacementCharacter);
      lines.pass(text, pos++);
      continue;
    }
    out.append(text.substr(pos, length));
    lines.pass(text, pos);
    pos += length;
  }
  return out;
}

// Decodes CP932; each line with a byte or pair that does not decode is listed. CP932
// never decodes to U+FFFD itself, and CR, LF, commas and quotes are never the second
// byte of a double-byte character, so the lines of the text are those of the file.
std::string decodeCp932(std::string_view text, std::vector<int>& badLines) {
  const std::string out = sjisToUtf8(text);
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  LineCounter lines;
  for (std::size_t pos = 0; pos < out.size(); ++pos) {
    if (std::string_view(out).substr(pos, kReplacement.size()) == kReplacement) {
      lines.mark(badLines);
    }
    lines.pass(out, pos);
  }
  return out;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t codePoint = 0;
    const std::size_t length = utf8Length(bytes, pos, codePoint);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::u32string codePointsOf(std::string_view utf8) {
  std::u32string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t codePoint = 0;
    std::size_t length = utf8Length(utf8, pos, codePoint);
    if (length == 0) {
      codePoint = kReplacementCharacter;
      length = 1;
    }
    out += codePoint;
    pos += length;
  }
  return out;
}

std::string utf8Of(std::u32string_view codePoints) {
  std::string out;
  for (const char32_t codePoint : codePoints) appendUtf8(out, codePoint);
  return out;
}

DecodedText decodeText(std::string_view bytes, std::optional<Encoding> encoding) {
  DecodedText result;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    result.utf16 = true;
    return result;
  }
  const bool marked = bytes.starts_with(kUtf8Mark);
  if (!encoding) encoding = marked || isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp932;
  result.encoding = *encoding;
  if (result.encoding == Encoding::Utf8) {
    result.byteOrderMark = marked;
    if (marked) bytes.remove_prefix(kUtf8Mark.size());
    result.utf8 = decodeUtf8Text(bytes, result.badLines);
  } else {
    result.utf8 = decodeCp932(bytes, result.badLines);
  }
  return result;
}

const char* encodingName(Encoding encoding) {
  return encoding == Encoding::Utf8 ? "UTF-8" : "CP932";
}

}  // namespace mixdesk
