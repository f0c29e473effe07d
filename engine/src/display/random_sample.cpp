/*
 * Draws a repeatable random sample of display records and reads the sample size from text.
 * sampleRecords has drawHits mark the chosen hit numbers and keeps the records whose hit is
 * marked. The same population, count and seed give the same sample; freshSeed supplies a varying
 * one.
 */
#include "velmora/random_sample.h"

#include <unistd.h>
#include <chrono>

#include "velmora/text.h"

namespace velmora {

uint64_t SplitMix64::next() {
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Values below the threshold are redrawn, so the accepted ones divide evenly among the remainders.
// For bound 6 the threshold is 4 and 0 to 3 are redrawn. The bound must not be zero.
uint64_t uniformBelow(SplitMix64& generator, uint64_t bound) {
  // 2^64 mod bound, computed in 64 bits as (2^64 - bound) mod bound.
  const uint64_t threshold = (0 - bound) % bound;
  for (;;) {
    const uint64_t value = generator.next();
    if (value >= threshold) {
      return value % bound;
    }
  }
}

std::vector<bool> drawHits(std::size_t population, std::size_t count, uint64_t seed) {
  if (count >= population) {
    return std::vector<bool>(population, true);
  }
  std::vector<bool> taken(population, false);
  SplitMix64 generator(seed);
  // Each round takes exactly one new index: j exceeds every index taken before, so it is free when
  // t is not. With population 5 and count 2, j runs over 3 and 4.
  for (std::size_t j = population - count; j < population; ++j) {
    const auto t = static_cast<std::size_t>(uniformBelow(generator, uint64_t{j} + 1));
    if (taken[t]) {
      taken[j] = true;
    } else {
      taken[t] = true;
    }
  }
  return taken;
}

DisplayRecords sampleRecords(const DisplayRecords& records, std::size_t count, uint64_t seed) {
  const std::vector<bool> taken = drawHits(records.size(), count, seed);
  return records.keptWhere([&taken](int32_t hit) {
    return hit >= 0 && static_cast<std::size_t>(hit) < taken.size() &&
           taken[static_cast<std::size_t>(hit)];
  });
}

std::optional<std::size_t> sampleSizeOf(std::string_view text, std::size_t population) {
  text = trimView(text);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) {
    text = trimView(text.substr(0, text.size() - 1));
  }
  // Eighteen digits stay below 10^18, so whole, fraction and scale cannot overflow.
  if (text.empty() || text.size() > 18) {
    return std::nullopt;
  }
  uint64_t whole = 0;
  uint64_t fraction = 0;
  uint64_t scale = 1;  // 10^(digits after the point)
  bool point = false;
  for (const char c : text) {
    if (c == '.' && percent && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (point) {
        fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
        scale *= 10;
      } else {
        whole = whole * 10 + static_cast<uint64_t>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (!percent) {
    return whole > 0 ? std::optional<std::size_t>(whole) : std::nullopt;
  }
  // population * share / 100, rounded down, in exact integers.
  const unsigned __int128 share = static_cast<unsigned __int128>(whole) * scale + fraction;
  if (share == 0 || share > static_cast<unsigned __int128>(100) * scale) {
    return std::nullopt;
  }
  // "2.5%" of 1000 gives share 25 and scale 10, hence 25000 / 1000 = 25 lines.
  const auto lines = static_cast<std::size_t>(static_cast<unsigned __int128>(population) * share /
                                              (static_cast<unsigned __int128>(100) * scale));
  return population == 0 ? 0 : std::max<std::size_t>(lines, 1);
}

uint64_t freshSeed() {
  const auto ticks =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // The process id keeps processes started on the same tick apart.
  SplitMix64 mix(ticks ^ (static_cast<uint64_t>(getpid()) << 32));
  return mix.next();
}

}  // namespace velmora
