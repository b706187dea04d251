/*
 * Reads a Shift_JIS report file back into Charts, one for each report in it. The constructor
 * splits the bytes into numbered lines, reports() steps through them one report at a time, and
 * report() checks each part against the fixed layout before chartOf sorts the seats into closed,
 * empty and taken. Any departure from the layout ends the whole reading with a ChartError naming
 * file and line. Lines and fields are views into the caller's bytes, which must outlive the
 * parser.
 */
#include "chart/report_reader.h"

#include <system_error>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "services/class_folder.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kFieldWidth = kReportFieldWidth;
constexpr std::size_t kGroupWidth = kReportFieldWidth + kReportFieldGap;
// Seven groups of a 6-byte field and 6 blanks: 84 bytes.
constexpr std::size_t kChartLineWidth = kGroupWidth * kSeatColumns;
constexpr std::size_t kDateWidth = 10;
constexpr std::size_t kTimeWidth = 8;
constexpr std::size_t kDeskIndent = kReportDeskIndent;
const std::string kEmptySeatLabel = "  \x81\x96  ";  // two blanks, ＊, two blanks

// Brings the UTF-8 literals of this source to the file's encoding, so that comparisons can be made
// on raw bytes.
std::string shiftJis(std::string_view utf8) {
  std::string sjis;
  utf8ToSjis(utf8, sjis);
  return sjis;
}

// The line numbers (from 1 within a report) of its parts.
constexpr int kStudentHeading = kReportStudentHeading;
constexpr int kStudentDesk = kReportStudentDesk;
constexpr int kStudentChart = kReportStudentChart;
constexpr int kTeacherHeading = kReportTeacherHeading;
constexpr int kTeacherChart = kReportTeacherChart;
constexpr int kTeacherDesk = kReportTeacherDesk;

struct Line {
  std::string_view bytes;
  int number;  // in the file, from 1
};

class ReportParser {
 public:
  ReportParser(std::string_view bytes, const std::string& fileName)
      : fileName_(fileName),
        deskLines_{std::string(kDeskIndent, ' ') + shiftJis("┏━━━┓"),
                   std::string(kDeskIndent, ' ') + shiftJis("┃教　卓┃"),
                   std::string(kDeskIndent, ' ') + shiftJis("┗━━━┛")} {
    // Reading stops at the first end-of-file byte. Without one, find gives npos and substr keeps
    // everything.
    splitLines(bytes.substr(0, bytes.find(kEndOfFile)));
  }

  std::vector<Chart> reports() {
    std::vector<Chart> charts;
    // A line without its CR LF ends the reading with an error once it is reached.
    for (std::size_t first = 0; first < lines_.size() || badLine_ != 0; first += kReportLines) {
      charts.push_back(report(first));
    }
    return charts;
  }

 private:
  [[noreturn]] void fail(int lineNumber, const std::string& what) const {
    throw ChartError(formatMessage("%s:%d: %s", fileName_.c_str(), lineNumber, what.c_str()));
  }

  void splitLines(std::string_view bytes) {
    int number = 1;
    while (!bytes.empty()) {
      const std::size_t end = bytes.find("\r\n");
      const std::string_view line = bytes.substr(0, end);
      // A lone CR or LF inside the line counts as a broken line end, as does a last line without
      // CR LF. Splitting stops there, but the error waits, so a fault in an earlier line is
      // reported first.
      if (line.find_first_of("\r\n") != std::string_view::npos || end == std::string_view::npos) {
        badLine_ = number;
        return;
      }
      lines_.push_back({line, number++});
      bytes.remove_prefix(end + 2);
    }
  }

  // Line n (from 1) of the report whose first line is lines_[first].
  const Line& line(std::size_t first, int n) const {
    const std::size_t index = first + static_cast<std::size_t>(n - 1);
    if (index >= lines_.size()) {
      // The broken line comes before the "file ends" message, because the bytes after it were
      // never split and the file may well go on.
      if (badLine_ != 0) fail(badLine_, tr("the line does not end with CR LF"));
      // Lines are numbered without gaps from 1, so index + 1 is the number the wanted line would
      // have. lines_[first] exists here, since without a broken line reports() starts only at a
      // line that is there.
      fail(static_cast<int>(index) + 1,
           formatMessage(tr("the file ends inside the report that begins on line %d"),
                         lines_[first].number));
    }
    return lines_[index];
  }

  void expectEmpty(std::size_t first, int n) const {
    const Line& l = line(first, n);
    if (!l.bytes.empty()) fail(l.number, tr("an empty line of a report was expected here"));
  }

  void expectDesk(std::size_t first, int n) const {
    for (int k = 0; k < 3; ++k) {
      const Line& l = line(first, n + k);
      if (l.bytes != deskLines_[k]) fail(l.number, tr("the teacher's desk box was expected here"));
    }
  }

  // Checks the heading "生徒用" or "教師用" with the date and time; gives date and time.
  std::pair<std::string, std::string> heading(std::size_t first, int n, View view) const {
    const Line& l = line(first, n);
    const std::string title = shiftJis(viewName(view));
    const std::string_view bytes = l.bytes;
    // The title is measured in Shift_JIS bytes: 6 for 生徒用, then 47 blanks put the date at 53 and
    // the time at 66, 74 bytes in all.
    const std::size_t dateAt = title.size() + kReportTitleGap,
                      timeAt = dateAt + kDateWidth + kReportDateGap;
    // The length has to be tested first: the substr calls after it would throw out_of_range on a
    // shorter line.
    const bool shaped = bytes.size() == timeAt + kTimeWidth && bytes.starts_with(title) &&
                        bytes.substr(title.size(), kReportTitleGap) ==
                            std::string(kReportTitleGap, ' ') &&
                        bytes.substr(dateAt + kDateWidth, kReportDateGap) ==
                            std::string(kReportDateGap, ' ') &&
                        matches(bytes.substr(dateAt, kDateWidth), "dddd-dd-dd") &&
                        matches(bytes.substr(timeAt, kTimeWidth), "dd:dd:dd");
    if (!shaped) {
      fail(l.number,
           formatMessage(tr("the heading \"%s\" with the date and time was expected here"),
                         viewName(view)));
    }
    return {std::string(bytes.substr(dateAt, kDateWidth)),
            std::string(bytes.substr(timeAt, kTimeWidth))};
  }

  // The 7 fields of a chart line.
  std::array<std::string_view, kSeatColumns> fields(std::size_t first, int n) const {
    const Line& l = line(first, n);
    // The exact length is what lets the loop below cut seven full groups without further checks.
    if (l.bytes.size() != kChartLineWidth) {
      fail(l.number,
           formatMessage(tr("a line of 7 seats (%d bytes) was expected here, not %d bytes"),
                         static_cast<int>(kChartLineWidth), static_cast<int>(l.bytes.size())));
    }
    std::array<std::string_view, kSeatColumns> result;
    for (std::size_t c = 0; c < kSeatColumns; ++c) {
      const std::string_view group = l.bytes.substr(kGroupWidth * c, kGroupWidth);
      if (group.substr(kFieldWidth) != std::string(kGroupWidth - kFieldWidth, ' ')) {
        fail(l.number, formatMessage(tr("seat %d of the line is not followed by 6 blanks"),
                                     static_cast<int>(c) + 1));
      }
      result[c] = group.substr(0, kFieldWidth);
    }
    return result;
  }

  // The report holds every seat twice. The student view fills field by seat index, and the teacher
  // view is then read only to confirm it, so a file changed in one view alone is refused.
  Chart report(std::size_t first) const {
    for (int n : {1, 2, 4, 8}) expectEmpty(first, n);
    const auto [date, time] = heading(first, kStudentHeading, View::Student);
    expectDesk(first, kStudentDesk);
    std::array<std::string_view, kChartSeats> field;
    for (int chartLine = 0; chartLine < kSeatRows; ++chartLine) {
      const auto row = fields(first, kStudentChart + chartLine);
      for (int place = 0; place < kSeatColumns; ++place) {
        // Both views go through seatAt, so field is indexed by seat and not by place on the line;
        // the 8 by 7 places fill all 56 entries.
        field[seatAt(View::Student, chartLine, place)] = row[place];
      }
    }
    for (int n : {17, 18}) expectEmpty(first, n);
    const Line& teacherLine = line(first, kTeacherHeading);
    // heading() has already checked the shape; this compares the values, as both views must come
    // from the same seat change.
    if (heading(first, kTeacherHeading, View::Teacher) != std::pair(date, time)) {
      fail(teacherLine.number, formatMessage(tr("the date and time differ from those on line %d"),
                                             line(first, kStudentHeading).number));
    }
    expectEmpty(first, 20);
    for (int chartLine = 0; chartLine < kSeatRows; ++chartLine) {
      const auto row = fields(first, kTeacherChart + chartLine);
      for (int place = 0; place < kSeatColumns; ++place) {
        const int seat = seatAt(View::Teacher, chartLine, place);
        if (row[place] != field[seat]) {
          fail(line(first, kTeacherChart + chartLine).number,
               formatMessage(tr("seat %d differs from the student view on line %d"), seat,
                             line(first, kStudentChart + seat / kSeatColumns).number));
        }
      }
    }
    expectEmpty(first, 29);
    expectDesk(first, kTeacherDesk);
    return chartOf(date, time, field);
  }

  // A 'd' stands for one ASCII digit and any other pattern character for itself. Only the shape is
  // tested, not whether the date exists.
  static bool matches(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool digit = text[i] >= '0' && text[i] <= '9';
      if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
  }

  static Chart chartOf(const std::string& date, const std::string& time,
                       const std::array<std::string_view, kChartSeats>& field) {
    Chart chart;
    chart.date = date;
    chart.time = time;
    for (int s = 0; s < kChartSeats; ++s) {
      ChartSeat& seat = chart.seats[s];
      seat.field = readableText(field[s]);
      // Kinds are told apart on the raw bytes, before conversion. Six blanks must be ruled out
      // first, so that the trimming below always finds a character.
      if (field[s] == std::string(kFieldWidth, ' ')) {
        seat.kind = SeatKind::Closed;
      } else if (field[s] == kEmptySeatLabel) {
        seat.kind = SeatKind::Empty;
      } else {
        seat.kind = SeatKind::Taken;
        // Trimming by byte cannot split a character, since the second byte of a Shift_JIS pair is
        // never a blank.
        const std::size_t begin = field[s].find_first_not_of(' ');
        const std::size_t end = field[s].find_last_not_of(' ');
        seat.fullName = readableText(field[s].substr(begin, end - begin + 1));
        seat.displayName = seat.fullName;
        // A report has only the printed label, so number, reading and group stay unset and the
        // student's full name stays empty, although the seat itself takes the label for both
        // names. Students come out in seat order.
        chart.students.push_back({0, "", seat.displayName, s, false, {}, 0});
      }
    }
    return chart;
  }

  std::string fileName_;
  std::array<std::string, 3> deskLines_;
  std::vector<Line> lines_;  // the lines up to the first one without CR LF
  int badLine_ = 0;          // the number of that line, 0 when every line has its end
};

}  // namespace

// The parser lives only for this call, so bytes need not stay valid after it.
std::vector<Chart> parseReports(std::string_view bytes, const std::string& fileName) {
  return ReportParser(bytes, fileName).reports();
}

std::vector<Chart> readReportFile(const std::string& path) {
  std::string bytes;
  // Only opening and reading are covered here; errors in the content come from parseReports below
  // and already carry file and line.
  try {
    InputFile in(path, 0);
    bytes = in.readAll();
  } catch (const std::system_error& error) {
    throw ChartError(
        formatMessage(tr("cannot read %s: %s"), path.c_str(), tr(error.code().message().c_str())));
  }
  return parseReports(bytes, path);
}

}  // namespace mixdesk
