#include "classlist/csv_table.h"

#include <csv.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace mixdesk {

namespace {

constexpr std::array<char, 3> kSeparators = {',', '\t', ';'};

bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Line ends in a stretch of text: LF, CR LF and a lone CR each count once.
int lineEndsIn(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++count;
    }
  }
  return count;
}

bool isBlank(std::string_view field) {
  return field.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// What the parser's callbacks build.
struct Reader {
  CsvTable table;
  CsvRow row;
  int line = 1;  // the line of the byte being parsed

  static void onField(void* data, std::size_t size, void* context) {
    auto& reader = *static_cast<Reader*>(context);
    std::string field(data != nullptr ? static_cast<const char*>(data) : "", size);
    // The first field of a row tells where the row starts: its own line breaks lie
    // between that line and the parser's.
    if (reader.row.fields.empty()) reader.row.line = reader.line - lineEndsIn(field);
    reader.row.fields.push_back(std::move(field));
  }

  static void onRowEnd(int, void* context) {
    auto& reader = *static_cast<Reader*>(context);
    bool blank = true;
    for (const std::string& field : reader.row.fields) blank = blank && isBlank(field);
    if (!blank) reader.table.rows.push_back(std::move(reader.row));
    reader.row = CsvRow{};
  }
};

struct ParserFree {
  void operator()(csv_parser* parser) const {
    csv_free(parser);
    delete parser;
  }
};

std::unique_ptr<csv_parser, ParserFree> makeParser(unsigned char options) {
  auto* parser = new csv_parser;
  if (csv_init(parser, options) != 0) {
    delete parser;
    throw std::bad_alloc();
  }
  return std::unique_ptr<csv_parser, ParserFree>(parser);
}

}  // namespace

char detectSeparator(std::string_view utf8) {
  std::array<int, kSeparators.size()> counts{};
  bool quoted = false, text = false;
  for (const char c : utf8) {
    if (!quoted && isLineEnd(c)) {
      if (text) break;
      counts = {};  // a blank line (or one of separators only) before the first
      continue;
    }
    if (c == '"') quoted = !quoted;
    bool separator = false;
    for (std::size_t i = 0; i < kSeparators.size(); ++i) {
      if (!quoted && c == kSeparators[i]) {
        ++counts[i];
        separator = true;
      }
    }
    text = text || (!separator && c != ' ');
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < counts.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return counts[best] > 0 ? kSeparators[best] : kNoSeparator;
}

CsvTable readCsvTable(std::string_view utf8, char separator) {
  // Strict, as RFC 4180 says: a quote out of place is a fault of its line, and a quoted
  // field the text ends in is reported instead of being taken as the rest of the text.
  const auto newParser = [separator] {
    auto parser = makeParser(CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(parser.get(), static_cast<unsigned char>(separator));
    return parser;
  };
  auto parser = newParser();
  Reader reader;
  reader.table.separator = separator;
  int quoteLine = 0;  // where the quoted field being read opened
  // A byte at a time, so that the callbacks know the line they are on.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const bool wasQuoted = parser->quoted != 0;
    if (csv_parse(parser.get(), &utf8[i], 1, Reader::onField, Reader::onRowEnd, &reader) != 1) {
      if (csv_error(parser.get()) != CSV_EPARSE) throw std::bad_alloc();
      reader.table.quoteFaults.push_back(
          {reader.line, static_cast<int>(reader.row.fields.size()) + 1, false});
      // The rest of the line goes with the faulty row; reading starts again after it.
      reader.row = CsvRow{};
      while (i + 1 < utf8.size() && !isLineEnd(utf8[i + 1])) ++i;
      parser = newParser();
      continue;
    }
    if (!wasQuoted && parser->quoted != 0) quoteLine = reader.line;
    if (utf8[i] == '\n' || (utf8[i] == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n'))) {
      ++reader.line;
    }
  }
  // The end of the text ends the last row.
  if (csv_fini(parser.get(), Reader::onField, Reader::onRowEnd, &reader) != 0) {
    reader.table.quoteFaults.push_back(
        {quoteLine, static_cast<int>(reader.row.fields.size()) + 1, true});
  }
  return reader.table;
}

std::string csvLine(const std::vector<std::string>& fields, char separator) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    const std::string& field = fields[i];
    const bool mustQuote =
        field.find_first_of(std::string("\"\r\n") + separator) != std::string::npos ||
        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!mustQuote) {
      line += field;
      continue;
    }
    std::string quoted(field.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), field.data(), field.size()));
    line += quoted;
  }
  line += "\r\n";
  return line;
}

}  // namespace mixdesk
