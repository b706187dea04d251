// The picture the window last showed, brought up to date by redrawing only what changed
// since: the rows the screen model marks, the cells of blinking text when the blink
// phase turns, the cursor's cells when it moves or blinks, the input method's row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/frame.h"
#include "services/screen_model.h"

namespace mixdesk {

// A rectangle of the 640x400 picture in pixels.
struct FrameRect {
  int x, y, width, height;
  bool operator==(const FrameRect&) const = default;
};

class ShownFrame {
 public:
  ShownFrame();

  // Redraws what changed since the last update (everything at the first, or after
  // invalidate) for the given blink phase, with the input method's composition
  // (Shift-JIS) at the cursor, and marks the model's changes seen. Returns the parts
  // redrawn, top to bottom: runs of cells of one row, rows redrawn alike joined.
  std::vector<FrameRect> update(ScreenModel& model, bool blinkShown, std::string_view composition);
  // The next update redraws the whole picture.
  void invalidate() { whole_ = true; }
  const Frame& frame() const { return frame_; }

 private:
  void markCell(int row, int column) { marked_[row - 1][column - 1] = true; }
  void markRows(std::uint32_t rows);

  Frame frame_;
  bool whole_ = true;
  bool blinkShown_ = true;
  bool cursorShown_ = false;
  int cursorRow_ = 0, cursorColumn_ = 0;
  std::string composition_;
  std::uint32_t compositionRows_ = 0;
  // The cells to redraw in this update.
  std::array<std::array<bool, kTextColumns>, kTextRows> marked_{};
};

}  // namespace mixdesk
