// The random number source of the seat change: a 24-bit linear congruential generator
// reseeded from the run counter before every draw, so every draw is reproducible.
#pragma once

#include <cstdint>
#include <cstring>

namespace mixdesk {

// Multiplier, increment and modulus of the recurrence state' = state * a + c mod 2^24.
constexpr std::uint32_t kRandomMultiplier = 16598013;  // 0xFD43FD
constexpr std::uint32_t kRandomIncrement = 12820163;   // 0xC39EC3
constexpr std::uint32_t kRandomModulus = 1u << 24;
constexpr std::uint32_t kRandomStartState = 0x050000;
// The bits a reseed keeps.
constexpr std::uint32_t kRandomLowByteMask = 0xFF;

struct RandomSource {
  std::uint32_t state = kRandomStartState;
};

// Both are inline: a whole draw calls each about 70 times, a redraw under rules as often.

// Sets bits 8..23 of the state from the upper bytes of x widened to double; bits 0..7 stay.
inline void reseed(RandomSource& source, float x) {
  // The bytes of x widened to double, in little-endian order whatever the host's order.
  const double widened = x;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &widened, sizeof bits);
  const std::uint32_t w1 = (bits >> 32) & 0xFFFF;  // bytes 4 and 5
  const std::uint32_t w2 = (bits >> 48) & 0xFFFF;  // bytes 6 and 7
  source.state = (source.state & kRandomLowByteMask) | ((w1 ^ w2) << 8);
}

// Advances the state one step and returns it scaled to [0, 1).
inline float nextRandom(RandomSource& source) {
  const std::uint64_t next =
      static_cast<std::uint64_t>(source.state) * kRandomMultiplier + kRandomIncrement;
  source.state = static_cast<std::uint32_t>(next % kRandomModulus);
  // Exact: the state has at most 24 significant bits.
  return static_cast<float>(source.state) / static_cast<float>(kRandomModulus);
}

}  // namespace mixdesk
