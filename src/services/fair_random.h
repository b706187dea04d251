// The generator of the draws under seating rules: SplitMix64, a counter-based 64-bit
// generator (the state steps by a fixed odd constant and each output is a bijective mix of
// it), with whole numbers drawn exactly uniformly below a bound by rejection, and a seed
// made from the bytes of the draw's inputs. Every value it gives depends only on the seed
// and on how many values came before.
#pragma once

#include <cstdint>
#include <string_view>

namespace mixdesk {

class FairRandom {
 public:
  explicit FairRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A whole number in [0, bound), every one equally likely (bound >= 1).
  std::uint64_t below(std::uint64_t bound);
  std::uint64_t state() const { return state_; }

 private:
  std::uint64_t state_;
};

// Builds a seed from bytes (FNV-1a over them, then the SplitMix64 mix).
class SeedMaker {
 public:
  SeedMaker& add(std::string_view bytes);
  SeedMaker& add(std::uint64_t value);
  std::uint64_t seed() const;

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The seed as the journal writes it: 16 lower-case hex digits.
std::string_view seedText(std::uint64_t seed, char (&buffer)[17]);

}  // namespace mixdesk
