// Fuzzes the class list import of Excel workbooks over arbitrary file bytes: it never
// crashes, the sheet's rows come in ascending order, and the import either refuses with
// at least one failure or gives a class the roster file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classlist/class_import.h"
#include "classlist/workbook_table.h"

namespace {

using namespace mixdesk;

void check(std::string_view bytes, const std::string& sheet) {
  const WorkbookTable read = readWorkbookTable(bytes, sheet);
  if (read.read != read.error.empty()) __builtin_trap();
  int last = 0;
  for (const CsvRow& row : read.table.rows) {
    if (row.line <= last || row.fields.empty()) __builtin_trap();
    last = row.line;
  }
  const ClassImport imported = importClassWorkbook(bytes, sheet);
  if (imported.accepted() != read.read && !read.read) __builtin_trap();
  if (!imported.accepted()) {
    if (!imported.students.empty() || imported.errors.empty()) __builtin_trap();
    for (const Problem& problem : imported.errors) {
      if (describeProblem(problem).empty() || problem.what.empty()) __builtin_trap();
    }
    return;
  }
  if (imported.students.empty() || imported.students.size() > kMaxStudents) __builtin_trap();
  for (const ImportedStudent& student : imported.students) {
    if (student.fullNameSjis.empty() || student.fullNameSjis.size() > kMaxNameBytes) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes, "");
  check(bytes, "名簿");
  return 0;
}
