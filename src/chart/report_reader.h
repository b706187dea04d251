// The report file "ZASEKI.DAT" read back as charts: the reports it holds, each 32 lines
// in the layout a seat change appends, up to the end of the file or a 0x1A byte; the
// names are the 6-byte fields the report has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_model.h"
#include "seatchange/report_format.h"

namespace mixdesk {

// The charts of every report in the bytes, in order. A line out of the layout, or a
// report cut short, is a ChartError naming the file and the line.
std::vector<Chart> parseReports(std::string_view bytes, const std::string& fileName);

// The same for the file at path (named by path in errors); a file that cannot be read
// is a ChartError too.
std::vector<Chart> readReportFile(const std::string& path);

}  // namespace mixdesk
