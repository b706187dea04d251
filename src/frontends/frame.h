// The picture of the console as the window shows it: the 640x400 graphics plane in the
// eight colours with the 80x25 text plane drawn over it in the built-in glyphs. A pure
// function of the screen model and the blink phase, so it can be tested pixel by pixel.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "services/screen_model.h"

namespace mixdesk {

// Colour indexes 0..7, one per pixel, row by row from the top left.
using Frame = std::vector<std::uint8_t>;

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The shade of colour 0..7 (black, blue, green, cyan, red, magenta, yellow, white).
Rgb paletteColour(int colour);

// Blinking text (colour code +16) shows while blinkShown and is hidden otherwise; the
// cursor, when visible, blinks with it.
Frame renderFrame(const ScreenModel& model, bool blinkShown);

// Redraws the cells firstColumn..lastColumn of one text row in the frame (their graphics
// pixels, glyphs and the cursor), as renderFrame would draw them.
void renderCells(const ScreenModel& model, bool blinkShown, int row, int firstColumn,
                 int lastColumn, Frame& frame);

// Whether the cell shows text that blinks (the lead and the second half of a
// double-byte character alike).
bool isBlinkingCell(const ScreenModel& model, int row, int column);

// Whether the cursor is drawn (visible and on the screen).
bool cursorShows(const ScreenModel& model);

// The screen with the input method's composition (Shift-JIS) shown at the cursor in
// reversed white, cut at the end of the cursor's row; the model itself is not changed.
ScreenModel withComposition(const ScreenModel& model, std::string_view composition);

// The screen with the question of a close during a seat change (ended by a second
// close) over row 24 from column 1, where the seat change tells why it refuses an
// answer, in white; the cursor stays where it was, and the model itself is not changed.
ScreenModel withCloseQuestion(const ScreenModel& model);

// Whether the picture differs between the two blink phases.
bool hasBlinkingParts(const ScreenModel& model);

// Where the frame goes in an output of the given size, centred, the rest left black:
// scaled by the largest whole factor that fits, so that pixels stay square and crisp;
// when that leaves more than a tenth of the output's height unused and the largest
// scale that fits (a fraction, the picture's shape kept) fills more than a tenth of it
// more, or when the output is smaller than the picture, by that scale instead.
struct Placement {
  int x, y, width, height;
  bool operator==(const Placement&) const = default;
};
Placement placeFrame(int outputWidth, int outputHeight);

}  // namespace mixdesk
