// A reproducible random sample of a result: the same seed on the same
// result draws the same hits on every machine and at every thread count,
// because the generator, the bounded draw and the choice of hits are all
// written out here (no std::uniform_int_distribution, no std::shuffle,
// whose results the standard leaves to each library).
//
// - SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number
//   generators", OOPSLA 2014; Vigna's splitmix64.c): the state grows by
//   0x9E3779B97F4A7C15 each step and is mixed by two xor-shift-multiplies.
// - uniformBelow(bound): an unbiased integer in [0, bound) by rejection:
//   outputs below 2^64 mod bound are drawn again, the rest taken mod bound.
// - drawHits: Floyd's algorithm (Bentley and Floyd, "A sample of
//   brilliance", CACM 30(9), 1987): for j = n - k ... n - 1, t =
//   uniformBelow(j + 1); take t, or j when t is taken already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "velmora/display_records.h"

namespace velmora {

// A sample of a result: count lines drawn with seed.
struct SampleChoice {
  std::size_t count = 0;
  uint64_t seed = 0;
  bool operator==(const SampleChoice&) const = default;
};

class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : m_state(seed) {}
  uint64_t next();

 private:
  uint64_t m_state;
};

// REQUIRES: bound > 0.
uint64_t uniformBelow(SplitMix64& generator, uint64_t bound);

// Which of the hit numbers [0, population) a sample of count takes (all of
// them when count >= population), one flag per hit number.
std::vector<bool> drawHits(std::size_t population, std::size_t count, uint64_t seed);

// The records of a sample of count lines: the hits drawn among the records'
// hit numbers (HitIndex, 0 .. size - 1, the order the search found them
// in, whatever the sort), kept in the order of records.
DisplayRecords sampleRecords(const DisplayRecords& records, std::size_t count, uint64_t seed);

// The number of lines a sample size typed by the user asks for: digits
// ("500") or a percentage of population ("10%", "2.5%", rounded down but
// at least one line of a result that has any). None when text is neither,
// or asks for no line or more than 100%.
std::optional<std::size_t> sampleSizeOf(std::string_view text, std::size_t population);

// A new seed for a sample the user did not give one for: from the clock
// and the process, so two samples in a row differ.
uint64_t freshSeed();

}  // namespace velmora
