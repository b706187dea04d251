/*
 * Builds an Excel workbook from a Chart and returns its bytes. chartAsWorkbook opens the book
 * under a temporary folder, makes the cell formats the sheets share, has addViewSheet draw the
 * room for each view and addListSheet add the student table, then closes the book, which writes
 * the file, and reads that file back. Library calls go through xlsx(), which throws when the
 * library cannot be had. Rows and columns handed to the library count from 0.
 */
#include "chart/chart_workbook.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "chart/chart_text.h"
#include "chart/xlsx_library.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "services/class_folder.h"

namespace mixdesk {
namespace {

constexpr double kSeatColumnWidth = 18;  // in characters
constexpr double kSeatRowHeight = 54;    // in points
constexpr double kGapRowHeight = 8;
// Row 0 holds the title and row 1 is a gap, so the room starts on row 2.
constexpr lxw_row_t kFirstRoomRow = 2;
// The workbook as libxlsxwriter writes it, in a temporary folder, and the most read back.
constexpr const char* kBookName = "book.xlsx";
constexpr std::int64_t kMaxWorkbookBytes = 64 << 20;

// libxlsxwriter, opened at the first workbook (chart/xlsx_library.h).
const XlsxLibrary& xlsx() {
  // Receives the reason when the library cannot be loaded, for the message below.
  std::string why;
  const XlsxLibrary* library = xlsxLibrary(why);
  if (library == nullptr) {
    throw ChartError(formatMessage(tr("cannot make Excel workbooks: libxlsxwriter is missing (%s)"),
                                   why.c_str()));
  }
  return *library;
}

// The formats belong to the workbook and are freed with it by workbook_close, so they must not be
// used after that call.
struct Formats {
  lxw_format* title;
  lxw_format* desk;
  lxw_format* seat;
  lxw_format* empty;
  lxw_format* heading;
};

std::string seatText(const ChartSeat& seat, bool readings) {
  std::string text;
  if (seat.number > 0) text += std::to_string(seat.number);
  if (seat.group > 0) text += (text.empty() ? "" : "　") + std::to_string(seat.group) + "班";
  if (!text.empty()) text += "\n";
  if (readings && !seat.reading.empty()) text += seat.reading + "\n";
  return text + (seat.fullName.empty() ? seat.displayName : seat.fullName);
}

// Draws only the part of the room inside roomBounds, so sheet columns are places counted from
// firstPlace. Excel wants sheet names unique, so a view may come only once in a workbook.
void addViewSheet(lxw_workbook* book, const Formats& formats, const Chart& chart, View view,
                  bool readings) {
  lxw_worksheet* sheet = xlsx().workbook_add_worksheet(book, viewName(view));
  const auto [firstLine, lastLine, firstPlace, lastPlace] = roomBounds(chart, view);
  const auto lines = static_cast<lxw_row_t>(lastLine - firstLine + 1);
  const auto places = static_cast<lxw_col_t>(lastPlace - firstPlace + 1);
  const lxw_col_t lastColumn = places - 1;
  xlsx().worksheet_set_column(sheet, 0, lastColumn, kSeatColumnWidth, nullptr);

  const std::string title =
      chartTitle(chart) + "　" + viewName(view) + "　" + chart.date + " " + chart.time;
  // The library refuses to merge a single cell, so a room one place wide gets a plain cell; the
  // desk below is handled the same way.
  if (lastColumn > 0) {
    xlsx().worksheet_merge_range(sheet, 0, 0, 0, lastColumn, title.c_str(), formats.title);
  } else {
    xlsx().worksheet_write_string(sheet, 0, 0, title.c_str(), formats.title);
  }
  xlsx().worksheet_set_row(sheet, 0, 28, nullptr);
  xlsx().worksheet_set_row(sheet, 1, kGapRowHeight, nullptr);
  // The desk in the middle of the front: a row above the seats, or below them.
  const lxw_row_t seatsTop = view == View::Student ? kFirstRoomRow + 2 : kFirstRoomRow;
  // With 8 lines the student view has the desk on row 2, a gap on 3 and seats on 4 to 11; the
  // teacher view has seats on 2 to 9, a gap on 10 and the desk on 11.
  const lxw_row_t deskRow = view == View::Student ? kFirstRoomRow : kFirstRoomRow + lines + 1;
  xlsx().worksheet_set_row(sheet, view == View::Student ? kFirstRoomRow + 1 : kFirstRoomRow + lines,
                           kGapRowHeight, nullptr);
  xlsx().worksheet_set_row(sheet, deskRow, 30, nullptr);
  // Three columns wide in a room of 7, two in one of 6, the whole front of a small room.
  const int odd = places % 2;
  // An odd width takes one more column on each side of the middle. 7 places give columns 2 to 4
  // and 6 give 2 to 3. For 1 place the sums give -1 and 1, and the limits bring both to 0.
  const auto deskFirst =
      static_cast<lxw_col_t>(std::max(0, (static_cast<int>(places) - 1) / 2 - odd));
  const auto deskLast = static_cast<lxw_col_t>(
      std::min(static_cast<int>(lastColumn), static_cast<int>(places) / 2 + odd));
  if (deskLast > deskFirst) {
    xlsx().worksheet_merge_range(sheet, deskRow, deskFirst, deskRow, deskLast, "教　卓",
                                 formats.desk);
  } else {
    xlsx().worksheet_write_string(sheet, deskRow, deskFirst, "教　卓", formats.desk);
  }
  for (int line = firstLine; line <= lastLine; ++line) {
    const auto row = static_cast<lxw_row_t>(seatsTop + (line - firstLine));
    xlsx().worksheet_set_row(sheet, row, kSeatRowHeight, nullptr);
    for (int place = firstPlace; place <= lastPlace; ++place) {
      const ChartSeat& seat = chart.seats[seatAt(view, line, place)];
      const auto column = static_cast<lxw_col_t>(place - firstPlace);
      // Closed seats match neither branch and stay bare, without a border, so the sheet shows them
      // as gaps in the room.
      if (seat.kind == SeatKind::Taken) {
        xlsx().worksheet_write_string(sheet, row, column, seatText(seat, readings).c_str(),
                                      formats.seat);
      } else if (seat.kind == SeatKind::Empty) {
        // A blank cell is stored only because it has a format; the dashed border is what marks the
        // empty seat.
        xlsx().worksheet_write_blank(sheet, row, column, formats.empty);
      }
    }
  }
  // The lowest row in use is the last seat row for students but the desk for teachers; with 8
  // lines both are row 11.
  const lxw_row_t lastRow = view == View::Student ? seatsTop + lines - 1 : deskRow;
  xlsx().worksheet_print_area(sheet, 0, 0, lastRow, lastColumn);
  xlsx().worksheet_set_landscape(sheet);
  xlsx().worksheet_set_paper(sheet, 9);  // A4
  xlsx().worksheet_fit_to_pages(sheet, 1, 1);
  xlsx().worksheet_center_horizontally(sheet);
  xlsx().worksheet_set_margins(sheet, 0.4, 0.4, 0.4, 0.4);
}

// The rows of the chart's CSV, the numbers as numbers.
void addListSheet(lxw_workbook* book, const Formats& formats, const Chart& chart) {
  lxw_worksheet* sheet = xlsx().workbook_add_worksheet(book, "名簿");
  const bool readings = hasReadings(chart), groups = hasGroups(chart);
  std::vector<std::string> headings{"前から何番目", "左から何列目", "出席番号", "氏名", "表示名"};
  if (readings) headings.emplace_back("ふりがな");
  if (groups) headings.emplace_back("班");
  headings.emplace_back("前の席の抽選");
  headings.emplace_back(seatIndexHeading());
  for (std::size_t k = 0; k < headings.size(); ++k) {
    xlsx().worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(k), headings[k].c_str(),
                                  formats.heading);
  }
  // Sets all columns first; the next call then widens column 3, the full name, and has to come
  // second to win.
  xlsx().worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(headings.size() - 1), 14, nullptr);
  xlsx().worksheet_set_column(sheet, 3, 3, 24, nullptr);
  lxw_row_t row = 1;
  for (const ChartStudent& student : chart.students) {
    lxw_col_t column = 0;
    // The column moves on even when nothing is written, so a student without a number leaves that
    // cell blank and the name still lands under its heading.
    auto number = [&](int value, bool shown) {
      if (shown && value > 0) xlsx().worksheet_write_number(sheet, row, column, value, nullptr);
      ++column;
    };
    auto text = [&](const std::string& value) {
      if (!value.empty()) xlsx().worksheet_write_string(sheet, row, column, value.c_str(), nullptr);
      ++column;
    };
    const bool seated = student.seat >= 0;
    number(seated ? rowFromFront(student.seat) : 0, seated);
    number(seated ? columnFromLeft(student.seat) : 0, seated);
    number(student.number, true);
    text(student.fullName);
    text(student.displayName);
    if (readings) text(student.reading);
    if (groups) number(student.group, true);
    text(chart.fromJournal ? (student.front ? "はい" : "いいえ") : "");
    // Written directly because number() drops 0, which is the front left seat. It is the last
    // column, so nothing needs to advance.
    if (seated) xlsx().worksheet_write_number(sheet, row, column, student.seat, nullptr);
    ++row;
  }
  xlsx().worksheet_freeze_panes(sheet, 1, 0);
  // Printed one page wide, as many long as the class needs, the heading on each.
  xlsx().worksheet_set_landscape(sheet);
  xlsx().worksheet_set_paper(sheet, 9);
  xlsx().worksheet_fit_to_pages(sheet, 1, 0);
  xlsx().worksheet_repeat_rows(sheet, 0, 0);
}

}  // namespace

// The sheets follow the order of views, with the list last. The readings flag affects only the
// desks' cells; the list shows readings whenever the chart has them.
std::string chartAsWorkbook(const Chart& chart, const std::vector<View>& views, bool readings) {
  xlsx();  // without the library, nothing is made
  // libxlsxwriter writes to a file: one in a private temporary folder, read back through
  // the door, the folder removed at every end.
  std::optional<TemporaryFolder> folder;
  try {
    // The optional lets the folder be made inside the try yet live until the function returns,
    // after the file has been read back.
    folder.emplace("mixdesk-chart");
  } catch (const std::system_error&) {
    throw ChartError(tr("cannot make a temporary file for the workbook"));
  }
  lxw_workbook_options options{};
  // Constant memory mode would need cells written in row order, but the teacher view writes its
  // desk row before the seats above it.
  options.constant_memory = LXW_FALSE;
  options.tmpdir = nullptr;
  lxw_workbook* book = xlsx().workbook_new_opt(kBookName, &options);
  if (book == nullptr) throw ChartError(tr("cannot make the workbook"));
  Formats formats{};
  formats.title = xlsx().workbook_add_format(book);
  xlsx().format_set_bold(formats.title);
  xlsx().format_set_font_size(formats.title, 16);
  formats.desk = xlsx().workbook_add_format(book);
  xlsx().format_set_border(formats.desk, LXW_BORDER_MEDIUM);
  xlsx().format_set_align(formats.desk, LXW_ALIGN_CENTER);
  xlsx().format_set_align(formats.desk, LXW_ALIGN_VERTICAL_CENTER);
  xlsx().format_set_font_size(formats.desk, 14);
  formats.seat = xlsx().workbook_add_format(book);
  xlsx().format_set_border(formats.seat, LXW_BORDER_THIN);
  xlsx().format_set_text_wrap(formats.seat);
  xlsx().format_set_align(formats.seat, LXW_ALIGN_CENTER);
  xlsx().format_set_align(formats.seat, LXW_ALIGN_VERTICAL_CENTER);
  xlsx().format_set_font_size(formats.seat, 13);
  formats.empty = xlsx().workbook_add_format(book);
  xlsx().format_set_border(formats.empty, LXW_BORDER_DASHED);
  formats.heading = xlsx().workbook_add_format(book);
  xlsx().format_set_bold(formats.heading);
  for (View view : views) addViewSheet(book, formats, chart, view, readings);
  addListSheet(book, formats, chart);
  // The file is written only here, so reading it back has to wait for this call. The book is freed
  // as well, whatever the status.
  const lxw_error status = xlsx().workbook_close(book);
  if (status != LXW_NO_ERROR) {
    throw ChartError(
        formatMessage(tr("cannot make the workbook: %s"), xlsx().lxw_strerror(status)));
  }
  try {
    return readWholeFile(kBookName, kMaxWorkbookBytes);
  } catch (const std::system_error&) {
    throw ChartError(tr("cannot make the workbook"));
  }
}

}  // namespace mixdesk
