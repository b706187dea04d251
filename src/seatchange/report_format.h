// The layout of one report of the report file "ZASEKI.DAT", for its writer (report.cpp)
// and its readers (the chart's report reader, verify, which finds the reports of a date
// and time here), so that a change to one is a change to all. A report is 32 lines, each
// ended by CR LF, 1820 bytes in Shift-JIS:
//    1-2   blank
//    3     "生徒用", 47 blanks, the date "YYYY-MM-DD", 3 blanks, the time "HH:MM:SS"
//    4     blank
//    5-7   the teacher's desk box, each line after 34 blanks
//    8     blank
//    9-16  seat rows 0..7, the students' view: 7 fields of 6 bytes, each and 6 blanks
//    17-18 blank
//    19    "教師用" and the date and time as on line 3
//    20    blank
//    21-28 seat rows 7..0, the teacher's view (columns right to left)
//    29    blank
//    30-32 the desk box
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "services/class_folder.h"  // kReportFileName

namespace mixdesk {

inline constexpr int kReportLines = 32;
inline constexpr std::size_t kReportBytes = 1820;

// The line numbers (from 1 within a report) of its parts.
inline constexpr int kReportStudentHeading = 3;
inline constexpr int kReportStudentDesk = 5;   // 5, 6, 7
inline constexpr int kReportStudentChart = 9;  // 9..16, seat rows 0..7
inline constexpr int kReportTeacherHeading = 19;
inline constexpr int kReportTeacherChart = 21;  // 21..28, seat rows 7..0
inline constexpr int kReportTeacherDesk = 30;   // 30, 31, 32

// The headings: the view's title (Shift-JIS bytes), the blanks before the date and
// those between the date and the time.
inline constexpr std::string_view kStudentViewTitle = "\x90\xB6\x93\x6B\x97\x70";  // 生徒用
inline constexpr std::string_view kTeacherViewTitle = "\x8B\xB3\x8E\x74\x97\x70";  // 教師用
inline constexpr std::size_t kReportTitleGap = 47;
inline constexpr std::size_t kReportDateGap = 3;
// The blanks before each line of the desk box.
inline constexpr std::size_t kReportDeskIndent = 34;
// A seat's field (its label, 6 bytes) and the blanks after each.
inline constexpr std::size_t kReportFieldWidth = 6;
inline constexpr std::size_t kReportFieldGap = 6;

// The bytes that open the report of a date and time: the two blank lines and the
// student view's heading line.
std::string reportHeadingOfTheMoment(std::string_view date, std::string_view time);

// The lines of a report (at most kReportLines), without their CR LF.
std::vector<std::string> reportLinesOf(std::string_view report);

// A report of the report file with a given date and time: the file's line where it
// starts and its bytes.
struct ReportOfTheMoment {
  long firstLine = 0;
  std::string bytes;
  bool operator==(const ReportOfTheMoment&) const = default;
};
// The reports of a date and time in the report file's bytes, or read from the file a
// piece at a time (memory: one piece and a report, whatever the file's size).
std::vector<ReportOfTheMoment> reportsOfTheMoment(std::string_view file, std::string_view date,
                                                  std::string_view time);
std::vector<ReportOfTheMoment> reportsOfTheMoment(InputFile& file, std::string_view date,
                                                  std::string_view time);

}  // namespace mixdesk
