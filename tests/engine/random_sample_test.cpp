// The sample's generator, bounded draw and choice of hits, pinned to the
// published SplitMix64 outputs and to golden draws, so that a sample drawn
// today is the sample drawn on any machine later.
#include "velmora/random_sample.h"

#include <gtest/gtest.h>

#include <array>

namespace velmora {
namespace {

std::vector<std::size_t> drawnNumbers(std::size_t population, std::size_t count, uint64_t seed) {
  const std::vector<bool> taken = drawHits(population, count, seed);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    if (taken[i]) {
      out.push_back(i);
    }
  }
  return out;
}

TEST(SplitMix64Test, GivesThePublishedOutputs) {
  // Rosetta Code, "Pseudo-random numbers/Splitmix64", seed 1234567.
  SplitMix64 rosetta(1234567);
  for (const uint64_t expected :
       {6457827717110365317ULL, 3203168211198807973ULL, 9817491932198370423ULL,
        4593380528125082431ULL, 16408922859458223821ULL}) {
    EXPECT_EQ(expected, rosetta.next());
  }
  // Apache Commons RNG's SplitMix64Test, reference code seed 0x1a2b3c4d5e6f7531.
  SplitMix64 commons(0x1a2b3c4d5e6f7531ULL);
  for (const uint64_t expected : {0x4141302768c9e9d0ULL, 0x64df48c4eab51b1aULL,
                                  0x4e723b53dbd901b3ULL, 0xead8394409dd6454ULL}) {
    EXPECT_EQ(expected, commons.next());
  }
}

TEST(UniformBelowTest, RejectsTheOutputsThatWouldBiasTheDraw) {
  // For 2^63 + 1, every output below 2^64 mod bound = 2^63 - 1 is drawn
  // again: the value is the first accepted output mod bound.
  const uint64_t bound = (uint64_t{1} << 63) + 1;
  for (const uint64_t seed : {0ULL, 1ULL, 1234567ULL, 0xFFFFFFFFFFFFFFFFULL}) {
    SplitMix64 drawn(seed);
    SplitMix64 raw(seed);
    uint64_t value = raw.next();
    while (value < bound - 2) {
      value = raw.next();
    }
    EXPECT_EQ(value % bound, uniformBelow(drawn, bound)) << seed;
    EXPECT_EQ(raw.next(), drawn.next()) << "both consumed the same outputs";
  }
  SplitMix64 one(7);
  EXPECT_EQ(0u, uniformBelow(one, 1));
}

TEST(DrawHitsTest, DrawsTheGoldenHitsForAFixedSeed) {
  EXPECT_EQ((std::vector<std::size_t>{9, 11, 14, 16, 17}), drawnNumbers(20, 5, 1234));
  EXPECT_EQ((std::vector<std::size_t>{1}), drawnNumbers(3, 1, 0));
  EXPECT_EQ(1000u, drawnNumbers(3835140, 1000, 42).size());
  EXPECT_EQ((std::vector<std::size_t>{0, 1, 2}), drawnNumbers(3, 7, 9)) << "all when count >= n";
  EXPECT_TRUE(drawnNumbers(0, 5, 9).empty());
}

TEST(DrawHitsTest, GivesEveryHitTheSameChance) {
  // One of four hits over 4,000 seeds: each near 1,000 (4 standard
  // deviations is about 110).
  std::array<int, 4> counts{};
  for (uint64_t seed = 0; seed < 4000; ++seed) {
    ++counts[drawnNumbers(4, 1, seed).front()];
  }
  for (const int count : counts) {
    EXPECT_NEAR(1000, count, 110);
  }
}

TEST(SampleRecordsTest, KeepsTheRecordsOrderAndDrawsByHitNumber) {
  // Records in an order other than the hits' (as a sort leaves them).
  TArrResultStr rows;
  for (int hit = 19; hit >= 0; --hit) {
    rows.push_back({.Left = "l",
                    .Center = std::to_string(hit),
                    .Right = "r",
                    .FileName = "f",
                    .HitIndex = hit});
  }
  const DisplayRecords sample = sampleRecords(DisplayRecords(rows), 5, 1234);
  std::vector<int32_t> hits;
  for (const RecordView record : sample) {
    hits.push_back(record.HitIndex);
  }
  EXPECT_EQ((std::vector<int32_t>{17, 16, 14, 11, 9}), hits);
}

TEST(SampleSizeTest, ReadsLinesOrAPercentage) {
  struct Case {
    const char* text;
    std::size_t population;
    std::optional<std::size_t> lines;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"500", 3835140, 500},
           {" 12 ", 5, 12},
           {"10%", 3835140, 383514},
           {"2.5%", 1000, 25},
           {"0.01%", 10, 1},  // at least one line
           {"100%", 7, 7},
           {"0", 10, std::nullopt},
           {"0%", 10, std::nullopt},
           {"101%", 10, std::nullopt},
           {"1.5", 10, std::nullopt},  // a point only in a percentage
           {"-3", 10, std::nullopt},
           {"", 10, std::nullopt},
           {"ten", 10, std::nullopt},
       }) {
    EXPECT_EQ(c.lines, sampleSizeOf(c.text, c.population)) << c.text;
  }
}

}  // namespace
}  // namespace velmora
