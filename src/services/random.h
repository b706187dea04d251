// The random number source of the seat change: a 24-bit linear congruential generator
// reseeded from the run counter before every draw, so every draw is reproducible.
#pragma once

#include <cstdint>

namespace mixdesk {

// Multiplier, increment and modulus of the recurrence state' = state * a + c mod 2^24.
constexpr std::uint32_t kRandomMultiplier = 16598013;  // 0xFD43FD
constexpr std::uint32_t kRandomIncrement = 12820163;   // 0xC39EC3
constexpr std::uint32_t kRandomModulus = 1u << 24;
constexpr std::uint32_t kRandomStartState = 0x050000;

struct RandomSource {
  std::uint32_t state = kRandomStartState;
};

// Sets bits 8..23 of the state from the upper bytes of x widened to double; bits 0..7 stay.
void reseed(RandomSource& source, float x);

// Advances the state one step and returns it scaled to [0, 1).
float nextRandom(RandomSource& source);

}  // namespace mixdesk
