#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "velmora/grouping.h"

namespace velmora {
namespace {

// The texts are chosen so that entries tie under case folding, that texts are
// prefixes of one another, that blanks lead or trail, and that bytes fall
// below and above "#"; the hit numbers are prefixes of one another (1, 10,
// 100) and repeat.
TEST(groupKeyedHits, GivesTheLinesAndOrderOfTheLiteralListOnRandomEntries) {
  const std::vector<std::string> pool = {
      "a",  "A", "aa", "aA",  "Aa",       "AA",       "ab", "aB",   "b", "B", "",   " a", "a ", "!",
      "!a", "=", "z_", "a_b", "\xc3\xa4", "\xc3\x84", "\t", "a\tb", "~", "1", "10", "0",  "aaa"};
  std::mt19937 random(20261221);
  for (int round = 0; round < 400; ++round) {
    const bool foldCase = round % 2 == 0;
    const std::size_t textCount = 1 + random() % pool.size();
    const uint32_t hitCount = 1 + random() % 130;
    const std::size_t entryCount = random() % 300;
    KeyedHitList keyed;
    TStringList literal;
    for (std::size_t k = 0; k < entryCount; ++k) {
      keyed.add(pool[random() % textCount], static_cast<uint32_t>(random() % hitCount));
      literal.add(keyed.entryText(k));
    }
    TStringList expected;
    TDisplay::GroupPatterns(literal, expected, foldCase);
    TStringList lines;
    groupKeyedHits(keyed, lines, foldCase);
    ASSERT_EQ(lines.entries, expected.entries) << "round " << round;
    for (std::size_t k = 0; k < entryCount; ++k) {
      ASSERT_EQ(keyed.entryText(k), literal[k]) << "round " << round << ", entry " << k;
    }
  }
}

TEST(groupKeyedHits, EmptyListGivesNoLines) {
  KeyedHitList keyed;
  TStringList lines;
  groupKeyedHits(keyed, lines, true);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace velmora
