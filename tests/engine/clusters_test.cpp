/*
 * Checks how lines are cut into clusters, how the clusters are counted into frequency lists and
 * word-by-tag cross lists, and how the sorts beneath them order entries. Small tables with
 * written-out results come first; after them, random input is run through the production code and
 * through the plain versions in the reference namespace, and the two must match entry for entry,
 * ties included. Counting sorts its input in place, so each run gets fresh copies. The random
 * engines have fixed seeds, so a failing round comes back on the next run. The active code page is
 * shared state that two of the tests switch and set to UTF-8 at their end.
 */
#include "counting/clusters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "counting/cluster_scan.h"
#include "reference_clusters.h"
#include "sort/entry_order.h"
#include "velmora/code_page.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

// The separator is what counting puts between an entry and its count, so output lists are made
// with a TAB here while the default gives lines such as "a =1".
TStringList listOf(std::vector<std::string> entries, char separator = '=') {
  TStringList list;
  list.entries = std::move(entries);
  list.nameValueSeparator = separator;
  return list;
}

std::vector<std::string> clustersOf(std::string_view line, int n) {
  TStringList out;
  TDisplay::CollectClusters(line, n, out);
  return out.entries;
}

// The list is taken by value because counting reorders it and adds to it; only the output lines
// are returned.
std::vector<std::string> countedLines(std::vector<std::string> entries, std::string_view sortType,
                                      bool foldCase = true) {
  TStringList list = listOf(std::move(entries));
  TStringList out = listOf({}, '\t');
  TDisplay::CountFrequencies(list, out, sortType, foldCase);
  return out.entries;
}

std::vector<std::string> partLines(std::vector<std::string> tokens, bool wordFirst,
                                   std::string_view listOrder, std::string_view groupOrder) {
  TStringList entries;
  for (const auto& token : tokens) {
    // The blanks on both sides give a token the form in which CollectClusters delivers a cluster
    // of one token.
    entries.add(" " + token + " ");
  }
  TStringList out = listOf({}, '\t');
  TDisplay::CountByPart(entries, out, wordFirst, listOrder, groupOrder, true);
  return out.entries;
}

using Lines = std::vector<std::string>;

TEST(CollectClusters, CutsLinesIntoClusters) {
  struct Case {
    std::string line;
    int n;
    Lines expected;
  };
  // Where single separators stand between the tokens, a line of t tokens gives t - n + 1 clusters:
  // the three-token line gives 3, 2 and 1 for n of 1, 2 and 3. In the rows with \xFF the b
  // touching that byte is lost, so n = 1 finds a and c, and n = 2 finds no two neighbours. Those
  // literals are split because a hex escape would otherwise take the b as another digit.
  const Case cases[] = {
      {"the_AT cat_NN sat_VVD", 2, {" the_AT cat_NN ", " cat_NN sat_VVD "}},
      {"the_AT cat_NN sat_VVD", 1, {" the_AT ", " cat_NN ", " sat_VVD "}},
      {"the_AT cat_NN sat_VVD", 3, {" the_AT cat_NN sat_VVD "}},
      {"the_AT cat_NN", 3, {}},  // more tokens asked for than the line has
      {"", 1, {}},
      {"a  b c", 2, {" b c "}},  // no cluster spans a gap of two blanks
      {"a  b c", 1, {" a ", " b ", " c "}},
      {"a\tb c", 2, {" a\tb ", " b c "}},  // the single separating character stays
      {"  a b  ", 2, {" a b "}},
      {"a\x01 b", 1, {" a ", " b "}},  // trimming takes control bytes at the ends
      {"x \xC3\xA9 y", 2, {" x \xC3\xA9 ", " \xC3\xA9 y "}},
      // An invalid UTF-8 byte is neither whitespace nor part of a token.
      {"a\xFF"
       "b c",
       1,
       {" a ", " c "}},
      {"a\xFF"
       "b c",
       2,
       {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, clustersOf(c.line, c.n)) << c.line << " n=" << c.n;
  }
}

// Because the collector only adds to out, repeated calls can gather the clusters of many lines in
// one list.
TEST(CollectClusters, AppendsWithoutClearing) {
  TStringList out = listOf({"kept"});
  TDisplay::CollectClusters("x y", 1, out);
  EXPECT_EQ((Lines{"kept", " x ", " y "}), out.entries);
}

TEST(CountFrequencies, CountsAndOrders) {
  struct Case {
    Lines entries;
    std::string sortType;
    Lines expected;
  };
  // Entries with equal counts do not come out alphabetically: a, b, c and d, each counted once,
  // give c, d, a, b. That is the order the sort's own exchanges leave, and it is part of what is
  // checked, so replacing the sort with a stable one would fail here.
  const Case cases[] = {
      {{"b", "A", "a", "c"}, "A-Z", {"A \t2", "b \t1", "c \t1"}},
      {{"b", "A", "a", "c"}, "Freq.", {"A \t2", "c \t1", "b \t1"}},
      {{"the", "cat", "the", "dog", "a", "cat", "the"},
       "Freq.",
       {"the \t3", "cat \t2", "a \t1", "dog \t1"}},
      {{"The", "the", "THE"}, "A-Z", {"The \t3"}},  // the form the sort left last in its run
      {{"a", "b", "c", "d"}, "Freq.", {"c \t1", "d \t1", "a \t1", "b \t1"}},  // ties as sorted
      {{" the_AT ", " the_AT ", " cat_NN "}, "", {"cat_NN \t1", "the_AT \t2"}},
      {{"_x", "Zx", "ax"}, "A-Z", {"ax \t1", "Zx \t1", "_x \t1"}},  // "_" after the letters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, countedLines(c.entries, c.sortType)) << c.sortType;
  }
}

TEST(CountFrequencies, FoldsOnlyAsciiLetterBytes) {
  // 0x81 0x61 and 0x81 0x41 are two GBK characters whose second bytes are
  // 'a' and 'A': folding works on bytes, so they count as one.
  const std::string lowerA =
      "\x81"
      "a";
  // Both literals are split after the escape, since a and A are hex digits and would be read as
  // part of it.
  const std::string upperA =
      "\x81"
      "A";
  EXPECT_EQ((Lines{lowerA + " \t2"}), countedLines({lowerA, upperA}, "A-Z"));
  // Other letters are not folded: U+00E9 and U+00C9 stay apart.
  EXPECT_EQ(2u, countedLines({"\xC3\xA9", "\xC3\x89"}, "A-Z").size());
  // Without FoldCase upper case sorts first and every form counts alone.
  EXPECT_EQ((Lines{"The \t1", "the \t2"}), countedLines({"the", "The", "the"}, "A-Z", false));
}

TEST(CountFrequencies, LeavesEntriesSortedWithEndMarker) {
  TStringList entries = listOf({"b", "a", "B"});
  TStringList out;
  TDisplay::CountFrequencies(entries, out, "A-Z", false);
  EXPECT_TRUE(entries.caseSensitive);
  // The counting leaves an empty end marker behind, so the caller gets back four entries for the
  // three it gave, in case-sensitive order because foldCase was false.
  EXPECT_EQ((Lines{"B", "a", "b", ""}), entries.entries);
  // The output list keeps its own flag, which folds: B, a, b from the sorted input is reordered to
  // a, b, B, with b and B tying.
  EXPECT_EQ((Lines{"a =1", "b =1", "B =1"}), out.entries);  // sorted under its own flag

  TStringList empty;
  TStringList untouched = listOf({"z =1", "a =2"});
  // With nothing to count the input gets no end marker either, and z stays ahead of a in the
  // output.
  TDisplay::CountFrequencies(empty, untouched, "A-Z", true);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ((Lines{"z =1", "a =2"}), untouched.entries);  // neither changed nor sorted
}

TEST(CountByPart, BuildsTheCrossLists) {
  // The total comes after the key, then the parts with their own counts. For "can" that is VM 3
  // (can_VM twice and Can_VM once) and NN1 1, so 4. Turned round, VM has a total of 3 under the
  // one form Can, and NN1 has 2, from cat and can.
  const Lines tokens = {"can_VM", "can_NN1", "can_VM", "cat_NN1", "the_AT", "Can_VM"};
  EXPECT_EQ((Lines{"can \t4\tVM (3) \tNN1 (1)", "the \t1\tAT (1)", "cat \t1\tNN1 (1)"}),
            partLines(tokens, true, "Freq.", "Freq."));
  EXPECT_EQ((Lines{"can \t4\tNN1 (1) \tVM (3)", "cat \t1\tNN1 (1)", "the \t1\tAT (1)"}),
            partLines(tokens, true, "A-Z", "A-Z"));
  EXPECT_EQ((Lines{"VM \t3\tCan (3)", "NN1 \t2\tcat (1) \tcan (1)", "AT \t1\tthe (1)"}),
            partLines(tokens, false, "Freq.", "Freq."));
}

// What becomes of tokens without "_" depends on where they sort. In the second case # (0x23) and $
// (0x24) come before x, so another group follows them and both are counted, giving the total of 2.
TEST(CountByPart, EntriesWithoutTagInWordByPos) {
  // Sorted last, the untagged group meets the end marker's empty key and is
  // never written: a corpus without "_" gives an empty list.
  EXPECT_TRUE(partLines({"plain", "words", "only"}, true, "Freq.", "Freq.").empty());
  // Sorted first, their group is written under the empty key.
  EXPECT_EQ((Lines{" \t2\t$ (1) \t# (1)", "x \t1\tNN (1)"}),
            partLines({"x_NN", "#", "$"}, true, "A-Z", "Freq."));
}

TEST(UnifySeparators, RewritesSeparators) {
  std::string out;
  ASSERT_TRUE(TDisplay::UnifySeparators("the/AT cat/NN", "[_/]", "_", true, out).isOk());
  EXPECT_EQ("the_AT cat_NN", out);
  ASSERT_TRUE(TDisplay::UnifySeparators(" aXb ", "x", "$1", true, out).isOk());
  EXPECT_EQ("a$1b", out);  // literal replacement, pattern ignoring case, trimmed
  // An empty pattern and an unclosed class are both answered with a failed status; what out holds
  // afterwards is not checked.
  EXPECT_FALSE(TDisplay::UnifySeparators("a", "", "_", true, out).isOk());
  EXPECT_FALSE(TDisplay::UnifySeparators("a", "[", "_", true, out).isOk());
}

TEST(CompareRules, AnswerAsTheListSays) {
  TStringList folded;
  TStringList exact;
  exact.caseSensitive = true;
  // "_" is 0x5F, between Z (0x5A) and a (0x61), so folding must go to upper case. Folding to lower
  // case would turn Z into 0x7A and put it after "_".
  EXPECT_LT(CompareEntries(folded, "Z", "_"), 0);
  EXPECT_GT(CompareEntries(exact, "a", "_"), 0);
  EXPECT_EQ(CompareEntries(folded, "abc", "ABC"), 0);
  EXPECT_LT(CompareEntries(folded, "ab", "abc"), 0);  // a proper prefix first
  // As a signed char 0xE9 would be -23 and sort before z (122).
  EXPECT_GT(CompareEntries(folded, "\xE9", "z"), 0);  // bytes compare unsigned
  TStringList tabbed = listOf({}, '\t');
  EXPECT_LT(CompareByCount(tabbed, "a \t12", "b \t3"), 0);    // the larger count first
  EXPECT_EQ(CompareByCount(tabbed, "a\tb \t3", "c \t3"), 0);  // after the last separator
  // A cross list line has further separators after its total, so the count is read after the first
  // one, 5 against 3. Reading after the last, as CompareByCount does, would meet "X (5)" instead.
  EXPECT_LT(CompareByGroupCount(tabbed, "a \t5\tX (5)", "b \t3\tY (2) \tZ (1)"), 0);
  // Only the tags are compared: AT comes before NN although "the" comes after "a".
  EXPECT_LT(CompareByTag(folded, " the_AT ", " a_NN "), 0);
  EXPECT_EQ(CompareByTag(folded, " the_at ", " a_AT "), 0);
  EXPECT_GT(CompareByTag(folded, "x_Y_Z", "Y"), 0);  // after the first "_" only
}

// Random entries over a small alphabet: many ties, mixed case, blanks and
// underscores, so that every sort exercises its equal-entry handling.
std::string randomText(std::mt19937& random, std::string_view alphabet, int maxLength) {
  std::uniform_int_distribution<int> length(0, maxLength);
  // Single bytes are drawn, not characters, so the two bytes of \xC3\xA9 can come out apart or in
  // the wrong order and the texts need not be valid UTF-8.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s;
  for (int k = length(random); k > 0; --k) {
    s += alphabet[pick(random)];
  }
  return s;
}

TEST(CountingAgreesWithLiteralTranscription, RandomLists) {
  std::mt19937 random(42);
  const std::string_view alphabet = "aAbB_ _xX\t\xC3\xA9";
  for (int round = 0; round < 300; ++round) {
    // Every third round has 2000 entries and the others 0 to 39; round 40 is one with none, so the
    // empty list is compared too.
    const int size = round % 3 == 0 ? 2000 : round % 40;
    Lines entries;
    for (int i = 0; i < size; ++i) {
      entries.push_back(randomText(random, alphabet, 4));
    }
    for (const bool foldCase : {true, false}) {
      for (const std::string sortType : {"Freq.", "A-Z"}) {
        TStringList fast = listOf(entries);
        TStringList literal = listOf(entries);
        // The line already in the output shows that counting adds to the list and sorts old and
        // new lines together.
        TStringList fastOut = listOf({"pre =7"});
        TStringList literalOut = listOf({"pre =7"});
        TDisplay::CountFrequencies(fast, fastOut, sortType, foldCase);
        reference::countFrequencies(literal, literalOut, sortType, foldCase);
        ASSERT_EQ(literal.entries, fast.entries) << round;
        ASSERT_EQ(literalOut.entries, fastOut.entries) << round;

        EntryList compact;
        for (const auto& e : entries) {
          compact.add(e);
        }
        // No separator is set here, so the match depends on EntryList using the same default "="
        // as listOf.
        EntryList compactOut;
        compactOut.add("pre =7");
        TDisplay::CountFrequencies(compact, compactOut, sortType, foldCase);
        ASSERT_EQ(literal.entries, compact.toStringList().entries) << round;
        ASSERT_EQ(literalOut.entries, compactOut.toStringList().entries) << round;
      }
    }
  }
}

TEST(CountingAgreesWithLiteralTranscription, RandomCrossLists) {
  std::mt19937 random(7);
  // "_" is listed twice, so it is drawn 2 times in 7 on average, and tokens with none, one or
  // several of them turn up.
  const std::string_view alphabet = "aAbB__x";
  for (int round = 0; round < 200; ++round) {
    const int size = round % 4 == 0 ? 1500 : round % 30;
    Lines entries;
    for (int i = 0; i < size; ++i) {
      entries.push_back(" " + randomText(random, alphabet, 5) + " ");
    }
    // Two ways round, two list orders and two group orders make 8 combinations for each list.
    for (const bool wordFirst : {true, false}) {
      for (const std::string order : {"Freq.", "A-Z"}) {
        for (const std::string groupOrder : {"Freq.", "A-Z"}) {
          TStringList fast = listOf(entries);
          TStringList literal = listOf(entries);
          TStringList fastOut = listOf({}, '\t');
          TStringList literalOut = listOf({}, '\t');
          TDisplay::CountByPart(fast, fastOut, wordFirst, order, groupOrder, true);
          reference::countByPart(literal, literalOut, wordFirst, order, groupOrder, true);
          ASSERT_EQ(literal.entries, fast.entries) << round;
          ASSERT_EQ(literalOut.entries, fastOut.entries) << round;

          EntryList compact;
          for (const auto& e : entries) {
            compact.add(e);
          }
          EntryList compactOut;
          // Unlike in the frequency test the separator must be set, since the reference list it is
          // compared with uses a TAB.
          compactOut.nameValueSeparator = '\t';
          TDisplay::CountByPart(compact, compactOut, wordFirst, order, groupOrder, true);
          ASSERT_EQ(literalOut.entries, compactOut.toStringList().entries) << round;
        }
      }
    }
  }
}

// Lists large enough for the work to be spread over threads.
TEST(CountingAgreesWithLiteralTranscription, LargeLists) {
  std::mt19937 random(99);
  Lines entries;
  for (int i = 0; i < 300000; ++i) {
    entries.push_back(" " + randomText(random, "aAbBc_", 7) + " ");
  }
  for (const std::string sortType : {"Freq.", "A-Z"}) {
    TStringList fast = listOf(entries);
    TStringList literal = listOf(entries);
    TStringList fastOut = listOf({}, '\t');
    TStringList literalOut = listOf({}, '\t');
    TDisplay::CountFrequencies(fast, fastOut, sortType, true);
    reference::countFrequencies(literal, literalOut, sortType, true);
    ASSERT_EQ(literal.entries, fast.entries);
    ASSERT_EQ(literalOut.entries, fastOut.entries);
  }
  for (const bool wordFirst : {true, false}) {
    TStringList fast = listOf(entries);
    TStringList literal = listOf(entries);
    TStringList fastOut = listOf({}, '\t');
    TStringList literalOut = listOf({}, '\t');
    TDisplay::CountByPart(fast, fastOut, wordFirst, "Freq.", "A-Z", true);
    reference::countByPart(literal, literalOut, wordFirst, "Freq.", "A-Z", true);
    ASSERT_EQ(literal.entries, fast.entries);
    ASSERT_EQ(literalOut.entries, fastOut.entries);
  }
}

TEST(ClusterScanAgreesWithExpressionSearch, RandomLines) {
  std::mt19937 random(3);
  // Blanks, TABs, form feeds, a vertical tab (no whitespace to the
  // expression engine), control bytes, NUL, a valid UTF-8 character and
  // bytes that are invalid in UTF-8 (GBK pairs there).
  const std::string alphabet =
      std::string("ab_ \t\f\v\x01\xC3\xA9\xFF\x81", 13) + std::string(1, '\0');
  for (const CodePage cp : {CodePage::Utf8, CodePage::Gbk}) {
    // The page is set before both the reference and the scan run, so the same bytes are judged
    // once as UTF-8 and once as GBK by both.
    setActiveCodePage(cp);
    for (int round = 0; round < 3000; ++round) {
      const std::string line = randomText(random, alphabet, 14);
      for (int n = 1; n <= 4; ++n) {
        TStringList literal;
        reference::collectClusters(line, n, literal);
        ASSERT_EQ(literal.entries, clustersOf(line, n)) << "n=" << n << " [" << line << "]";
        EntryList compact;
        TDisplay::CollectClusters(line, n, compact);
        ASSERT_EQ(literal.entries, compact.toStringList().entries);
      }
    }
  }
  // The active code page outlives the test, so it is set to UTF-8 for the tests that run after it
  // in this process.
  setActiveCodePage(CodePage::Utf8);
}

TEST(ProjectionAgreesWithReplacements, RandomTexts) {
  std::mt19937 random(11);
  const std::string alphabet = "ab_/#  \t\v\x01\xC3\xA9\xFF";
  // A bare character, a range, an escaped bracket and an empty pair of brackets are included. The
  // test asks only that the two functions agree on them, not what either returns.
  const std::string classes[] = {"[_]", "[_/]", "_", "[/]", "[a-b]", "[\\]]", "[]"};
  for (const CodePage cp : {CodePage::Utf8, CodePage::Gbk}) {
    setActiveCodePage(cp);
    // One buffer serves every call, so text left over from an earlier projection would show up as
    // a difference.
    std::string out;
    for (int round = 0; round < 3000; ++round) {
      const std::string text = randomText(random, alphabet, 16);
      for (const auto& sepClass : classes) {
        for (const std::string_view mode : {kModeWord, kModePos, kModeBoth}) {
          projectTokensInto(text, sepClass, mode, out);
          ASSERT_EQ(TDisplay::ProjectTokens(text, sepClass, mode), out)
              << sepClass << " " << mode << " [" << text << "]";
        }
      }
    }
  }
  setActiveCodePage(CodePage::Utf8);
}

TEST(EntrySortOrder, IsTheLiteralSortsPermutation) {
  std::mt19937 random(5);
  for (int round = 0; round < 100; ++round) {
    Lines entries;
    for (int i = 0; i < 3000; ++i) {
      entries.push_back(randomText(random, "aAb_ \x80", 12));
    }
    for (const bool caseSensitive : {true, false}) {
      TStringList literal = listOf(entries);
      literal.caseSensitive = caseSensitive;
      // This sort decides the expected order of ties. When case is ignored, a and A tie but can be
      // told apart in the result, so a different order among equal entries fails; when case
      // counts, tying entries are identical and their order cannot be seen.
      literal.customSort(reference::compareEntries);
      // The views point into entries, which therefore must not change until the order has been
      // used; the literal list sorts its own copy.
      const std::vector<std::string_view> views(entries.begin(), entries.end());
      const SortOrder order = entrySortOrder(views, caseSensitive);
      Lines sorted;
      for (const uint32_t i : order) {
        sorted.push_back(entries[i]);
      }
      ASSERT_EQ(literal.entries, sorted);
    }
  }
}

// Large enough that the first partition steps are made by every worker,
// and so few distinct texts that nearly every item ties: the ties' order is
// the literal sort's too.
TEST(EntrySortOrder, ALargeListOfTiesIsTheLiteralSortsPermutation) {
  std::mt19937 random(9);
  Lines entries;
  for (int i = 0; i < 700000; ++i) {
    // Three letters and lengths 0 to 3 allow 1 + 3 + 9 + 27 = 40 texts, or 15 when case is
    // ignored, so 700000 entries average 17500 copies of each text.
    entries.push_back(randomText(random, "aAb", 3));
  }
  for (const bool caseSensitive : {true, false}) {
    TStringList literal = listOf(entries);
    literal.caseSensitive = caseSensitive;
    literal.customSort(reference::compareEntries);
    const std::vector<std::string_view> views(entries.begin(), entries.end());
    const SortOrder order = entrySortOrder(views, caseSensitive);
    // The equal sizes keep literal.entries[k] in range in the loop, which stops at the first place
    // that differs.
    ASSERT_EQ(entries.size(), order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      ASSERT_EQ(literal.entries[k], entries[order[k]]) << k;
    }
  }
}

}  // namespace
}  // namespace velmora
