// The screen model as the screen tests look at it: a text put straight into the model,
// the cells of a seat's label, the seat grid drawn by hand and planes compared pixel by
// pixel.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "services/screen_model.h"
#include "services/sjis.h"

namespace mixdesk::testing {

// Prints the Shift-JIS text at (row, column) in the colour in force.
inline void printAt(ScreenModel& model, int row, int column, std::string_view text) {
  model.locate(row, column);
  model.print(text);
}
// Prints the Shift-JIS text at (row, column) in the given colour.
inline void printAt(ScreenModel& model, int row, int column, int colour, std::string_view text) {
  model.setColour(colour);
  printAt(model, row, column, text);
}

// The cell where a seat's label starts: row 6 + 2r, column 8 + 10c.
inline const TextCell& labelCell(const ScreenModel& model, int seat) {
  return model.cell(6 + 2 * (seat / 7), 8 + 10 * (seat % 7));
}

// The label columns of a seat as UTF-8 text: the cells from its label position on.
inline std::string labelText(const ScreenModel& model, int seat, int columns = 6) {
  std::string bytes;
  for (int i = 0; i < columns; ++i) {
    bytes += static_cast<char>(model.cell(6 + 2 * (seat / 7), 8 + 10 * (seat % 7) + i).byte);
  }
  return sjisToUtf8(bytes);
}

// The seat grid in colour 7, drawn straight into the model: 8 vertical lines from
// x = 40 to 600 every 80 pixels, 9 horizontal ones from y = 72 to 328 every 32.
inline void drawGridLines(ScreenModel& model) {
  for (int x = 40; x <= 600; x += 80) model.drawLine(x, 72, x, 328, 7);
  for (int y = 72; y <= 328; y += 32) model.drawLine(40, y, 600, y, 7);
}

struct Segment {
  int x1, y1, x2, y2;
};

// A plane with the full grid, then the given segments in the given colour, for
// comparison with what the program drew.
inline ScreenModel gridWith(std::initializer_list<Segment> segments, int colour) {
  ScreenModel model;
  drawGridLines(model);
  for (const Segment& s : segments) model.drawLine(s.x1, s.y1, s.x2, s.y2, colour);
  return model;
}

// Empty when the planes agree, else the first few pixels that differ.
inline std::string planeDifferences(const ScreenModel& actual, const ScreenModel& expected) {
  std::ostringstream out;
  int shown = 0;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (actual.pixel(x, y) == expected.pixel(x, y)) continue;
      if (shown++ < 8) {
        out << "(" << x << "," << y << ") is " << int(actual.pixel(x, y)) << " not "
            << int(expected.pixel(x, y)) << "; ";
      }
    }
  }
  if (shown > 8) out << shown << " pixels differ";
  return out.str();
}

}  // namespace mixdesk::testing
