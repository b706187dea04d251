#include "services/fair_random.h"

namespace mixdesk {
namespace {

constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

std::uint64_t FairRandom::next() {
  state_ += kGoldenGamma;
  return mix(state_);
}

std::uint64_t FairRandom::below(std::uint64_t bound) {
  // Values from the top of the range that would make some results one more likely than
  // others are drawn again: 2^64 mod bound of them.
  const std::uint64_t rejected = (0 - bound) % bound;
  std::uint64_t value;
  do {
    value = next();
  } while (value < rejected);
  return value % bound;
}

SeedMaker& SeedMaker::add(std::string_view bytes) {
  // The length first, so that two fields never run into each other.
  add(static_cast<std::uint64_t>(bytes.size()));
  for (unsigned char byte : bytes) hash_ = (hash_ ^ byte) * kFnvPrime;
  return *this;
}

SeedMaker& SeedMaker::add(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) hash_ = (hash_ ^ ((value >> (8 * i)) & 0xFF)) * kFnvPrime;
  return *this;
}

std::uint64_t SeedMaker::seed() const {
  return mix(hash_);
}

std::string_view seedText(std::uint64_t seed, char (&buffer)[17]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 15; i >= 0; --i, seed >>= 4) buffer[i] = kDigits[seed & 0xF];
  buffer[16] = '\0';
  return {buffer, 16};
}

}  // namespace mixdesk
