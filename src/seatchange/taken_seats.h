// The seats a draw may not give, as a set that answers at once: the closed ones (any
// layout entry names them), the front requesters' and every seat a student holds.
// Several entries may name one seat; the set counts them, so that a student moving off
// a seat frees it only when nobody else names it.
#pragma once

#include <array>
#include <cstdint>

#include "flow/program_state.h"
#include "layout/seat_grid.h"

namespace mixdesk {

class TakenSeats {
 public:
  // The seats taken in the state as it is now: layoutMap, frontSeat of the front
  // requesters 1..frontCount and seatOf of the students 1..studentCount.
  explicit TakenSeats(const ProgramState& state);

  // True when a layout entry, a front seat or a student's seat equals `seat`, as the
  // numbers compare; only the seats 0..55 are ever taken.
  bool has(float seat) const {
    const int index = seatIndex(seat);
    return index >= 0 && (mask_ >> index & 1u) != 0;
  }
  // The same for a seat index 0..55, as a draw gives it.
  bool hasSeat(int seat) const { return (mask_ >> seat & 1u) != 0; }
  // One student's seat goes from `from` to `to`.
  void move(float from, float to);
  // The same to a seat index 0..55, as a draw gives it.
  void moveToSeat(float from, int seat) {
    release(from);
    take(seat);
  }
  // Student k (1..studentCount, counted when the set was made) moves to a seat index
  // 0..55, from the seat they hold in the set: the one they had when it was made, or the
  // one of their last moveStudent. A whole draw moves each student this way, without
  // converting their number again. A student's moves must all come this way.
  void moveStudent(int k, int seat) {
    if (const int from = studentSeat_[k]; from >= 0 && --holders_[from] == 0) {
      mask_ &= ~(std::uint64_t{1} << from);
    }
    studentSeat_[k] = static_cast<std::int8_t>(seat);
    take(seat);
  }

 private:
  // The seat a number names (-0 is seat 0), or -1 for a number that names none.
  static int seatIndex(float seat) {
    if (!(seat >= 0 && seat <= kLastSeat)) return -1;
    const int index = static_cast<int>(seat);
    return static_cast<float>(index) == seat ? index : -1;
  }
  void add(float seat);
  void take(int seat) {
    ++holders_[seat];
    mask_ |= std::uint64_t{1} << seat;
  }
  void release(float seat) {
    if (const int index = seatIndex(seat); index >= 0 && holders_[index] > 0) {
      if (--holders_[index] == 0) mask_ &= ~(std::uint64_t{1} << index);
    }
  }

  std::array<std::uint8_t, kSeatCount> holders_{};   // how many entries name each seat
  std::uint64_t mask_ = 0;                           // bit s: seat s is taken
  std::array<std::int8_t, kArraySize> studentSeat_;  // student k's seat index, -1: none
  static_assert(kSeatCount <= 64);
};

}  // namespace mixdesk
