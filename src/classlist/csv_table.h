// A class list's text as rows of fields, read by libcsv as RFC 4180 says (quoted fields
// may hold separators, doubled quotes and line breaks; CR LF, LF or CR end a row), with
// the separator (comma, tab or semicolon) found on the first line, and CSV written back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mixdesk {

// The separator of a plain list, one entry a line: a byte valid UTF-8 never holds.
constexpr char kNoSeparator = '\xFF';

struct CsvRow {
  int line = 0;  // the line the row starts on, from 1
  std::vector<std::string> fields;
};

// A double quote where RFC 4180 allows none: inside a field that is not quoted, or
// after the closing quote; or a quoted field that the text ends in (unclosed).
struct QuoteFault {
  int line = 0;
  int column = 0;  // the field, from 1
  bool unclosed = false;
};

struct CsvTable {
  char separator = ',';      // ',', '\t', ';' or kNoSeparator
  std::vector<CsvRow> rows;  // rows whose fields are all blank are left out; so is a
                             // row with a quote fault
  std::vector<QuoteFault> quoteFaults;
};

// The separator the first line that is not blank uses most (outside quotes): comma,
// tab or semicolon, the earlier on a tie; kNoSeparator when it holds none of them.
char detectSeparator(std::string_view utf8);

// Reads the rows of the UTF-8 text with that separator.
CsvTable readCsvTable(std::string_view utf8, char separator);

// One CSV line: the fields joined by the separator, each quoted (through libcsv) only
// when it must be, ended by CR LF.
std::string csvLine(const std::vector<std::string>& fields, char separator = ',');

}  // namespace mixdesk
