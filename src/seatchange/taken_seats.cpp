/*
 * Fills a counted set of seats from one state, then updates it move by move without reading the
 * state again.
 */
#include "seatchange/taken_seats.h"

namespace mixdesk {

TakenSeats::TakenSeats(const ProgramState& state) {
  for (int j = 0; j < kSeatCount; ++j) add(state.layoutMap[j]);
  // Entries 1..count, as a count j = 1, 2, ... up to the count takes them.
  for (int j = 1; j < kArraySize && static_cast<float>(j) <= state.frontCount; ++j) {
    add(state.frontSeat[j]);
  }
  studentSeat_.fill(-1);
  for (int j = 1; j < kArraySize && static_cast<float>(j) <= state.studentCount; ++j) {
    const int index = seatIndex(state.seatOf[j]);
    if (index < 0) continue;
    take(index);
    studentSeat_[j] = static_cast<std::int8_t>(index);
  }
}

void TakenSeats::add(float seat) {
  if (const int index = seatIndex(seat); index >= 0) take(index);
}

// Leaves studentSeat_ unchanged, so a later moveStudent for the same student would release their
// old seat instead of `to`.
void TakenSeats::move(float from, float to) {
  release(from);
  add(to);
}

}  // namespace mixdesk
