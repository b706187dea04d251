// The charts as text for editors and spreadsheets: both views in the report's own
// layout as UTF-8 text, and the students with their seats as CSV.
#pragma once

#include <string>
#include <vector>

#include "chart/chart_model.h"

namespace mixdesk {

// The views in the report's layout (16 lines each: two empty lines, the heading, the
// desk box and 8 chart lines in the order of the view), the line codes as box-drawing
// characters, the seats as their 6-byte fields; UTF-8, lines ended by LF.
std::string chartAsText(const Chart& chart, const std::vector<View>& views);

// UTF-8 with a byte-order mark, lines ended by CR LF: a heading line, then one line per
// student (by attendance number; from a report, per taken seat): the row from the front
// and the column from the left as the students see the room, 出席番号, 氏名, 表示名, the
// reading and the group when any student has one, whether the seat came from the
// front-seat lottery, and last the seat index (0 at the front left, counted along the
// rows). What the source does not tell stays empty.
std::string chartAsCsv(const Chart& chart);

// The heading of the seat index column, which says what it counts.
const char* seatIndexHeading();

}  // namespace mixdesk
