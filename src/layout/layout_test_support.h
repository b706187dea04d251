// Helpers shared by the tests of the seat layout: the expected layout file texts and
// comparisons of the graphics plane, beside the shared work directory and file bytes.
#pragma once

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "services/screen_model.h"
#include "support/work_directory.h"

namespace mixdesk::testing {

// The layout file as the program writes it: the counter, then one entry per seat,
// -1 for an open seat and the seat index for a closed one.
inline std::string layoutFileText(int counter, const std::vector<int>& closedSeats) {
  std::string text = std::to_string(counter) + "\r\n";
  for (int seat = 0; seat < 56; ++seat) {
    bool closed = false;
    for (int c : closedSeats) closed = closed || c == seat;
    text += (closed ? std::to_string(seat) : std::string("-1")) + "\r\n";
  }
  return text;
}

struct Segment {
  int x1, y1, x2, y2;
};

// A plane with the full grid drawn straight into the model, then the given segments in
// the given colour, for comparison with what the program drew.
inline ScreenModel gridWith(std::initializer_list<Segment> segments, int colour) {
  ScreenModel model;
  for (int x = 40; x <= 600; x += 80) model.drawLine(x, 72, x, 328, 7);
  for (int y = 72; y <= 328; y += 32) model.drawLine(40, y, 600, y, 7);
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
