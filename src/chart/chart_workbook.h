// The chart as an Excel workbook (written with libxlsxwriter): a sheet laid out like the
// room for each view, one cell a desk with the attendance number and the name, the
// teacher's desk, borders, and the print set for one A4 landscape page; then the sheet
// 名簿 with the columns of the chart's CSV.
#pragma once

#include <string>
#include <vector>

#include "chart/chart_model.h"

namespace mixdesk {

// The bytes of the .xlsx file; a ChartError when it cannot be made.
std::string chartAsWorkbook(const Chart& chart, const std::vector<View>& views,
                            bool readings = true);

}  // namespace mixdesk
