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

// The screen with the input method's composition (Shift-JIS) shown at the cursor in
// reversed white, cut at the end of the cursor's row; the model itself is not changed.
ScreenModel withComposition(const ScreenModel& model, std::string_view composition);

// Whether the picture differs between the two blink phases.
bool hasBlinkingParts(const ScreenModel& model);

// Where the frame goes in an output of the given size: scaled by the largest whole
// factor that fits (at least 1) and centred, the rest left black.
struct Placement {
  int x, y, scale;
  bool operator==(const Placement&) const = default;
};
Placement placeFrame(int outputWidth, int outputHeight);

}  // namespace mixdesk
