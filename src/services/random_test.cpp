#include "services/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "services/number_form.h"

namespace mixdesk {
namespace {

TEST(Reseed, SetsBitsEightToTwentyThreeFromUpperBytesOfDouble) {
  const std::pair<float, std::uint32_t> cases[] = {
      {1.0f, 0x3FF0},
      {2.0f, 0x4000},
      {3.0f, 0x4008},
      {12345.0f, 0x5C48},
      {32766.0f, 0xBF5F},
      // Bytes 4..7 of -1.0 are 00 00 F0 BF.
      {-1.0f, 0xBFF0},
      // 0.1f widened is 0x3FB99999A0000000: w1 = 0x9999, w2 = 0x3FB9.
      {0.1f, 0x9999 ^ 0x3FB9},
  };
  for (const auto& [x, key] : cases) {
    RandomSource source;
    source.state = 0xABCD5A;
    reseed(source, x);
    EXPECT_EQ(source.state, (key << 8) | 0x5A) << "x " << x;
  }
}

TEST(Reseed, TwiceIsLikeOnce) {
  RandomSource once;
  once.state = 0x123477;
  reseed(once, 12345.0f);
  RandomSource twice = once;
  reseed(twice, 12345.0f);
  EXPECT_EQ(twice.state, once.state);
}

struct Draw {
  std::uint32_t afterReseed;
  std::uint32_t afterNext;
  double value;
  float times11;
  float times60;
};

// The example of the generator's description: six draws from program start, each
// reseeded with 1, with the states, the values and the two scalings the lotteries use.
// Recomputed by hand (a few lines of Python) from the recurrence, state * 0xFD43FD +
// 0xC39EC3 modulo 2^24 after the reseed's bits 8..23, and equal to the description's.
TEST(NextRandom, SixDrawsReseededWithOneFromProgramStart) {
  const Draw draws[] = {
      {0x3FF000, 0xC3CEC3, 0.7648736834, 8, 45}, {0x3FF0C3, 0xAE987A, 0.6820141077, 7, 40},
      {0x3FF07A, 0x763555, 0.4617512822, 5, 27}, {0x3FF055, 0xDB61C4, 0.8569605350, 9, 51},
      {0x3FF0C4, 0xABDC77, 0.6713327765, 7, 40}, {0x3FF077, 0x7E695E, 0.4937952757, 5, 29},
  };
  RandomSource source;
  ASSERT_EQ(source.state, 0x050000u);
  for (const Draw& draw : draws) {
    reseed(source, 1.0f);
    EXPECT_EQ(source.state, draw.afterReseed);
    const float v = nextRandom(source);
    EXPECT_EQ(source.state, draw.afterNext);
    EXPECT_NEAR(v, draw.value, 1e-10);
    EXPECT_EQ(floorOf(v * 11.0f), draw.times11);
    EXPECT_EQ(floorOf(v * 60.0f), draw.times60);
  }
}

// Computed by hand from the recurrence: 2.0 is 0x4000000000000000, so the reseed puts
// 0x4000 in bits 8..23 of 0x050000's low byte 0x00: 0x400000, and 0x400000 * 0xFD43FD +
// 0xC39EC3 is 0x039EC3 modulo 2^24 (value 0x039EC3 / 2^24); the second reseed keeps the
// low byte C3, and 0x4000C3 gives 0xEE687A the same way.
TEST(NextRandom, ReseedTwoFromProgramStart) {
  RandomSource source;
  reseed(source, 2.0f);
  const float first = nextRandom(source);
  EXPECT_EQ(source.state, 0x039EC3u);
  EXPECT_NEAR(first, 0.0141412616, 1e-10);
  EXPECT_EQ(floorOf(first * 60.0f), 0.0f);
  reseed(source, 2.0f);
  const float second = nextRandom(source);
  EXPECT_EQ(source.state, 0xEE687Au);
  EXPECT_NEAR(second, 0.9312816858, 1e-10);
  EXPECT_EQ(floorOf(second * 60.0f), 55.0f);
}

TEST(NextRandom, ValueIsStateOnGridOfTwoToMinus24) {
  RandomSource source;
  for (std::uint32_t state : {0x000000u, 0xFFFFFFu, 0x800000u, 0x39EC3u}) {
    source.state = state;
    const float v = nextRandom(source);
    EXPECT_EQ(static_cast<double>(v), std::ldexp(static_cast<double>(source.state), -24));
    EXPECT_LT(v, 1.0f);
  }
}

TEST(NextRandom, SameSeedRepeatsAfter256Draws) {
  RandomSource source;
  std::set<std::uint32_t> states;
  std::uint32_t first = 0;
  for (int draw = 1; draw <= 257; ++draw) {
    reseed(source, 7.0f);
    nextRandom(source);
    if (draw == 1) first = source.state;
    if (draw <= 256) states.insert(source.state);
  }
  EXPECT_EQ(states.size(), 256u);
  EXPECT_EQ(source.state, first);
}

TEST(NextRandom, LowByteCarriesOverWhenSeedChanges) {
  // After the shuffle seeded with the counter, the general draw with counter + 1 goes
  // on from the low byte the shuffle left.
  RandomSource source;
  reseed(source, 1.0f);
  nextRandom(source);
  reseed(source, 2.0f);
  EXPECT_EQ(source.state, 0x4000C3u);
}

TEST(NextRandom, EveryCycleHitsEveryScaledValue) {
  // A loop that draws until it gets an acceptable value ends within one cycle of 256
  // draws, for every counter and every scale the seat change uses.
  const float scales[] = {11, 12, 13, 14, 15, 60};
  for (int x = 1; x <= 32767; ++x) {
    RandomSource source;
    std::uint64_t seen[6] = {};
    for (int draw = 0; draw < 256; ++draw) {
      reseed(source, static_cast<float>(x));
      const float v = nextRandom(source);
      for (int i = 0; i < 6; ++i)
        seen[i] |= std::uint64_t{1} << static_cast<int>(floorOf(v * scales[i]));
    }
    for (int i = 0; i < 6; ++i) {
      const auto n = static_cast<int>(scales[i]);
      ASSERT_EQ(seen[i], (std::uint64_t{1} << n) - 1) << "x " << x << " n " << n;
    }
  }
}

}  // namespace
}  // namespace mixdesk
