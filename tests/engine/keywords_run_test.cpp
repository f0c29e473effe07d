/*
 * Runs the whole keyword comparison on corpora small enough to count by hand, 10 target tokens
 * against 7 reference tokens. The fixture writes the files into a temporary directory and prepares
 * base settings; the tests adjust these or a copy and hand them to runKeywords. Where row order
 * does not matter, rows are looked up by lower-cased item. Several tests pit two routes to one
 * table against each other: held counts against fresh ones, a yielding run against a quiet one, a
 * frequency list against the corpus it was made from. The last two cover malformed lists and
 * inputs that cannot be compared.
 */
#include "velmora/commands/keywords_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "keywords/keyword_measures.h"
#include "recording_progress.h"
#include "temp_dir.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/settings_files.h"

namespace velmora {
namespace {

// Target: two files of 6 and 4 tokens (the header line is not counted);
// reference: two of 4 and 3.
class KeywordsRunTest : public ::testing::Test {
 protected:
  KeywordsRunTest() {
    settings.target = {
        dir.write("t/t1.txt", "<doc id=1>\nThe_DT cat_NN sat_VBD\nthe_DT cat_NN ran_VBD\n"),
        dir.write("t/t2.txt", "A_DT dog_NN sat_VBD ._.\n")};
    // The expected figures below depend on these texts: "the" occurs once in r1 and twice in r2,
    // since "the" and "THE" count as one item. A changed token shifts the sizes, the ranges and
    // the DP values together.
    settings.reference = {dir.write("r/r1.txt", "the_DT dog_NN barked_VBD ._.\n"),
                          dir.write("r/r2.txt", "<p>\nthe_DT THE_DT end_NN\n")};
    settings.sepClass = "[_]";
    settings.stopExpression = std::string(kDefaultStopList);
  }

  // Keys are lower-cased so that a test need not know which spelling of a merged item the row
  // shows. Rows differing only in case would fall on one key, the later replacing the earlier, so
  // the size of the map alone does not prove that variants were merged; the frequencies do.
  std::map<std::string, KeywordRow> rowsByItem(const KeywordResult& result) {
    std::map<std::string, KeywordRow> rows;
    for (const KeywordRow& row : result.rows) {
      std::string key(row.item);
      for (char& c : key) {
        // Goes through unsigned char because tolower is undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      rows[key] = row;
    }
    return rows;
  }

  testing::TempDir dir;
  KeywordSettings settings;
};

TEST_F(KeywordsRunTest, CountsSizesRangesAndDispersion) {
  const KeywordResult result = runKeywords(settings);
  ASSERT_TRUE(result.status.isOk()) << result.status.message();
  // Sizes count every token, the stop-listed "." included.
  EXPECT_EQ(result.targetTokens, 10u);
  EXPECT_EQ(result.referenceTokens, 7u);
  EXPECT_EQ(result.targetFiles, 2u);
  EXPECT_EQ(result.referenceFiles, 2u);
  auto rows = rowsByItem(result);
  EXPECT_EQ(rows.count("."), 0u);
  // Has to hold before the loop below, where at() throws for an item that has no row.
  ASSERT_EQ(rows.size(), 8u);  // the, cat, sat, ran, a, dog, barked, end
  struct Expect {
    const char* item;
    std::uint64_t f1, f2;
    std::uint32_t range1, range2;
    double dp1, dp2;  // -1: undefined
  };
  // DP is half the sum, over the files, of the gap between a file's share of the tokens and its
  // share of the item. "sat" is once in each target file, so the shares 0.6 and 0.4 meet 0.5 and
  // 0.5: (0.1 + 0.1) / 2 = 0.1. "cat" is only in t1: (0.4 + 0.4) / 2 = 0.4. An item absent from a
  // side has no shares, hence no DP there.
  const Expect expected[] = {
      {"the", 2, 3, 1, 2, 0.4, 0.5 * (4.0 / 7 - 1.0 / 3 + 2.0 / 3 - 3.0 / 7)},
      {"cat", 2, 0, 1, 0, 0.4, -1},
      {"sat", 2, 0, 2, 0, 0.1, -1},
      {"a", 1, 0, 1, 0, 0.6, -1},
      {"dog", 1, 1, 1, 1, 0.6, 3.0 / 7},
      {"barked", 0, 1, 0, 1, -1, 3.0 / 7},
      {"end", 0, 1, 0, 1, -1, 4.0 / 7},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.item);
    const KeywordRow& row = rows.at(e.item);
    EXPECT_EQ(row.targetFrequency, e.f1);
    EXPECT_EQ(row.referenceFrequency, e.f2);
    EXPECT_EQ(row.targetRange, e.range1);
    EXPECT_EQ(row.referenceRange, e.range2);
    EXPECT_EQ(row.targetDP.has_value(), e.dp1 >= 0);
    EXPECT_EQ(row.referenceDP.has_value(), e.dp2 >= 0);
    if (e.dp1 >= 0) {
      EXPECT_NEAR(*row.targetDP, e.dp1, 1e-12);
    }
    if (e.dp2 >= 0) {
      EXPECT_NEAR(*row.referenceDP, e.dp2, 1e-12);
    }
    // The scores are compared exactly, not within a tolerance: the row must come from the same
    // functions fed with the full sizes 10 and 7.
    const KeywordCounts c{e.f1, 10, e.f2, 7};
    EXPECT_EQ(row.g2, signedLogLikelihood(c));
    EXPECT_EQ(row.lrc, conservativeLogRatio(c, 0.05 / 8));  // Bonferroni over 8 rows
  }
  // Descending LRC, ties by item in byte order.
  for (std::size_t k = 1; k < result.rows.size(); ++k) {
    const KeywordRow& a = result.rows[k - 1];
    const KeywordRow& b = result.rows[k];
    EXPECT_TRUE(a.lrc > b.lrc || (a.lrc == b.lrc && a.item < b.item)) << a.item << " " << b.item;
  }
}

TEST_F(KeywordsRunTest, FiltersChooseRowsNeverSizes) {
  struct Case {
    int minFrequency;
    MinFrequencySide side;
    bool stop;
    std::vector<std::string> items;
  };
  // The frequencies behind the lists: "the" 2 and 3, "cat" and "sat" 2 and 0, "dog" 1 and 1. With
  // a minimum of 2 on either side "dog" drops out, because one side must reach the minimum by
  // itself and the sum does not count. The last case turns the stop list off, and "." comes in
  // with 1 and 1.
  const Case cases[] = {
      {2, MinFrequencySide::kEither, true, {"cat", "sat", "the"}},
      {1, MinFrequencySide::kTarget, true, {"a", "cat", "dog", "ran", "sat", "the"}},
      {1, MinFrequencySide::kReference, true, {"barked", "dog", "end", "the"}},
      {1, MinFrequencySide::kBoth, true, {"dog", "the"}},
      {1, MinFrequencySide::kBoth, false, {".", "dog", "the"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minFrequency);
    settings.minFrequency = c.minFrequency;
    settings.minFrequencyIn = c.side;
    settings.useStopList = c.stop;
    const KeywordResult result = runKeywords(settings);
    ASSERT_TRUE(result.status.isOk()) << result.status.message();
    std::vector<std::string> items;
    // The map iterates in byte order of its keys, so the expected lists are alphabetical whatever
    // the sort of the result.
    for (const auto& [item, row] : rowsByItem(result)) {
      items.push_back(item);
    }
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(result.targetTokens, 10u);
    EXPECT_EQ(result.referenceTokens, 7u);
  }
}

// The held counts: another confidence, sort or filter scores them again
// and gives what a fresh count gives.
TEST_F(KeywordsRunTest, SecondRunReusesTheCounts) {
  const KeywordResult first = runKeywords(settings);
  ASSERT_TRUE(first.status.isOk());
  KeywordSettings other = settings;
  other.confidence = 0.99;
  other.bonferroni = false;
  other.sort = KeywordColumn::kG2;
  other.minFrequency = 2;
  const KeywordResult again = runKeywords(other, noProgress(), &first);
  ASSERT_TRUE(again.status.isOk());
  EXPECT_EQ(again.counts, first.counts);
  EXPECT_EQ(keywordTableText(again, other), keywordTableText(runKeywords(other), other));
  // The item type decides what is counted, so the held word counts cannot serve here. The target
  // has three DT tags, from "The", "the" and "A".
  other.type = KeywordItemType::kPos;
  const KeywordResult recounted = runKeywords(other, noProgress(), &first);
  EXPECT_NE(recounted.counts, first.counts);
  EXPECT_EQ(rowsByItem(recounted).at("dt").targetFrequency, 3u);
}

// A window's progress: the files are read one at a time, line by line,
// yielding, and the table is the quiet run's; the files are announced in
// order, target first.
TEST_F(KeywordsRunTest, YieldingRunGivesTheQuietTable) {
  const KeywordResult quiet = runKeywords(settings);
  testing::RecordingProgress progress;
  progress.recordSteps = false;
  const KeywordResult yielding = runKeywords(settings, progress);
  ASSERT_TRUE(yielding.status.isOk());
  EXPECT_EQ(keywordTableText(yielding, settings), keywordTableText(quiet, settings));
  EXPECT_GT(progress.yieldCount, 0);
  std::vector<std::string> files;
  for (const std::string& event : progress.events) {
    // rfind with position 0 can only match at the start, so this is a prefix test that leaves
    // other events out.
    if (event.rfind("file ", 0) == 0) {
      files.push_back(event);
    }
  }
  EXPECT_EQ(files, (std::vector<std::string>{"file 1/4", "file 2/4", "file 3/4", "file 4/4"}));
}

// The reference as its own length-1 list, written by the frequency lists:
// the same rows, only the reference's range and DP left empty. The WORD and
// POS list's split lines are joined back into their tokens.
TEST_F(KeywordsRunTest, ListReferenceMatchesItsCorpus) {
  for (const KeywordItemType type :
       {KeywordItemType::kWord, KeywordItemType::kPos, KeywordItemType::kWordAndPos}) {
    SCOPED_TRACE(std::string(keywordItemTypeName(type)));
    settings.type = type;
    FreqListSettings lists;
    for (const std::string& path : settings.reference) {
      lists.files.push_back({path, true});
    }
    lists.sepClass = settings.sepClass;
    lists.types = {.word = type == KeywordItemType::kWord,
                   .pos = type == KeywordItemType::kPos,
                   .wordAndPos = type == KeywordItemType::kWordAndPos};
    lists.clusterLengths = {1};
    // The list has to hold every token, "." included, because the reference size is the sum of its
    // counts. With the stop list on it would come to 6 instead of 7, and the scores would differ
    // from the corpus run.
    lists.useStopList = false;
    // Keeps the "<p>" line of r2 out of the list, as the keyword count does with header lines.
    lists.skipHeaderLines = true;
    std::vector<std::string> written;
    ASSERT_TRUE(runFrequencyLists(lists, dir.path(), noListProgress(), &written).isOk());
    ASSERT_EQ(written.size(), 1u);

    const KeywordResult corpus = runKeywords(settings);
    KeywordSettings fromList = settings;
    fromList.reference.clear();
    fromList.referenceList = written[0];
    const KeywordResult list = runKeywords(fromList);
    ASSERT_TRUE(list.status.isOk()) << list.status.message();
    EXPECT_TRUE(list.referenceIsList);
    EXPECT_EQ(list.referenceTokens, corpus.referenceTokens);
    ASSERT_EQ(list.rows.size(), corpus.rows.size());
    // Rows are compared by position, so this also checks that both runs sort alike.
    for (std::size_t k = 0; k < list.rows.size(); ++k) {
      EXPECT_EQ(list.rows[k].item, corpus.rows[k].item);
      EXPECT_EQ(list.rows[k].referenceFrequency, corpus.rows[k].referenceFrequency);
      EXPECT_EQ(list.rows[k].lrc, corpus.rows[k].lrc);
      EXPECT_FALSE(list.rows[k].referenceRange.has_value());
      EXPECT_FALSE(list.rows[k].referenceDP.has_value());
    }
  }
}

TEST_F(KeywordsRunTest, PlainListsAndTheirBadLines) {
  KeywordSettings fromList = settings;
  fromList.reference.clear();
  // Case variants merge; a count of 0 is an item on neither side.
  fromList.referenceList = dir.write("plain.tsv", "the\t3\nTHE\t1\n\nzebra\t0\ncat\t 2 \n");
  const KeywordResult result = runKeywords(fromList);
  ASSERT_TRUE(result.status.isOk()) << result.status.message();
  EXPECT_EQ(result.referenceTokens, 6u);
  auto rows = rowsByItem(result);
  EXPECT_EQ(rows.at("the").referenceFrequency, 4u);
  EXPECT_EQ(rows.at("cat").referenceFrequency, 2u);
  EXPECT_EQ(rows.count("zebra"), 0u);

  // In turn: no TAB, a count that is no number, a negative count, an empty item, an empty count,
  // too many fields, and a count too large for 64 bits.
  const char* bad[] = {
      "the 3", "the\tx", "the\t-1", "\t5", "the\t", "a\tb\tc\t4", "the\t99999999999999999999999"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // A good line comes first, so the message must name the line really at fault, and the empty
    // rows show that nothing is scored from the part already read.
    fromList.referenceList = dir.write("bad.tsv", std::string("ok\t1\n") + line + "\n");
    const KeywordResult failed = runKeywords(fromList);
    EXPECT_FALSE(failed.status.isOk());
    EXPECT_NE(failed.status.message().find("line 2"), std::string::npos) << failed.status.message();
    EXPECT_TRUE(failed.rows.empty());
  }
}

TEST_F(KeywordsRunTest, RefusesWhatCannotBeCompared) {
  struct Case {
    const char* what;
    std::vector<std::string> target, reference;
    std::string list;
  };
  // Holds a header line and an empty line but no token, so the file can be read and still gives a
  // corpus of size 0.
  const std::string empty = dir.write("empty.txt", "<only a header>\n\n");
  // The first case lists the target files in reverse, so order must not hide that both sides are
  // the same. The second reaches t1 through "..", so comparing the path strings would not be
  // enough.
  const Case cases[] = {
      {"same files", settings.target, {settings.target[1], settings.target[0]}, ""},
      {"same file by another name", {settings.target[0]}, {dir.path() + "/t/../t/t1.txt"}, ""},
      {"unreadable reference", settings.target, {dir.path() + "/missing.txt"}, ""},
      {"unreadable list", settings.target, {}, dir.path() + "/missing.tsv"},
      {"empty target", {empty}, settings.reference, ""},
      {"empty reference", settings.target, {empty}, ""},
      {"empty list", settings.target, {}, dir.write("empty.tsv", "")},
      {"no reference", settings.target, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeywordSettings s = settings;
    s.target = c.target;
    s.reference = c.reference;
    s.referenceList = c.list;
    const KeywordResult result = runKeywords(s);
    EXPECT_FALSE(result.status.isOk());
    // A refused run leaves no counts that a later run could reuse.
    EXPECT_FALSE(result.counts);
  }
  EXPECT_TRUE(namesSameFiles({settings.target[0]}, {dir.path() + "/t/../t/t1.txt"}));
  EXPECT_FALSE(namesSameFiles(settings.target, settings.reference));
}

}  // namespace
}  // namespace velmora
