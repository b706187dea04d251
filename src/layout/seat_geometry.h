// The classroom's grid as numbers, for every part of the program that counts seats
// without drawing them (the rules, the journal, the chart): 7 columns by 8 rows, seat
// 0 at the front left, the desk in front of row 0, and the seats that can never be
// closed. It holds no console and no state.
#pragma once

namespace mixdesk {

constexpr int kSeatColumns = 7;  // seat columns 0..6, left to right on the screen
constexpr int kSeatRows = 8;     // seat rows 0..7, from the desk to the back
constexpr int kSeatCount = kSeatColumns * kSeatRows;  // seat indexes 0..55
constexpr float kLastSeat = kSeatCount - 1;           // the highest seat index

// The fixed seats as ranges of seat indexes, first and last included.
struct SeatRange {
  float first;
  float last;
};
inline constexpr SeatRange kFixedSeatRanges[] = {{2, 4}, {9, 11}, {15, 19}, {22, 26}, {29, 33}};

}  // namespace mixdesk
