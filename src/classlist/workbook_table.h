// A sheet of an Excel workbook (.xlsx) as the rows of fields a CSV file gives: read with
// libzip (the container) and expat (the XML), only what the cells need (the workbook's
// sheet list, the shared strings, the sheet's cells: shared strings, inline strings,
// numbers). Every size is bounded, the unzipped XML too: a zip bomb is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "classlist/csv_table.h"

namespace mixdesk {

// The unzipped bytes one part of a workbook may take, and all of them together.
constexpr std::size_t kMaxWorkbookPartBytes = 8 << 20;
constexpr std::size_t kMaxWorkbookBytes = 24 << 20;

struct WorkbookTable {
  bool read = false;                // false: error says why
  std::string error;                // what is wrong, for the user
  bool noSuchSheet = false;         // the workbook is sound but has no sheet of the name given
  std::string sheet;                // the sheet read
  std::vector<std::string> sheets;  // all the sheets' names in order, once the list was read
  CsvTable table;                   // row numbers as lines, columns (A = 0) as fields
};

// Whether the bytes begin as a zip file does.
bool looksLikeZip(std::string_view bytes);

// The named sheet, or the first when the name is empty.
WorkbookTable readWorkbookTable(std::string_view bytes, const std::string& sheet);

// A cell's name as Excel gives it: column from 1, row from 1 ("C12").
std::string cellName(int column, int row);

}  // namespace mixdesk
