#include "seatchange/front_lottery.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "frontends/scripted_front_end.h"
#include "seatchange/board.h"
#include "support/screen_cells.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::loadState;
using testing::numberedClass;
using testing::reveal;
using testing::utf8;

using testing::labelCell;
using testing::labelText;

struct FrontLotteryTest : ::testing::Test {
  ScriptedConsole sc;
  ProgramState state;
  void start(int students, const std::set<int>& closed = {}) {
    loadState(state, 1, closed, numberedClass(students));
    drawBoard(sc.console, state);
  }
};

// Computed from the generator's recurrence: reseeded with 1 before every draw of
// floor(v * 11), nine slots take 17 draws (eight are thrown back) and come out in the
// order 8, 7, 5, 6, 4, 1, 0, 3, 2 (tests/support/lottery_model.py recomputes them).
TEST(FrontShuffle, FromTheStartStateMakesSeventeenDraws) {
  ProgramState state;
  state.runCounter = 1;
  state.frontCount = 0;
  shuffleFrontSlots(state);
  EXPECT_EQ(state.slotCount, 9);
  const std::vector<float> expected = {8, 7, 5, 6, 4, 1, 0, 3, 2};
  EXPECT_EQ(std::vector<float>(state.frontSlot.begin() + 1, state.frontSlot.begin() + 10),
            expected);
  RandomSource reference;
  for (int draw = 0; draw < 17; ++draw) {
    reseed(reference, 1);
    nextRandom(reference);
  }
  EXPECT_EQ(state.generator.state, reference.state);
}

TEST(FrontShuffle, TenToThirteenRequestersShuffleThatManySlots) {
  for (float count = 10; count <= 13; ++count) {
    ProgramState state;
    state.runCounter = 12345;
    state.frontCount = count;
    shuffleFrontSlots(state);
    EXPECT_EQ(state.slotCount, count);
    std::set<float> slots(state.frontSlot.begin() + 1, state.frontSlot.begin() + 1 + int(count));
    EXPECT_EQ(slots.size(), count);
    EXPECT_EQ(*slots.rbegin(), count - 1);
  }
}

TEST(FrontSlotSeat, FrontBlockAndSideSeatsByLayout) {
  struct Case {
    std::set<int> closed;
    float slot, seat;
  };
  const Case cases[] = {
      {{}, 0, 2},
      {{}, 4, 10},
      {{}, 8, 18},  // the front block in its fixed order
      {{}, 9, 1},
      {{}, 11, 8},  // left side, seats 1 and 8 open
      {{1}, 9, 8},
      {{1}, 11, 15},  // seat 1 closed
      {{1, 8}, 9, 15},
      {{1, 8}, 11, 14},      // both closed: back to 15, then 14
      {{1, 8, 14}, 11, 22},  // 14 closed too: the next open seat, not a missing desk
      {{8}, 9, 1},
      {{8}, 11, 15},  // seat 1 open, seat 8 closed
      {{}, 10, 5},
      {{}, 12, 12},  // right side, seats 5 and 12 open
      {{5}, 10, 12},
      {{5}, 12, 19},  // seat 5 closed
      {{5, 12}, 10, 19},
      {{5, 12}, 12, 20},      // both closed
      {{5, 12, 20}, 12, 26},  // 20 closed too
      {{12}, 10, 5},
      {{12}, 12, 19},  // seat 5 open, seat 12 closed
  };
  for (const Case& c : cases) {
    ProgramState state;
    loadState(state, 1, c.closed, {});
    EXPECT_EQ(frontSlotSeat(state, c.slot), c.seat) << "slot " << c.slot;
  }
}

TEST_F(FrontLotteryTest, CountQuestionRefusesWhatIsNotAWholeCountUpToThirteen) {
  const char* refused[] = {
      "14\r",   // above 13
      "999\r",  // the escape value is just a count above 13 here
      "-1\r",   // negative
      "2.5\r",  // fractional
  };
  for (const char* line : refused) sc.frontEnd.type(line);
  sc.frontEnd.type("13\r");
  EXPECT_EQ(askFrontCount(sc.console), 13);
  EXPECT_EQ(sc.console.model().queuedKeys(), 0u);
}

TEST_F(FrontLotteryTest, NobodyForwardShufflesNineSlotsAndAsksNothing) {
  start(5);
  sc.frontEnd.type("\r");
  runFrontLottery(sc.console, state);
  EXPECT_EQ(state.frontCount, 0);
  EXPECT_EQ(state.slotCount, 9);
  EXPECT_EQ(state.frontSlot[1], 8);
  EXPECT_EQ(sc.console.model().colour(), 7);
}

// The shuffle's first four slots from the start (8, 7, 5, 6, its known answer above) are
// the front block's seats 18, 17, 11 and 16, counted by hand from the block 2, 3, 4, 9,
// 10, 11, 16, 17, 18.
TEST_F(FrontLotteryTest, SeatsTheRequestersByTheShuffleAndHighlightsTheLast) {
  start(5);
  sc.frontEnd.type("4\r" + reveal(3) + reveal(1) + reveal(5) + reveal(2));
  runFrontLottery(sc.console, state);
  const float students[] = {3, 1, 5, 2}, seats[] = {18, 17, 11, 16};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(state.frontStudent[i], students[i - 1]);
    EXPECT_EQ(state.frontSeat[i], seats[i - 1]);
    EXPECT_EQ(state.seatOf[int(students[i - 1])], seats[i - 1]);
  }
  EXPECT_EQ(state.seatOf[4], -1);
  EXPECT_EQ(state.seatLabel[16], "S2");
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(labelText(model, 16), utf8(u8"S2    "));
  EXPECT_EQ(labelText(model, 18), utf8(u8"S3    "));
  EXPECT_EQ(labelText(model, 11), utf8(u8"S5    "));
  EXPECT_EQ(labelCell(model, 16).colour, 4);
  EXPECT_EQ(labelCell(model, 11).colour, 7);
  EXPECT_EQ(labelCell(model, 18).colour, 7);
  EXPECT_EQ(model.colour(), 4);
}

TEST_F(FrontLotteryTest, AttendancePromptRefusals) {
  start(5);
  sc.frontEnd.type("2\r");
  const char* refused[] = {
      "0\r",    // zero
      "-1\r",   // negative
      "6\r",    // above the class
      "2.5\r",  // not a whole number
      "3\rn",   // "n" at the confirmation: the same place is asked again
  };
  for (const char* line : refused) sc.frontEnd.type(line);
  sc.frontEnd.type(reveal(3));
  sc.frontEnd.type("3\r");  // already seated in this attempt
  sc.frontEnd.type(reveal(4));
  runFrontLottery(sc.console, state);
  EXPECT_EQ(state.frontStudent[1], 3);
  EXPECT_EQ(state.frontStudent[2], 4);
  EXPECT_EQ(state.seatOf[3], 18);
  EXPECT_EQ(state.seatOf[4], 17);
}

TEST_F(FrontLotteryTest, AGivenUpAttemptIsUndoneAndTheShuffleGoesOn) {
  start(5);
  // Students 1 and 2 get seats 18 and 17, then the attempt is given up.
  sc.frontEnd.type("3\r" + reveal(1) + reveal(2) + "999\r");
  // The new shuffle goes on from the generator: its first slot is 6, seat 16.
  sc.frontEnd.type("1\r" + reveal(1));
  runFrontLottery(sc.console, state);
  EXPECT_EQ(state.frontCount, 1);
  EXPECT_EQ(state.frontStudent[1], 1);
  EXPECT_EQ(state.frontSeat[1], 16);
  EXPECT_EQ(state.seatOf[1], 16);
  EXPECT_EQ(state.seatOf[2], -1);
  EXPECT_EQ(state.frontStudent[2], 0);
  EXPECT_EQ(state.seatLabel[17], "  ＊  ");
  EXPECT_EQ(state.seatLabel[18], "  ＊  ");
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(labelText(model, 16), utf8(u8"S1    "));
  EXPECT_EQ(labelText(model, 17), utf8(u8"  ＊  "));
  EXPECT_EQ(labelText(model, 18), utf8(u8"  ＊  "));
  EXPECT_EQ(labelCell(model, 17).colour, 7);
  EXPECT_EQ(labelCell(model, 18).colour, 7);
  EXPECT_EQ(labelCell(model, 16).colour, 4);
}

TEST_F(FrontLotteryTest, AGivenUpLongNameLeavesNoTraceOnTheBoard) {
  start(2);
  state.displayName[1] = "LONGNAME123456";  // runs over the label of seat 19
  std::string board = sc.console.model().dumpText();
  sc.frontEnd.type("2\r" + reveal(1) + "999\r" + "\r");
  runFrontLottery(sc.console, state);
  EXPECT_EQ(sc.console.model().dumpText(), board);
}

TEST_F(FrontLotteryTest, SideSeatsForTenToThirteenRequesters) {
  struct Case {
    std::set<int> closed;
    int count;
    std::set<float> sideSeats;
  };
  const Case cases[] = {
      {{}, 10, {1}},                                  // slot 9 only
      {{}, 13, {1, 5, 8, 12}},                        // all four side slots, everything open
      {{1, 8}, 12, {15, 5, 14}},                      // left seats moved back and sideways
      {{1, 8, 14, 5, 12, 20}, 13, {15, 22, 19, 26}},  // no closed seat is given out
      {{8, 12}, 13, {1, 15, 5, 19}},                  // the combinations of an open front seat
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    ProgramState lottery;
    loadState(lottery, 1, c.closed, numberedClass(13));
    drawBoard(console.console, lottery);
    console.frontEnd.type(std::to_string(c.count) + "\r");
    for (int k = 1; k <= c.count; ++k) console.frontEnd.type(reveal(k));
    runFrontLottery(console.console, lottery);
    std::set<float> seats = {2, 3, 4, 9, 10, 11, 16, 17, 18};
    seats.insert(c.sideSeats.begin(), c.sideSeats.end());
    std::set<float> given;
    for (int i = 1; i <= c.count; ++i) {
      given.insert(lottery.frontSeat[i]);
      EXPECT_EQ(lottery.seatOf[int(lottery.frontStudent[i])], lottery.frontSeat[i]);
    }
    EXPECT_EQ(given, seats) << c.count << " requesters, " << c.closed.size() << " closed";
  }
}

}  // namespace
}  // namespace mixdesk
