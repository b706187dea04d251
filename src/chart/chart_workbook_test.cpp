// Known answers: the sheet names are the chart's own (chart/chart_workbook.cpp; 生徒用 and 教師用
// are the report's headings), copied; the rest is the fixture's class.
#include "chart/chart_workbook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "chart/chart_text.h"
#include "support/chart_testing.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::WorkDirectory;
using testing::writeBytes;

// The workbook as another reader (Debian's Python with openpyxl) sees it: for each sheet its name,
// its cells' values as text by "row,column" (from 1), and its print settings.
nlohmann::json readBack(const std::string& path) {
  const std::string script = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                value = cell.value
                if isinstance(value, float) and value.is_integer():
                    value = int(value)
                cells["%d,%d" % (cell.row, cell.column)] = str(value)
    sheets.append({"name": sheet.title, "cells": cells,
                   "orientation": sheet.page_setup.orientation,
                   "paper": str(sheet.page_setup.paperSize),
                   "fit": bool(sheet.sheet_properties.pageSetUpPr and
                               sheet.sheet_properties.pageSetUpPr.fitToPage),
                   "area": str(sheet.print_area)})
print(json.dumps(sheets))
)";
  writeBytes("read.py", script);
  std::string text;
  FILE* pipe = popen(("/usr/bin/python3 read.py " + path).c_str(), "r");
  if (pipe == nullptr) return {};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return nlohmann::json::parse(text, nullptr, false);
}

std::string at(const nlohmann::json& sheet, int row, int column) {
  const std::string key = std::to_string(row) + "," + std::to_string(column);
  return sheet["cells"].contains(key) ? sheet["cells"][key].get<std::string>() : "";
}

// Each view's sheet holds every name in the cell of its desk (as the view shows the
// room: the desk above the seats for the students, below for the teacher), with the
// attendance number, and prints on one A4 landscape page; 名簿 holds the CSV's rows.
TEST(ChartWorkbook, AnotherReaderFindsEveryNameInItsCellAndTheCsvsRows) {
  WorkDirectory work;
  Chart chart = chartFromRecord(testing::fixtureRecord());
  chart.className = "2年1組";
  writeBytes("chart.xlsx", chartAsWorkbook(chart, {View::Student, View::Teacher}));
  const nlohmann::json sheets = readBack("chart.xlsx");
  ASSERT_TRUE(sheets.is_array() && sheets.size() == 3) << sheets.dump();
  EXPECT_EQ(sheets[0]["name"], "生徒用");
  EXPECT_EQ(sheets[1]["name"], "教師用");
  EXPECT_EQ(sheets[2]["name"], "名簿");
  // The fixture's room uses all 8 rows and 7 columns.
  const View views[] = {View::Student, View::Teacher};
  for (int k = 0; k < 2; ++k) {
    const nlohmann::json& sheet = sheets[k];
    SCOPED_TRACE(sheet["name"].get<std::string>());
    EXPECT_NE(at(sheet, 1, 1).find("2年1組　座席表"), std::string::npos) << at(sheet, 1, 1);
    const int firstSeatRow = views[k] == View::Student ? 5 : 3;
    EXPECT_EQ(at(sheet, views[k] == View::Student ? 3 : 12, 3), "教　卓");
    int names = 0;
    for (int line = 0; line < kSeatRows; ++line) {
      for (int place = 0; place < kSeatColumns; ++place) {
        const ChartSeat& seat = chart.seats[seatAt(views[k], line, place)];
        const std::string cell = at(sheet, firstSeatRow + line, place + 1);
        if (seat.kind != SeatKind::Taken) {
          EXPECT_EQ(cell, "");
          continue;
        }
        EXPECT_EQ(cell, std::to_string(seat.number) + "\n" + seat.fullName);
        ++names;
      }
    }
    EXPECT_EQ(names, 38);
    EXPECT_EQ(sheet["orientation"], "landscape");
    EXPECT_EQ(sheet["paper"], "9");
    EXPECT_TRUE(sheet["fit"].get<bool>());
    EXPECT_NE(sheet["area"].get<std::string>().find("$A$1:$G$"), std::string::npos);
  }
  // 名簿: the CSV's lines, cell by cell.
  std::istringstream csv(chartAsCsv(chart).substr(3));
  std::string line;
  int row = 0;
  while (std::getline(csv, line)) {
    ++row;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string field;
    int column = 0;
    while (std::getline(fields, field, ',')) {
      ++column;
      if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
      EXPECT_EQ(at(sheets[2], row, column), field) << row << "," << column;
    }
  }
  EXPECT_EQ(row, 39);
}

// Readings and groups show in the desk's cell and as columns of 名簿.
TEST(ChartWorkbook, ReadingsAndGroupsShow) {
  WorkDirectory work;
  const Chart chart = testing::roomChart(12, 3, 2, 4);
  writeBytes("chart.xlsx", chartAsWorkbook(chart, {View::Student}));
  const nlohmann::json sheets = readBack("chart.xlsx");
  ASSERT_TRUE(sheets.is_array() && sheets.size() == 2) << sheets.dump();
  // Seat 2 (line 0, the first open place) holds student 1, seat 4 student 3, read よみがな.
  EXPECT_EQ(at(sheets[0], 5, 1), "1　1班\n" + chart.seats[2].fullName);
  EXPECT_EQ(at(sheets[0], 5, 3), "3　1班\nよみがな\n" + chart.seats[4].fullName);
  EXPECT_EQ(at(sheets[1], 1, 6), "ふりがな");
  EXPECT_EQ(at(sheets[1], 1, 7), "班");
  EXPECT_EQ(at(sheets[1], 4, 6), "よみがな");
  EXPECT_EQ(at(sheets[1], 13, 7), "2");
}

}  // namespace
}  // namespace mixdesk
