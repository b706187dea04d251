// libxlsxwriter's functions that the chart's workbook calls, found when the first
// workbook is made. Linked in, libxlsxwriter brings libminizip and libcrypto to every
// chart, PDF and PNG ones too (their loading and relocation cost each chart a few
// milliseconds); opened with dlopen, it costs only the workbooks.
#pragma once

#include <xlsxwriter.h>

#include <optional>
#include <string>

// The functions, each named as libxlsxwriter names it.
#define MIXDESK_XLSX_FUNCTIONS(X)  \
  X(workbook_new_opt)              \
  X(workbook_add_worksheet)        \
  X(workbook_add_format)           \
  X(workbook_close)                \
  X(format_set_align)              \
  X(format_set_bold)               \
  X(format_set_border)             \
  X(format_set_font_size)          \
  X(format_set_text_wrap)          \
  X(worksheet_center_horizontally) \
  X(worksheet_fit_to_pages)        \
  X(worksheet_freeze_panes)        \
  X(worksheet_merge_range)         \
  X(worksheet_print_area)          \
  X(worksheet_repeat_rows)         \
  X(worksheet_set_column)          \
  X(worksheet_set_landscape)       \
  X(worksheet_set_margins)         \
  X(worksheet_set_paper)           \
  X(worksheet_set_row)             \
  X(worksheet_write_blank)         \
  X(worksheet_write_number)        \
  X(worksheet_write_string)        \
  X(lxw_strerror)

namespace mixdesk {

struct XlsxLibrary {
#define MIXDESK_XLSX_POINTER(name) decltype(&::name) name;
  MIXDESK_XLSX_FUNCTIONS(MIXDESK_XLSX_POINTER)
#undef MIXDESK_XLSX_POINTER
};

// The library's functions, loaded at the first call; nullptr when the library or one of
// its functions cannot be found, with `why` said (the loader's words).
const XlsxLibrary* xlsxLibrary(std::string& why);

// The same from the shared library of the given name (what xlsxLibrary opens), loaded
// again at every call (it stays loaded); for tests.
std::optional<XlsxLibrary> loadXlsxLibrary(const char* soname, std::string& why);

}  // namespace mixdesk
