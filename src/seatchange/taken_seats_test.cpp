// Known answers: the taken seats are compared with a plain scan of every entry written in
// this test (the model), not with stored answers.
#include "seatchange/taken_seats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "services/number_form.h"

namespace mixdesk {
namespace {

// The seats as a scan of every entry answers, comparing the numbers as they are.
bool scannedTaken(const ProgramState& state, float r) {
  for (int j = 0; j < kSeatCount; ++j) {
    if (state.layoutMap[j] == r) return true;
  }
  for (float j = 1; j <= state.frontCount; ++j) {
    if (state.frontSeat[toWhole(j)] == r) return true;
  }
  for (float j = 1; j <= state.studentCount; ++j) {
    if (state.seatOf[toWhole(j)] == r) return true;
  }
  return false;
}

ProgramState openRoom(float students) {
  ProgramState state;
  state.layoutMap.fill(-1);
  state.frontSeat.fill(-1);
  state.seatOf.fill(-1);
  state.studentCount = students;
  return state;
}

// The numbers that name a seat and those that name none, wherever they stand.
TEST(TakenSeatsTest, OnlyWholeSeatNumbersTakeASeat) {
  struct Case {
    float value;
    int seat;  // the seat taken, -1 for none
  };
  const Case cases[] = {
      {0, 0},    {-0.0f, 0}, {55, 55},       {17, 17},   {56, -1},  {63, -1},      {-1, -1},
      {3.5, -1}, {NAN, -1},  {INFINITY, -1}, {1e9f, -1}, {-64, -1}, {54.999f, -1},
  };
  for (const Case& c : cases) {
    for (int place = 0; place < 3; ++place) {
      ProgramState state = openRoom(3);
      state.frontCount = 2;
      if (place == 0) state.layoutMap[20] = c.value;
      if (place == 1) state.frontSeat[2] = c.value;
      if (place == 2) state.seatOf[3] = c.value;
      const TakenSeats taken(state);
      for (int seat = 0; seat < kSeatCount; ++seat) {
        EXPECT_EQ(taken.has(static_cast<float>(seat)), seat == c.seat)
            << "value " << c.value << " in place " << place << ", seat " << seat;
      }
    }
  }
}

// Entries past the counts do not take their seats; a count that is no whole number
// takes the entries up to its whole part, as the scan does.
TEST(TakenSeatsTest, OnlyTheCountedFrontSeatsAndStudentsTakeSeats) {
  ProgramState state = openRoom(2.5f);
  state.frontCount = 1;
  state.frontSeat[1] = 4;
  state.frontSeat[2] = 5;
  state.seatOf[2] = 6;
  state.seatOf[3] = 7;
  state.layoutMap[56] = 8;  // past the layout's 56 entries
  const TakenSeats taken(state);
  EXPECT_TRUE(taken.has(4));
  EXPECT_FALSE(taken.has(5));
  EXPECT_TRUE(taken.has(6));
  EXPECT_FALSE(taken.has(7));
  EXPECT_FALSE(taken.has(8));
}

// A seat named twice stays taken when one of them moves off it, and is free once both
// have; moving from a seat nobody named frees nothing.
TEST(TakenSeatsTest, ASeatIsFreeOnlyWhenNobodyNamesItAnyMore) {
  ProgramState state = openRoom(2);
  state.layoutMap[9] = 9;
  state.seatOf[1] = 9;
  state.seatOf[2] = 10;
  TakenSeats taken(state);
  taken.move(9, 30);
  EXPECT_TRUE(taken.has(9));
  EXPECT_TRUE(taken.has(30));
  taken.move(10, 11);
  EXPECT_FALSE(taken.has(10));
  taken.move(12, 13);  // nobody held 12
  EXPECT_TRUE(taken.has(13));
  EXPECT_TRUE(taken.has(11));
  taken.move(-1, 14);
  EXPECT_TRUE(taken.has(14));
}

// Random states and moves, as a draw makes them (to seat numbers and to seat indexes),
// answer as the scan of the state does.
TEST(TakenSeatsTest, AnswersAsTheScanOverRandomDraws) {
  std::mt19937 random(26);
  std::uniform_int_distribution<int> seatOrNone(-2, 60);
  for (int round = 0; round < 200; ++round) {
    ProgramState state = openRoom(static_cast<float>(random() % 61));
    for (int j = 0; j < kSeatCount; ++j) {
      if (random() % 4 == 0) state.layoutMap[j] = static_cast<float>(j);
    }
    state.frontCount = static_cast<float>(random() % 16);
    for (int j = 1; j <= 15; ++j) state.frontSeat[j] = static_cast<float>(seatOrNone(random));
    for (int j = 1; j <= 60; ++j) state.seatOf[j] = static_cast<float>(seatOrNone(random));
    TakenSeats taken(state);
    for (int step = 0; step < 40 && state.studentCount > 0; ++step) {
      const int k = 1 + static_cast<int>(random() % static_cast<unsigned>(state.studentCount));
      const float to = static_cast<float>(seatOrNone(random));
      if (to >= 0 && to <= kLastSeat && step % 2 == 0) {
        taken.moveToSeat(state.seatOf[k], static_cast<int>(to));
      } else {
        taken.move(state.seatOf[k], to);
      }
      state.seatOf[k] = to;
      for (int seat = 0; seat < kSeatCount; ++seat) {
        ASSERT_EQ(taken.has(static_cast<float>(seat)),
                  scannedTaken(state, static_cast<float>(seat)))
            << "round " << round << ", step " << step << ", seat " << seat;
      }
    }
  }
}

// Students moved by their numbers, as a whole draw moves them (each to a free seat, some
// twice, several of them first sharing a seat or holding none), answer as the scan does.
TEST(TakenSeatsTest, StudentsMovedByNumberAnswerAsTheScan) {
  std::mt19937 random(2604);
  std::uniform_int_distribution<int> seatOrNone(-2, 60);
  for (int round = 0; round < 200; ++round) {
    ProgramState state = openRoom(static_cast<float>(1 + random() % 60));
    for (int j = 0; j < kSeatCount; ++j) {
      if (random() % 5 == 0) state.layoutMap[j] = static_cast<float>(j);
    }
    state.frontCount = static_cast<float>(random() % 4);
    for (int j = 1; j <= 3; ++j) state.frontSeat[j] = static_cast<float>(seatOrNone(random));
    // Students on one shared seat, on seats out of range, and anywhere.
    for (int j = 1; j <= 60; ++j) {
      state.seatOf[j] = static_cast<float>(j % 3 == 0 ? 0 : seatOrNone(random));
    }
    TakenSeats taken(state);
    const int students = static_cast<int>(state.studentCount);
    for (int step = 0; step < students + 10; ++step) {
      const int k = step < students ? step + 1 : 1 + static_cast<int>(random() % students);
      std::vector<int> free;
      for (int seat = 0; seat < kSeatCount; ++seat) {
        if (!scannedTaken(state, static_cast<float>(seat))) free.push_back(seat);
      }
      if (free.empty()) break;
      const int to = free[random() % free.size()];
      taken.moveStudent(k, to);
      state.seatOf[k] = static_cast<float>(to);
      for (int seat = 0; seat < kSeatCount; ++seat) {
        ASSERT_EQ(taken.has(static_cast<float>(seat)),
                  scannedTaken(state, static_cast<float>(seat)))
            << "round " << round << ", step " << step << ", student " << k << ", seat " << seat;
      }
    }
  }
}

}  // namespace
}  // namespace mixdesk
