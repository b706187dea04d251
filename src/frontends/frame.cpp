/*
 * Turns a screen model into an array of colour indexes and works out where that picture goes in an
 * output. renderFrame hands each text row to renderCells, which copies the graphics pixels, draws
 * the glyphs over them and the cursor last, so a partial redraw follows the same steps as a full
 * one. The composition and the close question do not touch a frame: they are printed into a copy
 * of the model, to be rendered like any other screen. Text rows and columns count from 1 and
 * pixels from 0, hence the subtractions of 1.
 */
#include "frontends/frame.h"

#include <algorithm>

#include "frontends/glyphs.h"
#include "services/sjis.h"

namespace mixdesk {

namespace {

constexpr int kCursorFirstLine = 14;
constexpr int kCompositionColour =
    7 + kColourReverse;  // the cursor is an underline on the cell's last rows

bool isVisibleColour(int code, bool blinkShown) {
  if ((code & 7) == 0) return false;  // text in colour 0 is not shown at all
  return blinkShown || (code & kColourBlink) == 0;
}

// The 8 pixels of one row of a cell's glyph, highest bit leftmost. A double-byte
// character is a lead cell followed by a second-half cell; each shows its half.
std::uint8_t glyphRow(const ScreenModel& model, int row, int column, int line) {
  const TextCell& cell = model.cell(row, column);
  if (cell.secondHalf) {
    // A second half in column 1 has no lead cell to its left, so it shows nothing instead of
    // reading column 0.
    if (column == 1) return 0;
    // The lead byte goes high: cells 0x86 and 0xA3 make code 0x86A3. Both halves look up the same
    // wide glyph, so one half can be redrawn without the other.
    std::uint16_t code =
        static_cast<std::uint16_t>(model.cell(row, column - 1).byte << 8 | cell.byte);
    return static_cast<std::uint8_t>(doubleByteGlyph(code)[line] & 0xFF);
  }
  if (column < kTextColumns && model.cell(row, column + 1).secondHalf) {
    std::uint16_t code =
        static_cast<std::uint16_t>(cell.byte << 8 | model.cell(row, column + 1).byte);
    return static_cast<std::uint8_t>(doubleByteGlyph(code)[line] >> 8);
  }
  return singleByteGlyph(cell.byte)[line];
}

void drawCell(const ScreenModel& model, int row, int column, bool blinkShown, Frame& frame) {
  const TextCell& cell = model.cell(row, column);
  if (cell.isBlank() || !isVisibleColour(cell.colour, blinkShown)) return;
  std::uint8_t colour = cell.colour & 7;
  std::uint8_t invert = (cell.colour & kColourReverse) != 0 ? 0xFF : 0x00;
  int left = (column - 1) * kCellWidth;
  int top = (row - 1) * kCellHeight;
  for (int line = 0; line < kCellHeight; ++line) {
    // Reversing swaps glyph and background bits. Only set bits are painted, so in reversed text
    // the graphics show through the strokes.
    std::uint8_t bits = glyphRow(model, row, column, line) ^ invert;
    std::uint8_t* pixels = &frame[(top + line) * kGraphicsWidth + left];
    for (int x = 0; x < kCellWidth; ++x) {
      if ((bits & (0x80 >> x)) != 0) pixels[x] = colour;
    }
  }
}

void drawCursor(const ScreenModel& model, Frame& frame) {
  int left = (model.cursorColumn() - 1) * kCellWidth;
  int top = (model.cursorRow() - 1) * kCellHeight;
  for (int line = kCursorFirstLine; line < kCellHeight; ++line) {
    std::fill_n(&frame[(top + line) * kGraphicsWidth + left], kCellWidth, std::uint8_t{7});
  }
}

}  // namespace

Rgb paletteColour(int colour) {
  auto level = [colour](int bit) {
    return static_cast<std::uint8_t>((colour & bit) != 0 ? 0xFF : 0x00);
  };
  // Bit 4 is red, 2 green and 1 blue: colour 6 gives 255, 255, 0.
  return Rgb{level(4), level(2), level(1)};
}

bool cursorShows(const ScreenModel& model) {
  // drawCursor does no range check of its own, so this one keeps its writes inside the frame.
  return model.cursorVisible() && model.cursorRow() >= 1 && model.cursorRow() <= kTextRows &&
         model.cursorColumn() >= 1 && model.cursorColumn() <= kTextColumns;
}

void renderCells(const ScreenModel& model, bool blinkShown, int row, int firstColumn,
                 int lastColumn, Frame& frame) {
  int left = (firstColumn - 1) * kCellWidth;
  int width = (lastColumn - firstColumn + 1) * kCellWidth;
  for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
    // Copying the graphics also wipes the glyphs and cursor drawn here earlier; without it, text
    // hidden by the blink phase would stay in a reused frame.
    const std::uint8_t* source = model.pixelRow(y) + left;
    std::uint8_t* target = &frame[y * kGraphicsWidth + left];
    for (int x = 0; x < width; ++x) target[x] = source[x] & 7;
  }
  for (int column = firstColumn; column <= lastColumn; ++column)
    drawCell(model, row, column, blinkShown, frame);
  if (blinkShown && cursorShows(model) && model.cursorRow() == row &&
      model.cursorColumn() >= firstColumn && model.cursorColumn() <= lastColumn) {
    drawCursor(model, frame);
  }
}

Frame renderFrame(const ScreenModel& model, bool blinkShown) {
  Frame frame(kGraphicsWidth * kGraphicsHeight);
  for (int row = 1; row <= kTextRows; ++row)
    renderCells(model, blinkShown, row, 1, kTextColumns, frame);
  return frame;
}

bool isBlinkingCell(const ScreenModel& model, int row, int column) {
  const TextCell& cell = model.cell(row, column);
  // Colour 0 is invisible in both phases, so such a cell does not count as blinking.
  return (cell.colour & kColourBlink) != 0 && !cell.isBlank() && (cell.colour & 7) != 0;
}

ScreenModel withComposition(const ScreenModel& model, std::string_view composition) {
  ScreenModel shown = model;
  int row = model.cursorRow();
  int column = model.cursorColumn();
  // With a wrap pending, the next character belongs at the start of the next row, so the
  // composition is placed there.
  if (model.wrapPending()) {
    if (row == kTextRows) return shown;  // the next character would scroll the screen
    ++row;
    column = 1;
  }
  std::size_t length = 0;
  while (length < composition.size()) {
    std::size_t next = sjisCharLength(composition, length);
    // The position after the text may reach column 81 but not pass it, and characters are kept
    // whole. From column 78, A and B lead to 80; a double-byte character would then lead to 82 and
    // ends the loop.
    if (column + static_cast<int>(length + next) > kTextColumns + 1) break;
    length += next;
  }
  if (length == 0) return shown;
  shown.locate(row, column);
  shown.setColour(kCompositionColour);
  shown.print(composition.substr(0, length));
  return shown;
}

ScreenModel withCloseQuestion(const ScreenModel& model) {
  constexpr int kQuestionRow = 24;
  constexpr int kQuestionColour = 7;
  ScreenModel shown = model;
  shown.locate(kQuestionRow, 1);
  shown.setColour(kQuestionColour);
  // Over the whole row, so that no refusal's end is left beside it.
  std::string question = "席替えの途中です。終わりにしますか？（もう一度閉じると終わります）";
  // The padding counts bytes, and a Shift-JIS byte takes one column, so the text ends exactly at
  // the row's last column.
  question.resize(kTextColumns, ' ');
  shown.print(question);
  // Printing moved the copy's cursor and colour; both go back to the model's values.
  shown.locate(model.cursorRow(), model.cursorColumn());
  shown.setColour(model.colour());
  return shown;
}

bool hasBlinkingParts(const ScreenModel& model) {
  if (cursorShows(model)) return true;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      if (isBlinkingCell(model, row, column)) return true;
    }
  }
  return false;
}

Placement placeFrame(int outputWidth, int outputHeight) {
  int width = 0, height = 0;
  // Integer division gives 0 when the output is smaller than the picture in either direction,
  // which forces the fractional scale below.
  int whole = std::min(outputWidth / kGraphicsWidth, outputHeight / kGraphicsHeight);
  // The largest scale that fits is set by the width or by the height.
  bool widthBound = outputWidth * kGraphicsHeight <= outputHeight * kGraphicsWidth;
  int fittedHeight = widthBound ? outputWidth * kGraphicsHeight / kGraphicsWidth : outputHeight;
  int wholeHeight = whole * kGraphicsHeight;
  // The whole scale leaves more than a tenth of the height unused, and the fractional
  // one fills more than a tenth of it more (not so where the width limits both).
  if (whole == 0 || (fittedHeight - wholeHeight) * 10 > outputHeight) {
    width = widthBound ? outputWidth : outputHeight * kGraphicsWidth / kGraphicsHeight;
    height = fittedHeight;
  } else {
    width = whole * kGraphicsWidth;
    height = wholeHeight;
  }
  return Placement{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace mixdesk
