// Known answers: the screen texts are the screen's own words, copied from
// seatchange/reveal.cpp (a copy restates the program: it catches a text, place or colour
// changed by mistake, not one wrong from the start); rows and columns are its locate()
// places, colours and pauses its own values.
#include "seatchange/reveal.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontends/scripted_front_end.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::loadState;
using testing::numberedClass;
using testing::utf8;

struct RevealTest : ::testing::Test {
  ScriptedConsole sc;
  ProgramState state;
};

TEST_F(RevealTest, ConfirmStudentShowsTheNameAndTakesOnlyHalfWidthYOrN) {
  loadState(state, 1, {}, numberedClass(5));
  state.fullName[5] = "山田太郎";
  sc.frontEnd.key("Ｙ");  // a full-width letter arrives as a two-byte key
  sc.frontEnd.type("xY");
  EXPECT_TRUE(confirmStudent(sc.console, state, 5));
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(22), std::string(29, ' ') + utf8(u8" 5 番  山田太郎"));
  EXPECT_EQ(model.rowText(23), std::string(39, ' ') + utf8(u8"（Ｙ／Ｎ）"));
  sc.frontEnd.type("n");
  EXPECT_FALSE(confirmStudent(sc.console, state, 5));
}

TEST_F(RevealTest, DrawingAnimationWaitsForAnyKeyThenFlashesFourTimes) {
  sc.frontEnd.key(std::string("\0H", 2));  // a special key starts it too
  runDrawingAnimation(sc.console);
  EXPECT_EQ(sc.frontEnd.pauses(), std::vector<long>(32, 1600));
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(23), std::string(33, ' ') + utf8(u8"抽選中です。"));
  EXPECT_EQ(model.rowText(22), "");
  EXPECT_EQ(model.colour(), 7);
}

TEST_F(RevealTest, AttendancePromptWaitsThePauseFirst) {
  sc.frontEnd.type("7\r");
  EXPECT_EQ(askAttendanceNumber(sc.console), 7);
  EXPECT_EQ(sc.frontEnd.pauses(), std::vector<long>{5000});
  EXPECT_EQ(sc.console.model().rowText(23), std::string(29, ' ') + utf8(u8"出席番号は？　7"));
}

TEST(RevealNumbers, AttendanceAndFrontStudentChecks) {
  ProgramState state;
  loadState(state, 1, {}, numberedClass(5));
  state.frontCount = 1;
  state.frontStudent[1] = 3;
  EXPECT_TRUE(isAttendanceNumber(state, 1));
  EXPECT_TRUE(isAttendanceNumber(state, 5));
  EXPECT_FALSE(isAttendanceNumber(state, 0));
  EXPECT_FALSE(isAttendanceNumber(state, 6));    // beyond the class
  EXPECT_FALSE(isAttendanceNumber(state, 2.5));  // not whole
  EXPECT_TRUE(isFrontStudent(state, 3));
  EXPECT_FALSE(isFrontStudent(state, 2));
}

}  // namespace
}  // namespace mixdesk
