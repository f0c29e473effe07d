/*
 * Checks how hits become display records, with projected columns, widths and a HitIndex, and how
 * those records are then sorted over an inclusive index range. Small hand-worked cases fix the
 * rules; random and large inputs are compared with ProjectTokens for the projection and with the
 * reference sorts for the order. The order of equal keys counts as part of the result, so records
 * carry a label or a HitIndex that shows where each one went. Random inputs come from fixed seeds.
 */
#include "velmora/projection.h"

#include <gtest/gtest.h>

#include "records.h"

#include <algorithm>
#include <functional>
#include <random>

#include "reference_display.h"
#include "velmora/code_page.h"
#include "yields.h"

namespace velmora {
namespace {

using testing::record;
using testing::yieldsOftenEnough;

// The active code page is set through a free function and outlasts a test, so it is put back after
// each one, also when an assertion has failed.
class CodePageGuard : public ::testing::Test {
 protected:
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }
};

using ProjectHitsTest = CodePageGuard;

TEST_F(ProjectHitsTest, EmptySourceGivesNoRecordsAndZeroWidths) {
  // The target and the widths start out filled, to show that an empty source clears both instead
  // of leaving old values.
  TArrResultStr out = {record("x", "y", "z")};
  TColumnWidths widths{4, 5, 6};
  ProjectHits("POS", "WORD", "POS", {}, out, widths, "[_]");
  EXPECT_TRUE(out.empty());
  EXPECT_EQ((TColumnWidths{0, 0, 0}), widths);
}

TEST_F(ProjectHitsTest, ProjectsEachColumnAndNumbersRecords) {
  const TArrResultStr hits = {
      record("##_## ##_## the_AT", "cat_NN1", "sat_VVD on_II", "b.txt"),
      record("a_AT big_JJ", "dog_NN1", "##_## ##_##", "a.txt"),
  };
  TArrResultStr out;
  TColumnWidths widths;
  int yields = 0;
  // Each column has its own mode. The widths are the maximum over the records: "AT JJ" gives 5 on
  // the left, "cat" and "dog" give 3, and "sat_VVD on_II" gives 13 on the right.
  ProjectHits("POS", "WORD", "BOTH", hits, out, widths, "[_]", [&] { ++yields; });
  ASSERT_EQ(2u, out.size());
  EXPECT_EQ(record("AT", "cat", "sat_VVD on_II", "b.txt", 0), out[0]);
  EXPECT_EQ(record("AT JJ", "dog", "", "a.txt", 1), out[1]);  // pads disappear
  EXPECT_EQ((TColumnWidths{5, 3, 13}), widths);
  EXPECT_EQ(2, yields);
}

TEST_F(ProjectHitsTest, SourceMayBeTheTarget) {
  TArrResultStr hits = {record("a_AT", "b_NN1", "c_VVD")};
  TColumnWidths widths;
  // Source and target are the same list here, so a projection that cleared its target before
  // reading the source would lose the hit.
  ProjectHits("WORD", "WORD", "WORD", hits, hits, widths, "[_]");
  EXPECT_EQ(record("a", "b", "c", "a.txt", 0), hits[0]);
}

TEST_F(ProjectHitsTest, WidthsAreDisplayColumnsOfTheCodePage) {
  // The left text is nine bytes in UTF-8 but takes two columns for each of its three characters.
  // The center is three bytes, a letter and an accent drawn over it, in one column.
  const TArrResultStr hits = {record("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "e\xCC\x81", "x")};
  TArrResultStr out;
  TColumnWidths widths;
  ProjectHits("BOTH", "BOTH", "BOTH", hits, out, widths, "[_]");
  EXPECT_EQ((TColumnWidths{6, 1, 1}), widths);  // three wide characters; a combining mark

  setActiveCodePage(CodePage::Gbk);
  // The same three characters as two bytes each: in GBK the byte count, 6, is the width.
  const TArrResultStr gbk = {record("\xD6\xD0\xCE\xC4\xD7\xD6", "x", "y")};
  ProjectHits("BOTH", "BOTH", "BOTH", gbk, out, widths, "[_]");
  EXPECT_EQ(6, widths.LeftWidth);  // bytes
}

// ProjectHits may project without the regular expression; it must give
// exactly what ProjectTokens gives, for every class, mode and text.
TEST_F(ProjectHitsTest, AgreesWithProjectTokensOnRandomTexts) {
  // The pieces join without a gap, so separators, pads and white space meet in odd places, such as
  // "##" next to "_". The space is listed twice to come up more often.
  static const char* const kPieces[] = {"the", "_",  "AT", "/",  "#",     "##_##", " ",
                                        " ",   "\t", "\v", "\f", "x_Y/Z", "##",    "\xC3\xA9"};
  // Among the classes are one that holds the pad's own character, one that holds a letter found in
  // the texts, one that ends in a hyphen, and an empty one.
  static const char* const kClasses[] = {"[_]", "[_/]", "[/]", "[#]", "[T_]", "[_-]", ""};
  static const char* const kModes[] = {"WORD", "POS", "BOTH", "word"};
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    TResultStr hit;
    for (std::string* text : {&hit.Left, &hit.Center, &hit.Right}) {
      // From 0 to 11 pieces, so that empty texts occur too.
      const int n = static_cast<int>(rng() % 12);
      for (int k = 0; k < n; ++k) {
        *text += kPieces[rng() % 14];
      }
    }
    const std::string sepClass = kClasses[rng() % 7];
    const std::string modes[3] = {kModes[rng() % 4], kModes[rng() % 4], kModes[rng() % 4]};
    TArrResultStr out;
    TColumnWidths widths;
    // A list of one hit, with a mode drawn separately for each column, so that a mix-up between
    // columns would show.
    ProjectHits(modes[0], modes[1], modes[2], TArrResultStr{hit}, out, widths, sepClass);
    ASSERT_EQ(TDisplay::ProjectTokens(hit.Left, sepClass, modes[0]), out[0].Left)
        << "[" << hit.Left << "] " << sepClass << " " << modes[0];
    ASSERT_EQ(TDisplay::ProjectTokens(hit.Center, sepClass, modes[1]), out[0].Center)
        << "[" << hit.Center << "] " << sepClass << " " << modes[1];
    ASSERT_EQ(TDisplay::ProjectTokens(hit.Right, sepClass, modes[2]), out[0].Right)
        << "[" << hit.Right << "] " << sepClass << " " << modes[2];
  }
}

TEST(SplitOnSpace, EveryWhiteSpaceByteSplits) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // Each separator ends a piece, so two in a row give an empty piece between them, and an empty
  // text gives one empty piece instead of none.
  const Case cases[] = {
      {"a b c", {"a", "b", "c"}}, {"", {""}},
      {"a  b", {"a", "", "b"}},   {"a\tb\nc\rd\fe", {"a", "b", "c", "d", "e"}},
      {"a\vb", {"a\vb"}},  // vertical tab is not white space here
      {" a ", {"", "a", ""}},
  };
  for (const auto& c : cases) {
    TStringList list;
    // An entry from before, which the split must replace and not append to.
    list.add("stale");
    TDisplay::SplitOnSpace(c.text, list);
    EXPECT_EQ(c.pieces, list.entries) << c.text;
  }
}

TEST(SortKeys, ReversedTokensTrimmedAndLowered) {
  struct Case {
    std::string text;
    bool caseSensitive;
    std::string leftKey;
  };
  // The last case splits into "", "A", "B" and "". Reversed and joined with spaces that is " B A
  // ", which trimmed and lowered gives "b a"; the tab has become a space.
  const Case cases[] = {
      {"a_AT b_NN1 c_VV0", true, "c_VV0 b_NN1 a_AT"},
      {"x_AT the_AT", false, "the_at x_at"},
      {"", false, ""},
      {"a  b", true, "b  a"},
      {" A\tB ", false, "b a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.leftKey, TDisplay::LeftKey(c.text, c.caseSensitive)) << c.text;
    // With false as its second argument CenterKey reverses the tokens just as LeftKey does; with
    // true, below, they keep their order.
    EXPECT_EQ(c.leftKey, TDisplay::CenterKey(c.text, false, c.caseSensitive)) << c.text;
  }
  EXPECT_EQ("big dog", TDisplay::CenterKey("Big dog", true, false));
  EXPECT_EQ("Big dog", TDisplay::CenterKey("Big dog", true, true));
}

// Reads the order back after a sort; where Center is not the key, the tests put a label there.
std::vector<std::string> centers(const TArrResultStr& records) {
  std::vector<std::string> out;
  for (const auto& r : records) {
    out.push_back(r.Center);
  }
  return out;
}

TEST(RecordSorts, ExamplesOfEachKey) {
  // LEFT-R: keys the_at x_at and a_at y_nn1; the second record comes first.
  TArrResultStr left = {record("x_AT the_AT", "1", ""), record("y_NN1 a_AT", "2", "")};
  TDisplay::SortByLeft(left, 0, 1, false);
  EXPECT_EQ((std::vector<std::string>{"2", "1"}), centers(left));

  // A left context of pad tokens only projects to empty and sorts first.
  TArrResultStr empty = {record("b", "1", ""), record("", "2", ""), record("a", "3", "")};
  TDisplay::SortByLeft(empty, 0, 2, false);
  EXPECT_EQ((std::vector<std::string>{"2", "3", "1"}), centers(empty));

  // CENTER-R: both keys begin with dog; big before hot.
  TArrResultStr center = {record("", "hot dog", ""), record("", "big dog", "")};
  TDisplay::SortByCenter(center, 0, 1, "CENTER-R", false);
  EXPECT_EQ((std::vector<std::string>{"big dog", "hot dog"}), centers(center));

  // Any other name leaves the order.
  TDisplay::SortByCenter(center, 0, 1, "CENTER", false);
  EXPECT_EQ((std::vector<std::string>{"big dog", "hot dog"}), centers(center));

  // RIGHT-L: case folded unless CaseSensitive; then upper case first.
  TArrResultStr right = {record("", "1", "Zebra"), record("", "2", "apple")};
  TDisplay::SortByRight(right, 0, 1, false);
  EXPECT_EQ((std::vector<std::string>{"2", "1"}), centers(right));
  // Unfolded, 'Z' (0x5A) comes before 'a' (0x61), so the same two records change places.
  TDisplay::SortByRight(right, 0, 1, true);
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), centers(right));

  // FILE always folds.
  TArrResultStr files = {record("", "1", "", "B.txt"), record("", "2", "", "a.txt")};
  // Without folding, "B.txt" would come first, as 'B' is 0x42 and 'a' is 0x61.
  TDisplay::SortByFile(files, 0, 1);
  EXPECT_EQ((std::vector<std::string>{"2", "1"}), centers(files));

  // Freq. is descending.
  TArrResultStr freq = {record("", "1", ""), record("", "2", ""), record("", "3", "")};
  freq[0].Freq = 1;
  freq[1].Freq = 5;
  freq[2].Freq = 3;
  TDisplay::SortByFreq(freq, 0, 2);
  EXPECT_EQ((std::vector<std::string>{"2", "3", "1"}), centers(freq));

  // Unsigned bytes: a byte above 127 sorts after ASCII.
  TArrResultStr bytes = {record("", "1", "\xC3\xA9"), record("", "2", "z")};
  // 0xC3 is 195 and 'z' is 122. Compared as signed chars the first would be -61, and the order
  // would turn round.
  TDisplay::SortByRight(bytes, 0, 1, true);
  EXPECT_EQ((std::vector<std::string>{"2", "1"}), centers(bytes));
}

TEST(RecordSorts, EqualKeysComeOutAsTheQuicksortLeavesThem) {
  // One record stays; two equal records are exchanged; four come out c, d, a, b.
  TArrResultStr one = {record("", "1", "k")};
  TDisplay::SortByRight(one, 0, 0, false);
  EXPECT_EQ((std::vector<std::string>{"1"}), centers(one));

  TArrResultStr two = {record("", "1", "k"), record("", "2", "k")};
  TDisplay::SortByRight(two, 0, 1, false);
  EXPECT_EQ((std::vector<std::string>{"2", "1"}), centers(two));

  TArrResultStr four = {record("", "a", "k"), record("", "b", "k"), record("", "c", "k"),
                        record("", "d", "k")};
  // This is what exchanging equal keys from both ends gives: a b c d becomes d c b a, then each
  // half is exchanged in itself, giving c d and a b. A stable sort would fail here.
  TDisplay::SortByRight(four, 0, 3, false);
  EXPECT_EQ((std::vector<std::string>{"c", "d", "a", "b"}), centers(four));

  // The pivot is a key value taken before the exchanges, not a position.
  TArrResultStr mixed = {record("", "1", "b"), record("", "2", "a"), record("", "3", "b"),
                         record("", "4", "a"), record("", "5", "b")};
  TArrResultStr expected = mixed;
  // The expected order comes from the reference sort on a copy taken before the input is touched.
  reference::referenceSortByRight(expected, 0, 4, false);
  TDisplay::SortByRight(mixed, 0, 4, false);
  EXPECT_EQ(centers(expected), centers(mixed));
}

TEST(RecordSorts, SubRangeOnly) {
  TArrResultStr records = {record("", "1", "c"), record("", "2", "b"), record("", "3", "a"),
                           record("", "4", "0")};
  // Both bounds are inclusive: only "b" and "a" change places. The last record stays last although
  // its key "0" is the lowest in the list.
  TDisplay::SortByRight(records, 1, 2, false);
  EXPECT_EQ((std::vector<std::string>{"1", "3", "2", "4"}), centers(records));
}

// Random records over a tiny vocabulary, so that most keys tie or differ
// only in case, white space or a token's position.
TArrResultStr randomRecords(std::mt19937& rng, int count) {
  // "B_nn" and "b_NN" are equal once folded, the empty token makes gaps run together, and "\x01"
  // sorts below the space that separates tokens.
  static const char* const kTokens[] = {"a", "A", "b", "B_nn", "b_NN", "", "\xC3\xA9", "z\x01"};
  static const char* const kGaps[] = {" ", " ", " ", "  ", "\t"};
  static const char* const kFiles[] = {"a.txt", "A.txt", "b.txt"};
  auto text = [&](int maxTokens) {
    std::string t;
    const int n = static_cast<int>(rng() % static_cast<unsigned>(maxTokens + 1));
    for (int k = 0; k < n; ++k) {
      if (k > 0) {
        t += kGaps[rng() % 5];
      }
      t += kTokens[rng() % 8];
    }
    return t;
  };
  TArrResultStr records;
  for (int i = 0; i < count; ++i) {
    // The index i is unique, so records with the same texts can still be told apart after a sort.
    TResultStr r = record(text(3), text(2), text(3), kFiles[rng() % 3], i);
    // Four possible values only, so that the sort by frequency meets many ties.
    r.Freq = static_cast<int32_t>(rng() % 4);
    records.push_back(std::move(r));
  }
  return records;
}

// Equal results before and after a sort mean that no record was lost or doubled, whatever the
// order.
std::vector<int32_t> sortedIndexes(const TArrResultStr& records) {
  std::vector<int32_t> out;
  for (const auto& r : records) {
    out.push_back(r.HitIndex);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The compact display records sort by the same keys: the same order.
TEST(RecordSorts, PrecomputedKeysAgreeWithTheLiteralSortAndPermute) {
  using SortFn = std::function<void(TArrResultStr&, int, int, bool)>;
  using CompactSortFn = std::function<void(DisplayRecords&, int, int, bool)>;
  struct Sort {
    const char* name;
    SortFn fast;
    CompactSortFn compact;  // none: only the records with their own strings sort so
    SortFn literal;
  };
  // The generic parameter lets one lambda serve both TArrResultStr and DisplayRecords. The unnamed
  // bool is there just to fit the common signature, as sorting by file takes no case flag.
  const auto byFile = [](auto& r, int lo, int hi, bool) { TDisplay::SortByFile(r, lo, hi); };
  const auto byLeft = [](auto& r, int lo, int hi, bool cs) { TDisplay::SortByLeft(r, lo, hi, cs); };
  const auto byCenterL = [](auto& r, int lo, int hi, bool cs) {
    TDisplay::SortByCenter(r, lo, hi, "CENTER-L", cs);
  };
  const auto byCenterR = [](auto& r, int lo, int hi, bool cs) {
    TDisplay::SortByCenter(r, lo, hi, "CENTER-R", cs);
  };
  const auto byRight = [](auto& r, int lo, int hi, bool cs) {
    TDisplay::SortByRight(r, lo, hi, cs);
  };
  // Each row pairs a sort with its reference. The empty function in the "Freq." row tests false
  // below, which skips the compact comparison.
  const Sort sorts[] = {
      {"FILE", byFile, byFile,
       [](auto& r, int lo, int hi, bool) { reference::referenceSortByFile(r, lo, hi); }},
      {"LEFT-R", byLeft, byLeft, reference::referenceSortByLeft},
      {"CENTER-L", byCenterL, byCenterL,
       [](auto& r, int lo, int hi, bool cs) {
         reference::referenceSortByCenter(r, lo, hi, "CENTER-L", cs);
       }},
      {"CENTER-R", byCenterR, byCenterR,
       [](auto& r, int lo, int hi, bool cs) {
         reference::referenceSortByCenter(r, lo, hi, "CENTER-R", cs);
       }},
      {"RIGHT-L", byRight, byRight, reference::referenceSortByRight},
      {"Freq.",
       [](auto& r, int lo, int hi, bool) { TDisplay::SortByFreq(r, lo, hi); },
       {},
       [](auto& r, int lo, int hi, bool) { reference::referenceSortByFreq(r, lo, hi); }},
  };
  std::mt19937 rng(20261221);
  for (int round = 0; round < 300; ++round) {
    // Lists of 1 to 60 records, so that single records and very short ranges occur as well.
    const int count = 1 + static_cast<int>(rng() % 60);
    const TArrResultStr input = randomRecords(rng, count);
    for (const auto& sort : sorts) {
      for (const bool caseSensitive : {false, true}) {
        TArrResultStr fast = input;
        TArrResultStr literal = input;
        sort.fast(fast, 0, count - 1, caseSensitive);
        sort.literal(literal, 0, count - 1, caseSensitive);
        // Whole records are compared, HitIndex included, so ties must come out in the same places
        // too.
        ASSERT_EQ(literal, fast) << sort.name << " round " << round << " case " << caseSensitive;
        ASSERT_EQ(sortedIndexes(input), sortedIndexes(fast)) << sort.name;
        if (sort.compact) {
          // Part of the list only, so that the records around it stay put.
          TArrResultStr partly = input;
          // With 10 records lo is 3, and records 0 to 2 must stay as they were. With 1 or 2
          // records lo is 0 and the whole list is sorted.
          const int lo = count / 3;
          sort.literal(partly, lo, count - 1, caseSensitive);
          DisplayRecords compact(input);
          sort.compact(compact, lo, count - 1, caseSensitive);
          TArrResultStr compactRecords = compact.records();
          for (std::size_t k = 0; k < partly.size(); ++k) {
            partly[k].Freq = 0;  // the compact records hold no group fields
            partly[k].HitList.clear();
          }
          ASSERT_EQ(partly, compactRecords) << sort.name << " round " << round;
        }
      }
    }
  }
}

// Large enough that the keys are built, sorted and applied on several
// threads: still exactly the literal sort.
TEST(RecordSorts, LargeInputsAgreeWithTheLiteralSort) {
  std::mt19937 rng(3);
  const TArrResultStr input = randomRecords(rng, 70000);
  const int last = static_cast<int>(input.size()) - 1;
  struct Case {
    const char* name;
    std::function<void(TArrResultStr&)> fast;
    std::function<void(TArrResultStr&)> literal;
  };
  // The cases differ in key and in case handling: the right context folded, the left one case
  // sensitive, and a numeric key with only four values, so long runs of ties.
  const Case cases[] = {
      {"RIGHT-L", [&](auto& r) { TDisplay::SortByRight(r, 0, last, false); },
       [&](auto& r) { reference::referenceSortByRight(r, 0, last, false); }},
      {"LEFT-R", [&](auto& r) { TDisplay::SortByLeft(r, 0, last, true); },
       [&](auto& r) { reference::referenceSortByLeft(r, 0, last, true); }},
      {"Freq.", [&](auto& r) { TDisplay::SortByFreq(r, 0, last); },
       [&](auto& r) { reference::referenceSortByFreq(r, 0, last); }},
  };
  for (const auto& c : cases) {
    TArrResultStr fast = input;
    TArrResultStr literal = input;
    c.fast(fast);
    c.literal(literal);
    // A failure reports just the name of the sort, not the contents of two lists of 70000 records.
    EXPECT_TRUE(literal == fast) << c.name;
  }
}

TEST_F(ProjectHitsTest, LargeSourcesProjectAlikeAndYieldOftenEnough) {
  // Plain tokens, pads before a word, an empty text, a token without a tag and a character of two
  // bytes; the longest of them is 14 columns wide.
  static const char* const kTexts[] = {"the_AT cat_NN1", "##_## ##_## a_AT", "", "x/Y_Z w_",
                                       "\xC3\xA9_JJ b_NN1"};
  std::mt19937 rng(8);
  TArrResultStr hits(70000);
  for (auto& hit : hits) {
    hit.Left = kTexts[rng() % 5];
    hit.Center = kTexts[rng() % 5];
    hit.Right = kTexts[rng() % 5];
    hit.FileName = "f";
  }
  // One context far wider than the rest: its eight tokens take 56 columns and the spaces between
  // them 7, in all 63. If the widths found by separate threads were not combined, it could be
  // missed.
  hits[31234].Right = "a_AT very_RG long_JJ right_NN1 context_NN1 at_II the_AT end_NN1";
  TArrResultStr out;
  TColumnWidths widths;
  int yields = 0;
  ProjectHits("POS", "WORD", "BOTH", hits, out, widths, "[_]", [&] { ++yields; });
  // The exact number of yields is left open for a large source; the helper judges whether it is
  // enough for 70000 hits.
  EXPECT_TRUE(yieldsOftenEnough(yields, 70000)) << yields;
  ASSERT_EQ(hits.size(), out.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    ASSERT_EQ(TDisplay::ProjectTokens(hits[i].Left, "[_]", "POS"), out[i].Left);
    ASSERT_EQ(TDisplay::ProjectTokens(hits[i].Center, "[_]", "WORD"), out[i].Center);
    ASSERT_EQ(TDisplay::ProjectTokens(hits[i].Right, "[_]", "BOTH"), out[i].Right);
    // The index must count from the start of the whole list, not from the start of the range that
    // one thread worked on.
    ASSERT_EQ(static_cast<int32_t>(i), out[i].HitIndex);
  }
  EXPECT_EQ(63, widths.RightWidth);  // the one long context, projected on some thread
}

}  // namespace
}  // namespace velmora
