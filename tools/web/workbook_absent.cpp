// The page reads no Excel workbook (emscripten has neither libzip nor expat): a
// workbook given to the page's import is told to be saved as CSV first.
#include "classlist/workbook_table.h"
#include "cli/i18n.h"

namespace mixdesk {

bool looksLikeZip(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

std::string cellName(int column, int row) {
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

WorkbookTable readWorkbookTable(std::string_view, const std::string&) {
  WorkbookTable result;
  result.error =
      tr("the page cannot read Excel workbooks (.xlsx): save the sheet as CSV in Excel and open "
         "the CSV file");
  return result;
}

}  // namespace mixdesk
