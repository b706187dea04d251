// Known answers: the rectangles are counted from the 8 x 16 cells of the 80 x 25 screen.
#include "frontends/shown_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mixdesk {
namespace {

using Rects = std::vector<FrameRect>;

constexpr int kWhite = 7;
constexpr int kBlinkingWhite = 7 + kColourBlink;
constexpr FrameRect kWholePicture{0, 0, kGraphicsWidth, kGraphicsHeight};

void printAt(ScreenModel& model, int row, int column, int colour, std::string_view text) {
  model.locate(row, column);
  model.setColour(colour);
  model.print(text);
}

// The pixels of a text cell run.
FrameRect cells(int row, int column, int count) {
  // Rows and columns count from 1, pixels from 0: cells(20, 30, 16) is x 232, y 304, 128 wide and
  // 16 high.
  return FrameRect{(column - 1) * kCellWidth, (row - 1) * kCellHeight, count * kCellWidth,
                   kCellHeight};
}

// A title-like screen: a steady line and a blinking one.
class ShownFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printAt(model, 10, 30, kWhite, "MIXDESK Ver.1.1");
    printAt(model, 20, 30, kBlinkingWhite, "PUSH SPACE KEY!!");
    // Takes up the first, whole redraw with the blink phase shown, so that each test sees only the
    // rectangles of its own changes.
    ASSERT_EQ(shown.update(model, true, ""), Rects{kWholePicture});
  }
  // Compares every pixel with a picture drawn from nothing, which catches a changed cell that
  // update left out of its rectangles.
  void expectPictureOf(bool blinkShown, std::string_view composition = "") {
    Frame expected = composition.empty()
                         ? renderFrame(model, blinkShown)
                         : renderFrame(withComposition(model, composition), blinkShown);
    EXPECT_TRUE(shown.frame() == expected);
  }

  ScreenModel model;
  ShownFrame shown;
};

TEST_F(ShownFrameTest, BlinkPhaseRedrawsOnlyTheBlinkingText) {
  // The two single blanks lie within the joining limit, so the three words come back as one run of
  // 16 cells.
  EXPECT_EQ(shown.update(model, false, ""), Rects{cells(20, 30, 16)});
  expectPictureOf(false);
  EXPECT_EQ(shown.update(model, false, ""), Rects{});  // same phase, nothing to do
  EXPECT_EQ(shown.update(model, true, ""), Rects{cells(20, 30, 16)});
  expectPictureOf(true);
}

TEST_F(ShownFrameTest, BlinkingTextOnRowsAfterEachOtherIsOneRectangle) {
  printAt(model, 21, 30, kBlinkingWhite, "PUSH SPACE KEY!!");
  printAt(model, 23, 2, kBlinkingWhite, "AB   C");  // three blanks part the runs
  // Uses up the marks of the printed rows; otherwise the next update would return them at full
  // width.
  shown.update(model, true, "");
  // Rows 20 and 21 blink in the same columns and join into one rectangle 32 pixels high. In row
  // 23, C is four columns after B, one more than the joining allows, so it gets its own run.
  EXPECT_EQ(shown.update(model, false, ""),
            (Rects{FrameRect{29 * kCellWidth, 19 * kCellHeight, 16 * kCellWidth, 2 * kCellHeight},
                   cells(23, 2, 2), cells(23, 7, 1)}));
  expectPictureOf(false);
}

TEST_F(ShownFrameTest, ChangeOfOneRowRedrawsThatRowOnly) {
  printAt(model, 5, 70, kWhite, "x");
  // The model marks text changes by row, so one character redraws all 80 columns.
  EXPECT_EQ(shown.update(model, true, ""), Rects{cells(5, 1, kTextColumns)});
  expectPictureOf(true);
  // A line over pixel rows 40..60 lies under text rows 3 and 4.
  model.drawLine(100, 40, 300, 60, kWhite);
  // Pixel row 40 is in text row 3 (32 to 47) and 60 in text row 4 (48 to 63); the two full-width
  // runs join.
  const Rects rowsThreeAndFour{FrameRect{0, 2 * kCellHeight, kGraphicsWidth, 2 * kCellHeight}};
  EXPECT_EQ(shown.update(model, true, ""), rowsThreeAndFour);
  expectPictureOf(true);
  model.clear();
  EXPECT_EQ(shown.update(model, true, ""), Rects{kWholePicture});
}

TEST_F(ShownFrameTest, CursorBlinkRedrawsOnlyItsCell) {
  model.locate(12, 40);
  model.showCursor(true);
  // The cursor was hidden before, so there is no old cell to redraw, only the new one.
  EXPECT_EQ(shown.update(model, true, ""), Rects{cells(12, 40, 1)});
  printAt(model, 20, 30, kWhite, "PUSH SPACE KEY!!");  // nothing else blinks now
  // Printing moved the cursor along row 20, so it is put back before the blink is tried.
  model.locate(12, 40);
  shown.update(model, true, "");
  EXPECT_EQ(shown.update(model, false, ""), Rects{cells(12, 40, 1)});
  expectPictureOf(false);
  EXPECT_EQ(shown.update(model, true, ""), Rects{cells(12, 40, 1)});
  model.locate(12, 41);  // a move redraws where the cursor was and where it is
  // The old and new cells are neighbours in one row and so come back as a single run.
  EXPECT_EQ(shown.update(model, true, ""), Rects{cells(12, 40, 2)});
  expectPictureOf(true);
  model.showCursor(false);
  EXPECT_EQ(shown.update(model, true, ""), Rects{cells(12, 41, 1)});
  expectPictureOf(true);
}

TEST_F(ShownFrameTest, CompositionRedrawsTheCursorRow) {
  model.locate(7, 10);
  model.showCursor(true);
  shown.update(model, true, "");
  // Three letters redraw the whole row, since the composition also moves the cursor to its end.
  EXPECT_EQ(shown.update(model, true, "abc"), Rects{cells(7, 1, kTextColumns)});
  expectPictureOf(true, "abc");
  // The composition is gone, but the row it covered was remembered from the last update and is
  // redrawn to remove it.
  EXPECT_EQ(shown.update(model, true, ""), Rects{cells(7, 1, kTextColumns)});
  expectPictureOf(true);
}

TEST_F(ShownFrameTest, InvalidateRedrawsEverything) {
  shown.invalidate();
  // Neither model, phase nor composition changed, so the full rectangle can come only from
  // invalidate.
  EXPECT_EQ(shown.update(model, true, ""), Rects{kWholePicture});
}

// Whatever happens in between, the picture kept is the one drawn whole: random texts in
// every colour (blinking ones too), lines, cursor moves, blink phases, compositions.
TEST(ShownFrame, PictureAfterManyChangesIsTheOneDrawnWhole) {
  ScreenModel model;
  ShownFrame shown;
  // The fixed seed repeats the same steps on each run with the same standard library, so a failing
  // step number can be found again.
  std::mt19937 random(20261220);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string texts[] = {"A", "PUSH", "\x88\x9F", "\x82\xA0\x82\xA2x", " ", "\x86\xA3"};
  // Three of the five are empty, so compositions often come and go between steps.
  const std::string compositions[] = {"", "", "", "\x82\xA0\x82\xA2", "ab"};
  for (int step = 0; step < 400; ++step) {
    switch (pick(0, 5)) {
      case 0:
      case 1:
        // Positions reach the last row and column, so a longer text can start where the row has no
        // room for it.
        printAt(model, pick(1, kTextRows), pick(1, kTextColumns), pick(0, 31), texts[pick(0, 5)]);
        break;
      case 2:
        // Line ends may lie up to 20 pixels outside the picture, so lines also cross its borders.
        model.drawLine(pick(-20, 660), pick(-20, 420), pick(-20, 660), pick(-20, 420), pick(0, 7));
        break;
      case 3:
        model.locate(pick(1, kTextRows), pick(1, kTextColumns));
        break;
      case 4:
        model.showCursor(pick(0, 1) == 1);
        break;
      default:
        // Clearing is kept rare, about one step in 126, so that texts and lines pile up in
        // between.
        if (pick(0, 20) == 0) model.clear();
        break;
    }
    bool blinkShown = pick(0, 1) == 1;
    const std::string& composition = compositions[pick(0, 4)];
    shown.update(model, blinkShown, composition);
    Frame expected =
        renderFrame(composition.empty() ? model : withComposition(model, composition), blinkShown);
    ASSERT_TRUE(shown.frame() == expected) << "after step " << step;
  }
}

}  // namespace
}  // namespace mixdesk
