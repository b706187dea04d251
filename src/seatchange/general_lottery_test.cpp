#include "seatchange/general_lottery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "frontends/scripted_front_end.h"
#include "layout/seat_grid.h"
#include "seatchange/board.h"
#include "seatchange/front_lottery.h"
#include "seatchange/lottery_rules.h"
#include "services/random.h"
#include "support/screen_cells.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::closableSeats;
using testing::loadState;
using testing::numberedClass;
using testing::reveal;
using testing::seatsOf;
using testing::utf8;

using testing::labelCell;

// The board drawn and the front-seat lottery run with the typed keys.
struct GeneralLotteryTest : ::testing::Test {
  ScriptedConsole sc;
  ProgramState state;
  void startWith(int students, const std::string& frontKeys, const std::set<int>& closed = {}) {
    loadState(state, 1, closed, numberedClass(students));
    drawBoard(sc.console, state);
    sc.frontEnd.type(frontKeys);
    runFrontLottery(sc.console, state);
  }
};

// Computed from the generator's recurrence: the front shuffle of nine slots leaves the
// state after 17 draws, then five draws reseeded with 2 (rejecting taken seats) give
// seats 48, 32, 37, 7 and 53 (tests/support/lottery_model.py recomputes them).
TEST_F(GeneralLotteryTest, FiveStudentsNobodyInFrontFromProgramStart) {
  startWith(5, "\r");
  runGeneralLottery(sc.console, state);
  EXPECT_EQ(seatsOf(state, 5), (std::vector<float>{48, 32, 37, 7, 53}));
  EXPECT_EQ(sc.console.model().rowText(23), "");
  EXPECT_EQ(sc.console.model().colour(), 6);
}

// Computed the same way (tests/support/lottery_model.py): the requester takes the
// shuffle's first slot, 8, seat 18; the other four draw 48, 32, 37 and 7 with 18 taken.
TEST_F(GeneralLotteryTest, FrontRequestersKeepTheirSeatsAndAreNotDrawnFor) {
  startWith(5, "1\r" + reveal(2));
  runGeneralLottery(sc.console, state);
  EXPECT_EQ(seatsOf(state, 5), (std::vector<float>{48, 18, 32, 37, 7}));
}

// The general draw written out plainly: for each student in attendance order who is no
// front requester, has no seat given by the rules and is no vacant number, reseed with
// runCounter + 1 and draw until a seat 0..55 comes that no layout entry, counted front
// seat or student's seat (as it is at that moment) equals.
void scanDraw(ProgramState& state, const LotteryRules& rules) {
  const auto taken = [&state](float r) {
    for (int j = 0; j < kSeatCount; ++j) {
      if (state.layoutMap[j] == r) return true;
    }
    for (int j = 1; j <= state.frontCount; ++j) {
      if (state.frontSeat[j] == r) return true;
    }
    for (int j = 1; j <= state.studentCount; ++j) {
      if (state.seatOf[j] == r) return true;
    }
    return false;
  };
  for (int k = 1; k <= state.studentCount; ++k) {
    bool front = false;
    for (int j = 1; j <= state.frontCount; ++j) front = front || state.frontStudent[j] == k;
    if (front || rules.givenSeat[k] >= 0 || state.vacant[k]) continue;
    float r;
    do {
      reseed(state.generator, state.runCounter + 1);
      r = std::floor(nextRandom(state.generator) * 60);
    } while (r > kLastSeat || taken(r));
    state.seatOf[k] = r;
  }
}

// Random rooms mixing everything a draw passes over or must not give: closed seats,
// front requesters, vacant numbers, seats given by rules, students sharing a seat or
// holding none (-1, 56, 2.5) before the draw. The seats and the generator's state after
// the draw are the plain draw's.
TEST(GeneralLotteryDraw, DrawsAsThePlainScanOverMixedRooms) {
  std::mt19937 random(2626);
  ScriptedConsole sc;
  int drawn = 0;
  for (int round = 0; round < 300; ++round) {
    ProgramState state;
    state.layoutMap.fill(-1);
    const int students = 1 + static_cast<int>(random() % 40);
    state.studentCount = static_cast<float>(students);
    for (int s = 0; s < kSeatCount; ++s) {
      if (random() % 6 == 0) state.layoutMap[s] = static_cast<float>(s);
    }
    LotteryRules rules;
    if (round % 3 == 0) {
      state.frontCount = static_cast<float>(1 + random() % 3);
      for (int j = 1; j <= 3; ++j) {
        state.frontStudent[j] = static_cast<float>(1 + random() % students);
        state.frontSeat[j] = static_cast<float>(random() % kSeatCount);
      }
    }
    if (round % 4 == 1) {
      for (int k = 1; k <= students; ++k) state.vacant[k] = random() % 6 == 0;
    }
    if (round % 5 == 2) {
      for (int k = 1; k <= students; ++k) {
        if (random() % 6 == 0) rules.givenSeat[k] = static_cast<float>(random() % kSeatCount);
      }
    }
    const float before[] = {-1, 0, 56, 2.5f, 7};
    for (int k = 1; k < kArraySize; ++k) {
      state.seatOf[k] = round % 2 == 0 ? 0 : before[random() % 5];
    }
    // Enough seats left for everybody, or neither draw would end.
    int closed = 0;
    for (int s = 0; s < kSeatCount; ++s) closed += state.layoutMap[s] >= 0;
    if (closed + students + 6 > kSeatCount) continue;
    state.runCounter = static_cast<float>(random() % 32767);
    state.generator.state = random() & 0xFFFFFF;
    ProgramState plain = state;
    runGeneralLottery(sc.console, state, rules);
    scanDraw(plain, rules);
    ASSERT_EQ(state.seatOf, plain.seatOf) << "round " << round;
    ASSERT_EQ(state.generator.state, plain.generator.state) << "round " << round;
    ++drawn;
  }
  EXPECT_GT(drawn, 200);
}

TEST_F(GeneralLotteryTest, AClassThatFillsEveryOpenSeatIsSeated) {
  // 21 open seats, 3 of them taken by front requesters, 18 drawn.
  startWith(21, "3\r" + reveal(4) + reveal(9) + reveal(21), closableSeats());
  runGeneralLottery(sc.console, state);
  std::set<float> seats(state.seatOf.begin() + 1, state.seatOf.begin() + 22);
  std::set<float> fixed = {2,  3,  4,  9,  10, 11, 15, 16, 17, 18, 19,
                           22, 23, 24, 25, 26, 29, 30, 31, 32, 33};
  EXPECT_EQ(seats, fixed);
  EXPECT_EQ(state.seatOf[4], 18);
  EXPECT_EQ(state.seatOf[9], 17);
  EXPECT_EQ(state.seatOf[21], 11);
}

TEST_F(GeneralLotteryTest, EveryStudentAFrontRequester) {
  startWith(3, "3\r" + reveal(1) + reveal(2) + reveal(3));
  RandomSource before = state.generator;
  runGeneralLottery(sc.console, state);
  EXPECT_EQ(state.generator.state, before.state);  // nothing drawn
  runGeneralReveal(sc.console, state);             // no turn: no key is asked for
  EXPECT_EQ(labelCell(sc.console.model(), state.frontSeat[3]).colour, 7);
  EXPECT_EQ(sc.console.model().rowText(22), "");
  EXPECT_EQ(sc.console.model().rowText(23), "");
}

TEST_F(GeneralLotteryTest, RevealsOneByOneWithItsRefusals) {
  startWith(5, "1\r" + reveal(2));  // student 2 sits in seat 18
  runGeneralLottery(sc.console, state);
  const char* refused[] = {
      "2\r",    // a front requester
      "0\r",    // zero
      "-3\r",   // negative
      "6\r",    // above the class
      "1.5\r",  // not a whole number
      "4\rn",   // "n" at the confirmation: the same turn again
  };
  for (const char* line : refused) sc.frontEnd.type(line);
  sc.frontEnd.type(reveal(4));
  sc.frontEnd.type("4\r");  // already revealed
  sc.frontEnd.type(reveal(1));
  // The reveal then waits for the third student.
  EXPECT_THROW(runGeneralReveal(sc.console, state), ScriptEnded);
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(labelCell(model, 18).colour, 7);  // the front requester's seat back to normal
  EXPECT_EQ(labelCell(model, 37).colour, 7);  // student 4, revealed first
  EXPECT_EQ(labelCell(model, 48).colour, 4);  // student 1, revealed last
  EXPECT_EQ(state.seatLabel[37], "S4");
  EXPECT_EQ(state.seatLabel[48], "S1");
  EXPECT_EQ(state.revealOrder[1], 4);
  EXPECT_EQ(state.revealOrder[2], 1);
  EXPECT_EQ(state.previousSeat, 48);
}

TEST_F(GeneralLotteryTest, TheLastTurnPutsTheLastSeatBackToNormal) {
  startWith(3, "\r");
  runGeneralLottery(sc.console, state);
  sc.frontEnd.type(reveal(2) + reveal(3) + reveal(1));
  runGeneralReveal(sc.console, state);
  const ScreenModel& model = sc.console.model();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(labelCell(model, state.seatOf[k]).colour, 7) << k;
    EXPECT_EQ(state.seatLabel[int(state.seatOf[k])], "S" + std::to_string(k));
  }
  EXPECT_EQ(state.previousSeat, state.seatOf[1]);
  EXPECT_EQ(model.rowText(22), "");
  EXPECT_EQ(model.rowText(23), "");
}

TEST_F(GeneralLotteryTest, FirstRevealWithoutFrontRequestersReprintsNothing) {
  startWith(3, "\r");
  runGeneralLottery(sc.console, state);
  sc.frontEnd.type(reveal(1));
  EXPECT_THROW(runGeneralReveal(sc.console, state), ScriptEnded);
  EXPECT_EQ(labelCell(sc.console.model(), 48).colour, 4);
  EXPECT_EQ(sc.console.model().cell(6, 8).colour, 7);
}

TEST_F(GeneralLotteryTest, RevealAllShowsEverybodyInTheNormalColour) {
  startWith(5, "1\r" + reveal(2));
  runGeneralLottery(sc.console, state);
  sc.frontEnd.type(reveal(3) + "999\r");
  runGeneralReveal(sc.console, state);
  const ScreenModel& model = sc.console.model();
  for (int k = 1; k <= 5; ++k) {
    const TextCell& cell = labelCell(model, state.seatOf[k]);
    EXPECT_EQ(cell.byte, 'S') << k;
    EXPECT_EQ(cell.colour, 7) << k;
  }
  EXPECT_EQ(model.rowText(22), "");
  EXPECT_EQ(model.rowText(23), "");
  // The labels of students not revealed one by one are left to the report.
  EXPECT_EQ(state.seatLabel[48], "  ＊  ");
  EXPECT_EQ(state.seatLabel[32], "S3");
}

}  // namespace
}  // namespace mixdesk
