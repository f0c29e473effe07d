// TStat: the corpus tokens, the frequency tables, the collocate tables, the
// scored rows and the table edits, on small corpora written to disk.
#include "velmora/stat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "counting/clusters.h"
#include "temp_dir.h"
#include "velmora/collocate_table.h"
#include "velmora/commands/search_run.h"
#include "velmora/query.h"
#include "velmora/string_list.h"

namespace velmora {
namespace {

// The separator class for tagged text; an empty separator means raw text, as in
// RawTextFillsOnlyTheWholeTokenTables.
constexpr const char* kTagged = "[_]";

// One collocation run over a corpus of one file, in the calling order of
// the Colligate command; the hits come with their word matrix.
class StatRun {
 public:
  // The separator is set before the load because it decides how the lines are cut into tokens. The
  // corpus is written to disk since it is read twice: here for the tokens, and again by the search
  // in each run().
  explicit StatRun(const std::string& corpus, const std::string& separator = kTagged)
      : m_separator(separator) {
    m_path = m_dir.write("corpus.txt", corpus);
    stats.SetSeparator(separator);
    stats.ClearAll();
    EXPECT_TRUE(stats.LoadCorpusFile(m_path).isOk());
  }

  // Frequencies, node search (context widths = spans) and collocates.
  void run(const std::string& node, int left, int right, bool ignoreCase = true) {
    // A test may call run() several times on one object with other spans or case handling, so the
    // tables of the run before are emptied first.
    stats.FreqBoth.clear();
    stats.FreqWord.clear();
    stats.FreqPos.clear();
    stats.BuildFrequencies(ignoreCase);
    // The search folds case exactly when the tables do, and its context is as wide as the spans,
    // so the word matrix has the slots that CollectCollocates reads below.
    runSearch(engine, {m_path}, node,
              {.sepClass = m_separator,
               .search = {.caseSensitive = !ignoreCase,
                          .leftSpan = left,
                          .rightSpan = right,
                          .buildMatrix = true}});
    stats.ClearCollocates();
    // Needs the matrix of the search just made. Counts.Fn, the number of hits, comes from this
    // step, while Counts.N comes from BuildFrequencies.
    stats.CollectCollocates(engine.WordMatrix, left, right, ignoreCase);
  }

  // "f(n,c)\thits" of a collocate, or empty.
  std::string value(std::string_view mode, std::string_view name) const {
    // An unknown mode gives the same empty string as a name that is not in the table.
    const CollocateTable* table = stats.collocateTable(mode);
    return table == nullptr ? std::string() : table->value(name);
  }

  // Gives -1 for an unknown mode or a form that is not in the table, so that absence cannot be
  // taken for a count.
  int64_t frequency(std::string_view mode, std::string_view form) const {
    int64_t count = -1;
    const FrequencyTable* table = stats.frequencyTable(mode);
    if (table == nullptr || !table->find(form, count)) {
      return -1;
    }
    return count;
  }

  TStat stats;
  TQuery engine;

 private:
  testing::TempDir m_dir;
  std::string m_path;
  std::string m_separator;
};

// The line that starts with "<" is dropped whole, d_Q included. With span 2 the window passes both
// ends of the line, yet the empty places add no row and the tables stay those of span 1. A table
// line is the name, the count and the hit numbers, from 0, each followed by a comma.
TEST(Stat, HeaderLinesAreSkippedAndPadsNeverCount) {
  StatRun r("a_X b_Y c_Z\n<p> d_Q\n");
  EXPECT_EQ(r.stats.Tokens.size(), 3u);
  EXPECT_EQ(r.stats.Tokens.entry(1), " b_Y ");
  for (int span : {1, 2}) {
    SCOPED_TRACE(span);
    r.run("b_Y", span, span);
    EXPECT_EQ(r.stats.Counts.N, 3);
    EXPECT_EQ(r.stats.Counts.Fn, 1);
    ASSERT_EQ(r.stats.CollBoth.size(), 2u);
    EXPECT_EQ(r.stats.CollBoth[0], "a_X\t1\t0,");
    EXPECT_EQ(r.stats.CollBoth[1], "c_Z\t1\t0,");
  }
}

TEST(Stat, OccurrencesCountAndHitListsHoldEachHitOnce) {
  StatRun r("a_X b_Y a_X\nb_Y b_Y\n");
  r.run("b_Y", 1, 1);
  // a_X stands on both sides of hit 0: two occurrences, but the hit is listed once.
  EXPECT_EQ(r.value("BOTH", "a_X"), "2\t0,");
  EXPECT_EQ(r.frequency("BOTH", "a_X"), 2);
  // Line two: each hit is the other's collocate; hits 1 and 2, newest first.
  EXPECT_EQ(r.value("BOTH", "b_Y"), "2\t2,1,");
  EXPECT_EQ(r.frequency("BOTH", "b_Y"), 3);
}

TEST(Stat, WordAndTagPartsMergeForms) {
  StatRun r("x_Q run_VV y_Q\nx_Q run_NN walk_VV y_Q\n");
  r.run("x_Q", 0, 2);
  // Hit 0 brings run_VV and hit 1 brings run_NN, which share the word "run"; the tag VV likewise
  // joins run_VV and walk_VV. The whole tokens stay apart, so run_VV counts 1.
  EXPECT_EQ(r.value("WORD", "run"), "2\t1,0,");
  EXPECT_EQ(r.frequency("WORD", "run"), 2);
  EXPECT_EQ(r.value("POS", "VV"), "2\t1,0,");
  EXPECT_EQ(r.frequency("POS", "VV"), 2);
  EXPECT_EQ(r.value("BOTH", "run_VV"), "1\t0,");
}

TEST(Stat, TokenParts) {
  struct Case {
    const char* token;
    const char* word;
    const char* tag;
  };
  // The cut is at the first "_", so "a_b_NN" gives "a" and "b_NN". Without "_" the word is empty
  // and the whole token is the tag.
  const Case cases[] = {
      {"AT&T_NP", "AT&T", "NP"}, {"a_b_NN", "a", "b_NN"}, {"word/NN", "", "word/NN"},
      {"_NN", "", "NN"},         {"x_", "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(wordPartOf(c.token), c.word);
    EXPECT_EQ(tagPartOf(c.token), c.tag);
  }
}

TEST(Stat, CaseIsFoldedExactlyWhenIgnored) {
  StatRun r("The_AT cat_NN ran_VV\nthe_AT cat_NN sat_VV\n");
  r.run("cat_NN", 1, 0, true);
  EXPECT_EQ(r.stats.CollBoth.size(), 1u);
  // Look-ups fold case as the tables do: a spelling that is not in the corpus finds the merged
  // count of The_AT and the_AT. After the case-sensitive run below, THE_AT finds nothing.
  EXPECT_EQ(r.frequency("BOTH", "THE_at"), 2);
  EXPECT_EQ(r.value("BOTH", "the_at"), "2\t1,0,");
  r.run("cat_NN", 1, 0, false);
  EXPECT_EQ(r.stats.CollBoth.size(), 2u);
  EXPECT_EQ(r.stats.CollBoth[0], "The_AT\t1\t0,");  // byte order: capitals first
  EXPECT_EQ(r.frequency("BOTH", "The_AT"), 1);
  EXPECT_EQ(r.frequency("BOTH", "THE_AT"), -1);
}

TEST(Stat, HashTokensAreNeverCollocatesButCount) {
  StatRun r("C#_NP b_Y =_SYM\n");
  r.run("b_Y", 1, 1);
  // C#_NP still counts in N and in the frequencies; only the collocate table leaves it out. A
  // token "=" is an ordinary collocate.
  EXPECT_EQ(r.stats.Counts.N, 3);
  EXPECT_EQ(r.frequency("BOTH", "C#_NP"), 1);
  EXPECT_EQ(r.value("BOTH", "C#_NP"), "");
  EXPECT_EQ(r.value("BOTH", "=_SYM"), "1\t0,");
  EXPECT_EQ(r.frequency("BOTH", "=_SYM"), 1);
  EXPECT_EQ(r.frequency("WORD", "="), 1);
}

TEST(Stat, RawTextFillsOnlyTheWholeTokenTables) {
  StatRun r("He is cold.\n", "");
  r.run("cold", 1, 1);
  EXPECT_EQ(r.stats.Counts.N, 4);  // the full stop is a token of its own
  EXPECT_EQ(r.value("BOTH", "."), "1\t0,");
  EXPECT_EQ(r.value("BOTH", "is"), "1\t0,");
  // Raw tokens have no word and tag parts, so only the BOTH tables are filled.
  EXPECT_TRUE(r.stats.CollWord.empty());
  EXPECT_TRUE(r.stats.CollPos.empty());
  EXPECT_TRUE(r.stats.FreqWord.empty());
  EXPECT_TRUE(r.stats.FreqPos.empty());
}

TEST(Stat, EmptyCorpusAndUnreadableFile) {
  // A header, an empty line and a line of blanks give no token, and the frequencies are then built
  // from nothing: N is 0 and no row is made.
  StatRun r("<text>\n\n   \n");
  EXPECT_TRUE(r.stats.Tokens.empty());
  r.stats.BuildFrequencies(true);
  EXPECT_EQ(r.stats.Counts.N, 0);
  EXPECT_TRUE(r.stats.FreqBoth.empty());
  const Status status = r.stats.LoadCorpusFile("no/such/file.txt");
  EXPECT_EQ(status.code(), Status::Code::kIoError);
  EXPECT_NE(status.message().find("no/such/file.txt"), std::string::npos);
}

// A little corpus with the awkward forms: case variants, tokens without "_"
// or with several, empty word and tag parts, "=", "#", a header line.
std::string awkwardCorpus() {
  const char* words[] = {"the", "The", "THE", "cat", "Cat", "=", "a_b", "", "x#y", "run"};
  const char* tags[] = {"AT", "at", "NN", "VV", "", "SYM"};
  std::string corpus = "<header>\n";
  // A linear congruential generator with a fixed start: unsigned arithmetic wraps by definition,
  // so each run gets the same corpus. The upper bits are taken because the low bits of such a
  // generator repeat after short periods.
  uint32_t state = 12345;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  for (int line = 0; line < 60; ++line) {
    // From 0 to 8 tokens, so some lines are empty.
    const int length = static_cast<int>(next(9));
    for (int t = 0; t < length; ++t) {
      if (t > 0) {
        corpus += ' ';
      }
      corpus += words[next(10)];
      // One draw in seven, on average, leaves the token without "_"; with the empty word this can
      // also leave nothing between two blanks.
      if (next(7) != 0) {
        corpus += '_';
        corpus += tags[next(6)];
      }
    }
    corpus += '\n';
  }
  return corpus;
}

// The frequency tables give exactly the counts of the counted lines that
// CountFrequencies makes from a copy of the tokens' entries.
TEST(Stat, FrequenciesAgreeWithCountFrequencies) {
  StatRun r(awkwardCorpus());
  ASSERT_GT(r.stats.Tokens.size(), 100u);
  for (bool ignoreCase : {true, false}) {
    SCOPED_TRACE(ignoreCase);
    r.stats.FreqBoth.clear();
    r.stats.FreqWord.clear();
    r.stats.FreqPos.clear();
    r.stats.BuildFrequencies(ignoreCase);
    TStringList both;
    TStringList words;
    TStringList tags;
    // The parts are cut by hand, by the rule of wordPartOf and tagPartOf: without "_" the word is
    // empty and the whole entry goes to the tags. An entry keeps its surrounding blanks, so a word
    // part keeps the leading one and a tag part the trailing one.
    for (std::size_t i = 0; i < r.stats.Tokens.size(); ++i) {
      const std::string entry = r.stats.Tokens.entry(i);
      both.add(entry);
      const std::size_t underscore = entry.find('_');
      words.add(underscore == std::string::npos ? std::string() : entry.substr(0, underscore));
      tags.add(underscore == std::string::npos ? entry : entry.substr(underscore + 1));
    }
    struct Mode {
      const char* name;
      TStringList* entries;
    };
    for (const Mode& mode : {Mode{"BOTH", &both}, Mode{"WORD", &words}, Mode{"POS", &tags}}) {
      SCOPED_TRACE(mode.name);
      TStringList counted;
      TDisplay::CountFrequencies(*mode.entries, counted, "A-Z", ignoreCase);
      // The loop below looks up only the forms of counted; equal sizes rule out further forms in
      // the frequency table.
      EXPECT_EQ(r.stats.frequencyTable(mode.name)->size(), counted.size());
      for (const std::string& line : counted.entries) {
        // A counted line is the form, " =" and the count. The last " =" is searched because the
        // form may itself contain "=", while the digits after it cannot.
        const std::size_t sep = line.rfind(" =");
        ASSERT_NE(sep, std::string::npos) << line;
        EXPECT_EQ(r.frequency(mode.name, line.substr(0, sep)), std::stoll(line.substr(sep + 2)))
            << line;
      }
    }
  }
}

// Collecting from the hits gives the tables that the word matrix gives.
TEST(Stat, HitsGiveTheTablesOfTheWordMatrix) {
  StatRun r(awkwardCorpus());
  for (bool ignoreCase : {true, false}) {
    SCOPED_TRACE(ignoreCase);
    r.run("\\S+_(AT|NN)", 4, 3, ignoreCase);
    ASSERT_GT(r.engine.Hits.size(), 20u);
    const std::vector<std::string> both = r.stats.CollBoth.lines();
    const std::vector<std::string> words = r.stats.CollWord.lines();
    const std::vector<std::string> tags = r.stats.CollPos.lines();
    // The hits carry 4 words of left context, so the second argument stays 4 while the third, the
    // span collected, narrows to 2. The matrix is as wide as before, and both ways must pick the
    // same nearer slots from it.
    for (int left : {4, 2}) {
      r.stats.ClearCollocates();
      r.stats.collectCollocatesOfHits(r.engine.Hits, 4, left, 3, ignoreCase);
      TStat literal;
      literal.SetSeparator(kTagged);
      literal.CollectCollocates(r.engine.WordMatrix, left, 3, ignoreCase);
      EXPECT_EQ(r.stats.CollBoth.lines(), literal.CollBoth.lines());
      EXPECT_EQ(r.stats.CollWord.lines(), literal.CollWord.lines());
      EXPECT_EQ(r.stats.CollPos.lines(), literal.CollPos.lines());
      if (left == 4) {
        EXPECT_EQ(r.stats.CollBoth.lines(), both);
        EXPECT_EQ(r.stats.CollWord.lines(), words);
        EXPECT_EQ(r.stats.CollPos.lines(), tags);
      }
    }
    // Collecting for one mode must leave the other two tables empty and give the same tag table as
    // collecting for all three.
    r.stats.ClearCollocates();
    r.stats.collectCollocatesOfHits(r.engine.Hits, 4, 4, 3, ignoreCase,
                                    CollocateModes::only("POS"));
    EXPECT_TRUE(r.stats.CollBoth.empty());
    EXPECT_TRUE(r.stats.CollWord.empty());
    EXPECT_EQ(r.stats.CollPos.lines(), tags);
  }
}

// Spans are passed as text, as TParamInfo holds them. The defaults give a total span of 4 + 4 = 8.
TParamInfo paramsOf(const char* mode, const char* left = "4", const char* right = "4") {
  TParamInfo params;
  params.CollMode = mode;
  params.LeftSpan = left;
  params.RightSpan = right;
  return params;
}

// The rows of the worked example, made from table lines written by hand.
TEST(Stat, ComputeResultsScoresEveryLineInTableOrder) {
  TStat stats;
  stats.FreqBoth.add("cake_NN1", 1500);
  stats.FreqBoth.add("tea_NN1", 1500);
  // The second column is the count that is scored; the hit numbers after it are not counted, so 60
  // may stand beside two of them.
  stats.CollBoth.add("cake_NN1\t60\t3,1,");
  stats.CollBoth.add("tea_NN1\t30\t2,");
  stats.Counts.N = 100000;
  stats.Counts.Fn = 200;
  stats.ComputeResults(paramsOf("BOTH"));
  ASSERT_EQ(stats.Results.size(), 2u);
  const TStatResult& row = stats.Results[0];
  EXPECT_EQ(row.Collocate, "cake_NN1");
  EXPECT_EQ(std::vector<int32_t>({row.N, row.Span, row.Fn, row.Fc, row.Fnc}),
            std::vector<int32_t>({100000, 8, 200, 1500, 60}));
  // Expected count: 200 * 1500 * 8 / 100000 = 24. MI is log2(60 / 24) = 1.3219, MI3 is log2(60 *
  // 60 * 60 / 24) = 13.1357 and the T-score is (60 - 24) / sqrt(60) = 4.6476. Rows hold scores
  // rounded to four decimals, which is why these short literals compare as equal doubles.
  EXPECT_DOUBLE_EQ(row.MI, 1.3219);
  EXPECT_DOUBLE_EQ(row.MI3, 13.1357);
  EXPECT_DOUBLE_EQ(row.ZScore, 7.3870);
  EXPECT_DOUBLE_EQ(row.TScore, 4.6476);
  EXPECT_DOUBLE_EQ(row.LogLog, 2.3784);
  EXPECT_DOUBLE_EQ(row.LogLikelihood, 266.0126);
  EXPECT_EQ(stats.Results[1].Collocate, "tea_NN1");
  EXPECT_EQ(stats.Results[1].LogLog, 0);
  EXPECT_DOUBLE_EQ(stats.Results[1].LogLikelihood, 88.5182);
  EXPECT_EQ(stats.Counts.Span, 8);

  // The rows of the run before must go too, although the mode names no table.
  stats.ComputeResults(paramsOf("Both"));
  EXPECT_TRUE(stats.Results.empty());  // the mode is compared exactly
}

// A corpus token "#_#" (a Penn tag for "#") leaves an empty slot once the
// pads are removed, and a TAB keeps two tokens in one slot: neither may end
// the table. The empty slot is no collocate; the joined slot has no corpus
// frequency and is left out, counted. Word matrix and hits agree.
TEST(Stat, EmptyAndJoinedSlotsLeaveTheOtherRows) {
  struct Case {
    const char* corpus;
    const char* mode;
    int left;
    int right;
    std::vector<std::string> collocates;
    std::size_t leftOut;
  };
  // In the third case the slots right of the node are the pair joined by the TAB, cat_NN and one
  // past the line's end. The pair becomes one collocate line without a frequency, hence one left
  // out.
  const Case cases[] = {
      {"a_DT #_# dog_NN saw_VBD the_DT\n", "BOTH", 2, 2, {"a_DT", "saw_VBD", "the_DT"}, 0},
      {"a_DT #_# dog_NN #_# the_DT\n", "POS", 2, 2, {"DT"}, 0},
      {"a_DT dog_NN bark_VB\tthe_DT cat_NN\n", "BOTH", 1, 3, {"a_DT", "cat_NN"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corpus);
    StatRun r(c.corpus);
    r.run("dog_NN", c.left, c.right);
    // Also 5 in the third case: reading the corpus splits at the TAB, though the search keeps both
    // tokens in one slot.
    EXPECT_EQ(r.stats.Counts.N, 5);
    const std::vector<std::string> matrixLines = r.stats.collocateTable(c.mode)->lines();
    r.stats.ClearCollocates();
    r.stats.collectCollocatesOfHits(r.engine.Hits, c.left, c.left, c.right, true);
    EXPECT_EQ(matrixLines, r.stats.collocateTable(c.mode)->lines());
    // Only the sum of the spans enters the scores, and it is 4 in each case, 1 + 3 included.
    r.stats.ComputeResults(paramsOf(c.mode, "2", "2"));
    std::vector<std::string> collocates;
    for (const TStatResult& row : r.stats.Results) {
      collocates.push_back(row.Collocate);
    }
    EXPECT_EQ(collocates, c.collocates);
    EXPECT_EQ(r.stats.LeftOutCollocates, c.leftOut);
  }
}

// A line without a frequency, or with a count that is no number, makes no
// row; the lines after it make theirs, and the left-out lines are counted.
TEST(Stat, ComputeResultsLeavesOutCollocatesWithoutFrequency) {
  TStat stats;
  stats.FreqWord.add("a", 5);
  stats.FreqWord.add("c", 5);
  stats.FreqWord.add("d", 5);
  stats.CollWord.add("a\t1\t0,");
  stats.CollWord.add("b\t1\t0,");
  stats.CollWord.add("c\t1\t0,");
  // "d" has a frequency, so only its count "x" keeps it from making a row; "b" has a valid count
  // but no frequency.
  stats.CollWord.add("d\tx\t0,");
  stats.Counts.N = 100;
  stats.Counts.Fn = 1;
  stats.ComputeResults(paramsOf("WORD", "1", "0"));
  ASSERT_EQ(stats.Results.size(), 2u);
  EXPECT_EQ(stats.Results[0].Collocate, "a");
  EXPECT_EQ(stats.Results[1].Collocate, "c");
  EXPECT_EQ(stats.LeftOutCollocates, 2u);
  EXPECT_EQ("2 collocates left out: no corpus frequency",
            leftOutCollocatesText(stats.LeftOutCollocates));
  // With nothing left out the text is empty.
  EXPECT_EQ("", leftOutCollocatesText(0));
}

TEST(Stat, MergeRenameAndHitsOf) {
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "hit lists made when read" : "whole lines");
    TStat stats;
    if (deferred) {
      // The same lines with their hit lists made when read.
      const std::vector<std::string> hits = {"4,1,", "2,1,", "0,"};
      // The function gets a line's index in the assigned order. It holds its own copy of hits,
      // because the table asks for lists after this block, and the local vector, have ended.
      stats.CollWord.assignDeferred({"run\t10\t", "runs\t5\t", "walk\t3\t"},
                                    [hits](std::size_t line) { return hits.at(line); });
    } else {
      stats.CollWord.add("run\t10\t4,1,");
      stats.CollWord.add("runs\t5\t2,1,");
      stats.CollWord.add("walk\t3\t0,");
    }
    const TParamInfo params = paramsOf("WORD");
    // Names are matched without regard to case. An absent name and a table without lines both give
    // an empty list.
    EXPECT_EQ(stats.HitsOf("RUNS", params), "2,1,");
    EXPECT_EQ(stats.HitsOf("jog", params), "");
    EXPECT_EQ(stats.HitsOf("run", paramsOf("BOTH")), "");

    // The sources are removed and one line is added at the end: 10 + 5 = 15, with the hit lists
    // joined in the order of the names. Hit 1 is in both lists and stays twice; the blank name is
    // passed over.
    stats.MergeCollocates("Run", {"run", " ", "runs"}, params);
    EXPECT_EQ(stats.CollWord.lines(),
              (std::vector<std::string>{"walk\t3\t0,", "Run\t15\t4,1,2,1,"}));
    EXPECT_EQ(stats.HitsOf("run", params), "4,1,2,1,");
    EXPECT_EQ(stats.CollocateIndexOf("WORD", "runs"), -1);
    EXPECT_EQ(stats.CollocateIndexOf("WORD", "RUN"), 1);
    EXPECT_EQ(stats.CollocateIndexOf("BOTH", "walk"), -1);
    // "words" is no mode, so there is no table to search.
    EXPECT_EQ(stats.CollocateIndexOf("words", "walk"), -1);

    stats.RenameCollocateEntry("WORD", "walk", "stroll");
    EXPECT_EQ(stats.CollWord[0], "stroll\t3\t0,");
    EXPECT_EQ(stats.HitsOf("stroll", params), "0,");
    EXPECT_EQ(stats.CollocateIndexOf("WORD", "walk"), -1);
  }
}

}  // namespace
}  // namespace velmora
