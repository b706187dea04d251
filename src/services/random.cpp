#include "services/random.h"

#include <cstring>

namespace mixdesk {

namespace {

constexpr std::uint32_t kLowByteMask = 0xFF;

}  // namespace

void reseed(RandomSource& source, float x) {
  // The bytes of x widened to double, in little-endian order whatever the host's order.
  const double widened = x;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &widened, sizeof bits);
  const std::uint32_t w1 = (bits >> 32) & 0xFFFF;  // bytes 4 and 5
  const std::uint32_t w2 = (bits >> 48) & 0xFFFF;  // bytes 6 and 7
  source.state = (source.state & kLowByteMask) | ((w1 ^ w2) << 8);
}

float nextRandom(RandomSource& source) {
  const std::uint64_t next =
      static_cast<std::uint64_t>(source.state) * kRandomMultiplier + kRandomIncrement;
  source.state = static_cast<std::uint32_t>(next % kRandomModulus);
  // Exact: the state has at most 24 significant bits.
  return static_cast<float>(source.state) / static_cast<float>(kRandomModulus);
}

}  // namespace mixdesk
