// Which seat change a chart shows and where it is read from: the journal
// "ZASEKI.JSONL" when the folder has one (full names, attendance numbers, front seats),
// else the report file "ZASEKI.DAT" (the names as the report has them).
#pragma once

#include <cstddef>
#include <string>

#include "chart/chart_model.h"

namespace mixdesk {

// The index (from 0) of seat change `number` among `count`: 1 the first, 2 the second,
// -1 the last, -2 the one before it; a ChartError saying what `file` holds when there
// is no such one.
std::size_t pickSeatChange(int number, std::size_t count, const std::string& file);

// The chart of seat change `number` of the current folder, counted as above; a
// ChartError when neither file is there, the one read is damaged or too short.
Chart loadChart(int number);

}  // namespace mixdesk
