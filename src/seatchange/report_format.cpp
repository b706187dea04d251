#include "seatchange/report_format.h"

#include <algorithm>

namespace mixdesk {

std::string reportHeadingOfTheMoment(std::string_view date, std::string_view time) {
  return "\r\n\r\n" + std::string(kStudentViewTitle) + std::string(kReportTitleGap, ' ') +
         std::string(date) + std::string(kReportDateGap, ' ') + std::string(time) + "\r\n";
}

std::vector<std::string> reportLinesOf(std::string_view report) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size() && lines.size() < kReportLines;) {
    std::size_t end = report.find("\r\n", at);
    if (end == std::string_view::npos) end = report.size();
    lines.emplace_back(report.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<ReportOfTheMoment> reportsOfTheMoment(std::string_view file, std::string_view date,
                                                  std::string_view time) {
  const std::string heading = reportHeadingOfTheMoment(date, time);
  std::vector<ReportOfTheMoment> reports;
  for (std::size_t at = file.find(heading); at != std::string::npos;
       at = file.find(heading, at + 1)) {
    const long firstLine = 1 + static_cast<long>(std::count(file.begin(), file.begin() + at, '\n'));
    reports.push_back({firstLine, std::string(file.substr(at, kReportBytes))});
  }
  return reports;
}

std::vector<ReportOfTheMoment> reportsOfTheMoment(InputFile& file, std::string_view date,
                                                  std::string_view time) {
  const std::string heading = reportHeadingOfTheMoment(date, time);
  constexpr std::size_t kChunk = 64 * 1024;
  std::vector<ReportOfTheMoment> reports;
  std::string window;       // the bytes still looked at
  std::int64_t read = 0;    // the bytes of the file read so far
  long newlinesBefore = 0;  // line ends before the window
  std::size_t searchFrom = 0;
  bool atEnd = false;
  std::vector<char> chunk(kChunk);
  while (!atEnd) {
    const std::size_t got = file.readAt(read, chunk.data(), kChunk);
    read += static_cast<std::int64_t>(got);
    atEnd = got == 0;
    window.append(chunk.data(), got);
    for (;;) {
      const std::size_t at = window.find(heading, searchFrom);
      if (at == std::string::npos) break;
      if (at + kReportBytes > window.size() && !atEnd) break;  // its end is still to come
      const long firstLine =
          1 + newlinesBefore +
          static_cast<long>(std::count(window.begin(), window.begin() + at, '\n'));
      reports.push_back({firstLine, window.substr(at, kReportBytes)});
      searchFrom = at + 1;
    }
    // What can hold no heading's start any more is dropped, its line ends counted: all
    // but a heading's length at the end, or up to a report whose end is still to come.
    const std::size_t pending = window.find(heading, searchFrom);
    const std::size_t drop = pending != std::string::npos     ? pending
                             : window.size() > heading.size() ? window.size() - heading.size()
                                                              : 0;
    newlinesBefore += static_cast<long>(std::count(window.begin(), window.begin() + drop, '\n'));
    window.erase(0, drop);
    searchFrom = searchFrom > drop ? searchFrom - drop : 0;
  }
  return reports;
}

}  // namespace mixdesk
