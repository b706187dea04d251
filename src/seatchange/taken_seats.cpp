#include "seatchange/taken_seats.h"

namespace mixdesk {

TakenSeats::TakenSeats(const ProgramState& state) {
  for (int j = 0; j < kSeatCount; ++j) add(state.layoutMap[j]);
  // Entries 1..count, as a count j = 1, 2, ... up to the count takes them.
  for (int j = 1; j < kArraySize && static_cast<float>(j) <= state.frontCount; ++j) {
    add(state.frontSeat[j]);
  }
  for (int j = 1; j < kArraySize && static_cast<float>(j) <= state.studentCount; ++j) {
    add(state.seatOf[j]);
  }
}

void TakenSeats::add(float seat) {
  const int index = seatIndex(seat);
  if (index < 0) return;
  ++holders_[index];
  mask_ |= std::uint64_t{1} << index;
}

void TakenSeats::move(float from, float to) {
  release(from);
  add(to);
}

}  // namespace mixdesk
