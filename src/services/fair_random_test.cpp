// Known answers: SplitMix64's first outputs from seed 0 (recomputed in Python from the
// published algorithm: 0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4, 0x06c45d188009454f).
#include "services/fair_random.h"

#include <gtest/gtest.h>

#include <array>

namespace mixdesk {
namespace {

// The first outputs of SplitMix64 from seed 0, as its authors' reference code gives them:
// the generator is the published one, so anyone can recompute a draw.
TEST(FairRandom, GivesTheReferenceSequence) {
  FairRandom random(0);
  EXPECT_EQ(random.next(), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4ULL);
  EXPECT_EQ(random.next(), 0x06c45d188009454fULL);
}

// Every value below a bound comes out, and about equally often; 1 gives only 0.
TEST(FairRandom, BelowIsUniform) {
  FairRandom random(12345);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(random.below(1), 0u);
  std::array<int, 7> counts{};
  for (int i = 0; i < 70000; ++i) ++counts[random.below(7)];
  for (int count : counts) {
    EXPECT_GT(count, 9500);
    EXPECT_LT(count, 10500);
  }
}

// A seed changes with every byte and every field boundary of the inputs.
TEST(FairRandom, SeedsDependOnEveryInput) {
  const std::uint64_t base = SeedMaker().add("ab").add("c").seed();
  EXPECT_EQ(base, SeedMaker().add("ab").add("c").seed());
  EXPECT_NE(base, SeedMaker().add("a").add("bc").seed());
  EXPECT_NE(base, SeedMaker().add("ab").add("d").seed());
  EXPECT_NE(SeedMaker().add(1).seed(), SeedMaker().add(2).seed());
  char text[17];
  EXPECT_EQ(seedText(0x0123456789abcdefULL, text), "0123456789abcdef");
}

}  // namespace
}  // namespace mixdesk
