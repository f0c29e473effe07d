/*
 * Checks how results are merged and ordered: "key###payload" entries become tab-separated lines,
 * hits with the same texts become groups with a frequency and a list of hit numbers, and those
 * lists and groups are then read back and sorted. Small tables pin each rule by hand. Seeded
 * random input goes through both the engine and a literal reference grouping, and the two must
 * agree exactly. The grouping calls change their argument in place, so a test that compares two
 * runs gives each its own copy.
 */
#include "velmora/grouping.h"

#include <gtest/gtest.h>

#include "records.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "reference_display.h"
#include "yields.h"

namespace velmora {
namespace {

using testing::yieldsOftenEnough;

// Returns only the output lines. The list, which the call sorts and ends with a marker, is dropped
// here, so tests that look at it call GroupPatterns directly.
std::vector<std::string> groupPatterns(std::vector<std::string> entries, bool foldCase) {
  TStringList list;
  list.entries = std::move(entries);
  TStringList output;
  TDisplay::GroupPatterns(list, output, foldCase);
  return output.entries;
}

TEST(GroupPatterns, Examples) {
  struct Case {
    std::vector<std::string> entries;
    bool foldCase;
    std::vector<std::string> lines;
  };
  // A line holds the key, the count and the payloads, each payload followed by a comma. Payloads
  // stand in reverse of the sorted entries, and sorting is by text: "k###1", "k###10", "k###9" are
  // read in that order, each new payload goes to the front, and the result is "9,10,1,".
  const Case cases[] = {
      {{"make###0", "Make###1", "make###2"}, true, {"make\t3\t2,1,0,"}},
      {{"make###0", "Make###1", "make###2"}, false, {"Make\t1\t1,", "make\t2\t2,0,"}},
      {{"k###1", "k###9", "k###10"}, false, {"k\t3\t9,10,1,"}},
      {{"k###17"}, false, {"k\t1\t17,"}},
      {{"k###4", "k###4"}, false, {"k\t2\t4,"}},  // a payload once, counted twice
      {{"ab####5"}, false, {"ab#\t1\t5,"}},       // split at the last "###"
      // Sorted as written (the blank first), trimmed when split.
      {{"  b###2\r\n", "a###1\t"}, false, {"b\t1\t2,", "a\t1\t1,"}},
      // A leading blank sorts first but is trimmed away: one run whose payloads
      // arrive out of order, one of them twice.
      {{"k###1", " k###5", " k###1"}, false, {"k\t3\t5,1,"}},
      {{"###1", "###2"}, false, {}},  // empty keys meet the end marker
      {{"###1", "b###2"}, false, {"\t1\t1,", "b\t1\t2,"}},
      {{"plain"}, false, {"plain\t1\t,"}},  // no payload mark: all key, empty payload
  };
  // The failure message reads the first entry, so a case needs at least one.
  for (const auto& c : cases) {
    EXPECT_EQ(c.lines, groupPatterns(c.entries, c.foldCase)) << c.entries.front();
  }
}

// An empty list returns without the end marker, and the output is appended to, never cleared:
// "kept" stays first through both calls.
TEST(GroupPatterns, EmptyListChangesNothingAndEntriesEndSortedWithAMarker) {
  TStringList entries;
  TStringList output;
  output.add("kept");
  TDisplay::GroupPatterns(entries, output, true);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(std::vector<std::string>{"kept"}, output.entries);

  entries.entries = {"b###1", "a###2"};
  entries.caseSensitive = false;
  TDisplay::GroupPatterns(entries, output, false);
  // The marker is an empty entry added after the sort, since sorting would have put it first. The
  // call also leaves the list case sensitive, although it was set to false before.
  EXPECT_EQ((std::vector<std::string>{"a###2", "b###1", ""}), entries.entries);
  EXPECT_TRUE(entries.caseSensitive);
  EXPECT_EQ((std::vector<std::string>{"kept", "a\t1\t2,", "b\t1\t1,"}), output.entries);
}

// The end marker adds no yield of its own: three entries give three yields, though the list then
// holds four.
TEST(GroupPatterns, YieldsOncePerEntry) {
  TStringList entries;
  entries.entries = {"a###1", "a###2", "b###3"};
  TStringList output;
  int yields = 0;
  TDisplay::GroupPatterns(entries, output, false, [&] { ++yields; });
  EXPECT_EQ(3, yields);
}

// Entries over few keys and payloads, with case variants, blanks at the
// edges, "#" in keys and commas in payloads, so that runs are long and the
// payload list meets every rule.
std::vector<std::string> randomEntries(std::mt19937& rng, int count) {
  static const char* const kKeys[] = {"a", "A", "b", "", " a", "a#", "B c", "\xC3\xA9"};
  static const char* const kPayloads[] = {"1", "10", "2", "1", "", "1,2", "2,", "9"};
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) {
    std::string entry = kKeys[rng() % 8];
    entry += "###";
    // About one payload in three comes from the table with its empty and comma cases; the others
    // are numbers from 0 to 39, few enough to repeat within a run.
    entry += rng() % 3 == 0 ? kPayloads[rng() % 8] : std::to_string(rng() % 40);
    if (rng() % 7 == 0) {
      entry += " ";
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

TEST(GroupPatterns, AgreesWithTheLiteralGrouping) {
  // The fixed seed gives the same entries on each run, so the round named in a failure can be
  // repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    const std::vector<std::string> input = randomEntries(rng, 1 + static_cast<int>(rng() % 50));
    for (const bool fold : {false, true}) {
      TStringList fast;
      TStringList literal;
      fast.entries = literal.entries = input;
      TStringList fastOut;
      TStringList literalOut;
      TDisplay::GroupPatterns(fast, fastOut, fold);
      reference::referenceGroupPatterns(literal, literalOut, fold);
      ASSERT_EQ(literalOut.entries, fastOut.entries) << "round " << round;
      // The sorted list itself must match too, end marker included, not just the lines made from
      // it.
      ASSERT_EQ(literal.entries, fast.entries);
    }
  }
}

// The index is the number that later appears in the HitList of the hit's group.
TResultStr hit(std::string left, std::string center, std::string right, int32_t index) {
  return testing::record(std::move(left), std::move(center), std::move(right), "a.txt", index);
}

// A group stands for several hits, so its own HitIndex is -1 and their numbers are in the list,
// the highest first when the hits were numbered in order.
TResultStr group(std::string left, std::string center, std::string right, int32_t freq,
                 std::string hitList) {
  TResultStr r;
  r.Left = std::move(left);
  r.Center = std::move(center);
  r.Right = std::move(right);
  r.Freq = freq;
  r.HitList = std::move(hitList);
  r.HitIndex = -1;
  return r;
}

TEST(GroupHits, EmptyContextsGroupUnderThePlaceholder) {
  TArrResultStr hits = {hit("", "make", "AT", 0), hit("VM", "make", "AT", 1),
                        hit("", "make", "AT", 2), hit("-_-", "make", "AT", 3),
                        hit("VM", "Make", "", 4), hit("", "", "", 5)};
  GroupHits(hits, false);
  const TArrResultStr expected = {
      group("", "", "", 1, "5,"),
      group("", "make", "AT", 3, "3,2,0,"),  // "-_-" itself merges with the empty contexts
      group("VM", "Make", "", 1, "4,"),      // "-" sorts before "A"
      group("VM", "make", "AT", 1, "1,"),
  };
  EXPECT_EQ(expected, hits);
}

// Folding merges spellings but does not lower-case them: the group takes its text from one of its
// hits, here "the" from hit 1, and a lone "Make" in the test above keeps its capital.
TEST(GroupHits, CaseSeparatesGroupsOnlyWhenSensitive) {
  TArrResultStr folded = {hit("a", "The", "b", 0), hit("a", "the", "b", 1)};
  GroupHits(folded, false);
  EXPECT_EQ((TArrResultStr{group("a", "the", "b", 2, "1,0,")}), folded);

  TArrResultStr exact = {hit("a", "The", "b", 0), hit("a", "the", "b", 1)};
  GroupHits(exact, true);
  EXPECT_EQ((TArrResultStr{group("a", "The", "b", 1, "0,"), group("a", "the", "b", 1, "1,")}),
            exact);
}

TEST(GroupHits, AgreesWithTheLiteralGrouping) {
  static const char* const kTexts[] = {"", "a", "A", "a b", "b", "-_-", "B_nn", "x\ty"};
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    TArrResultStr hits;
    // The count can be 0, so empty lists are compared as well.
    const int count = static_cast<int>(rng() % 80);
    for (int i = 0; i < count; ++i) {
      hits.push_back(hit(kTexts[rng() % 8], kTexts[rng() % 8], kTexts[rng() % 8], i));
    }
    for (const bool caseSensitive : {false, true}) {
      TArrResultStr fast = hits;
      TArrResultStr literal = hits;
      GroupHits(fast, caseSensitive);
      reference::referenceGroupHits(literal, caseSensitive);
      ASSERT_EQ(literal, fast) << "round " << round;
    }
  }
}

// The fused call must match the two steps in groups, column widths and number of yields, so a
// caller can swap one for the other. One counter runs through both separate steps to give the sum.
TEST(projectAndGroupHits, SameAsProjectingThenGrouping) {
  static const char* const kTexts[] = {"",           "a_AT",         "A_AT b_NN1", "##_## ##_##",
                                       "b_NN1",      "##_## the_AT", "-_-",        "x/Y_Z",
                                       "\xC3\xA9_JJ"};
  static const char* const kModes[] = {"WORD", "POS", "BOTH"};
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    TArrResultStr hits;
    const int count = static_cast<int>(rng() % 60);
    for (int i = 0; i < count; ++i) {
      hits.push_back(hit(kTexts[rng() % 9], kTexts[rng() % 9], kTexts[rng() % 9], 0));
    }
    const std::string l = kModes[rng() % 3], c = kModes[rng() % 3], r = kModes[rng() % 3];
    const bool caseSensitive = rng() % 2 == 0;
    TArrResultStr twoSteps;
    TColumnWidths twoStepWidths;
    int twoStepYields = 0;
    ProjectHits(l, c, r, hits, twoSteps, twoStepWidths, "[_]", [&] { ++twoStepYields; });
    GroupHits(twoSteps, caseSensitive, [&] { ++twoStepYields; });
    TArrResultStr fused;
    TColumnWidths fusedWidths;
    int fusedYields = 0;
    projectAndGroupHits(l, c, r, hits, fused, fusedWidths, "[_]", caseSensitive,
                        [&] { ++fusedYields; });
    ASSERT_EQ(twoSteps, fused) << "round " << round;
    ASSERT_EQ(twoStepWidths, fusedWidths);
    ASSERT_EQ(twoStepYields, fusedYields);
  }
}

// Large enough that the entries are built, sorted and read on several
// threads: still exactly the literal grouping, yielding often enough in both
// steps.
TEST(projectAndGroupHits, LargeInputsAgreeWithTheLiteralGrouping) {
  static const char* const kTexts[] = {"",      "a_AT", "A_AT b_NN1", "##_## ##_##",
                                       "b_NN1", "c_JJ", "C_JJ",       "d_NN1 e_VVD"};
  std::mt19937 rng(17);
  TArrResultStr hits;
  for (int i = 0; i < 70000; ++i) {
    hits.push_back(hit(kTexts[rng() % 8], kTexts[rng() % 8], kTexts[rng() % 8], 0));
  }
  for (const bool caseSensitive : {false, true}) {
    TArrResultStr literal;
    TColumnWidths literalWidths;
    // The expected side uses the engine's own projection, so only the grouping is checked against
    // the reference here.
    ProjectHits("WORD", "POS", "BOTH", hits, literal, literalWidths, "[_]");
    reference::referenceGroupHits(literal, caseSensitive);
    TArrResultStr fused;
    TColumnWidths fusedWidths;
    int yields = 0;
    projectAndGroupHits("WORD", "POS", "BOTH", hits, fused, fusedWidths, "[_]", caseSensitive,
                        [&] { ++yields; });
    // Comparing inside EXPECT_TRUE keeps a failure from printing groups whose hit lists hold 70000
    // numbers between them.
    EXPECT_TRUE(literal == fused) << caseSensitive;
    EXPECT_EQ(literalWidths, fusedWidths);
    // Each hit counts twice, once for the projection and once for the grouping. Unlike the small
    // inputs, the exact number of yields is not fixed.
    EXPECT_TRUE(yieldsOftenEnough(yields, 2 * 70000)) << yields;
  }
}

// A piece that is not all digits is dropped whole, not cut short: "8x" gives no 8, and the blank
// before the 6 drops that piece. A number too large is skipped as well, and reading goes on to the
// 5 after it.
TEST(HitNumbers, ReadsTheNumbersOfAHitListInItsOrder) {
  const struct {
    const char* hitList;
    std::vector<std::size_t> numbers;
  } cases[] = {
      {"9,10,1,", {9, 10, 1}},
      {"0,", {0}},
      {"", {}},
      {"7", {7}},                           // no comma after the last number
      {"3,,4,", {3, 4}},                    // an empty piece is none
      {"x,2,-1,+5, 6,8x,", {2}},            // only decimal digits make a number
      {"99999999999999999999999,5,", {5}},  // too large for a hit number
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.numbers, hitNumbers(c.hitList)) << c.hitList;
  }
}

// The remainders by 3 and 5 make four groups; the one with "b" and "y" holds hits 0, 15 and 30, so
// its Freq is 3.
TEST(HitNumbers, NameEveryGroupedHitOnce) {
  TArrResultStr hits;
  for (int i = 0; i < 40; ++i) {
    hits.push_back(hit(i % 3 ? "a" : "b", i % 5 ? "x" : "y", "r", i));
  }
  GroupHits(hits, false);
  std::vector<std::size_t> named;
  for (const TResultStr& g : hits) {
    const std::vector<std::size_t> numbers = hitNumbers(g.HitList);
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(g.Freq)) << g.HitList;
    named.insert(named.end(), numbers.begin(), numbers.end());
  }
  // The groups come in text order, so the collected numbers are sorted first. Equality with 0 to
  // 39 then shows that no hit is missing or named twice.
  std::sort(named.begin(), named.end());
  std::vector<std::size_t> all(40);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(all, named);
}

// The frequencies 1, 2 and 3 are distinct, so they identify the groups in the result. "-L"
// compares from the first word and "-R" from the last: the centers "y", "x z" and "z x" give 3, 1,
// 2 by first word and 2, 1, 3 by last. "Freq." puts the highest first, and an unknown name gives
// the input order.
TEST(SortGroups, ChoosesTheSortByTheWordInTheName) {
  const TArrResultStr groups = {group("b a", "y", "r", 1, "0,"), group("a b", "x z", "q", 3, "1,"),
                                group("c", "z x", "p", 2, "2,")};
  struct Case {
    std::string sortType;
    std::vector<int32_t> freqs;  // the resulting order, by frequency
  };
  const Case cases[] = {
      {"Freq.", {3, 2, 1}},    {"LEFT-R", {1, 3, 2}},  {"CENTER-L", {3, 1, 2}},
      {"CENTER-R", {2, 1, 3}}, {"RIGHT-L", {2, 3, 1}}, {"other", {1, 3, 2}},
  };
  for (const auto& c : cases) {
    TArrResultStr sorted = groups;
    SortGroups(c.sortType, sorted, false);
    std::vector<int32_t> freqs;
    for (const auto& g : sorted) {
      freqs.push_back(g.Freq);
    }
    EXPECT_EQ(c.freqs, freqs) << c.sortType;
  }
}

}  // namespace
}  // namespace velmora
