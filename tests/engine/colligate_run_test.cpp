// The Colligate run: the held stages and their redo rules, the early ends,
// failures, and the rows and label of a run.
#include "velmora/commands/colligate_run.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

// Tagged text whose numbers the tests rely on: the two sentences hold 7 and 10 tokens, so N is 17,
// the header line in angle brackets adding none, and "make" occurs three times.
const char* const kFileA =
    "<text id=\"a\">\n"
    "The_AT man_NN1 will_VM make_VV0 a_AT1 cake_NN1 ._.\n"
    "We_PPIS2 make_VV0 the_AT tea_NN1 and_CC they_PPHS2 make_VV0 the_AT cake_NN1 ._.\n";
// Adds 7 tokens and two more hits. "tea/NN1" is joined by a slash instead of an underscore, so the
// separator classes "[_]" and "[_/]" split it differently.
const char* const kFileB = "I_PPIS1 make_VV0 tea/NN1 and_CC make_VV0 noise_NN1 ._.\n";

// GoogleTest builds a new fixture for each test, so no held stage passes from one test to the
// next. Within a test the single command keeps its stages between runs, and that reuse is what the
// tests observe.
class ColligateRunTest : public ::testing::Test {
 protected:
  ColligateRunTest() {
    m_dir.write("a.txt", kFileA);
    m_dir.write("b.txt", kFileB);
    m_dir.write("empty.txt", "<p>\n\n");
  }

  // The baseline that the tests copy and alter. The blanks around the node are deliberate: the
  // first test expects it to arrive as "make".
  ColligateSettings settings(std::vector<std::string> files = {"a.txt"}) const {
    ColligateSettings s;
    s.corpusFolder = m_dir.path();
    s.checkedFiles = std::move(files);
    s.separatorClass = "[_]";
    s.node = " make ";
    s.leftSpan = 2;
    s.rightSpan = 2;
    return s;
  }

  // Which stages a run made anew, as "ABC" with "-" for a reused one.
  static std::string stages(const ColligateRunResult& r) {
    // The flags come from the run's result, not from timing or from the data, so "-BC" means that
    // the corpus was held while the frequencies and the node search were made anew.
    return std::string(r.corpusRead ? "A" : "-") + (r.frequenciesBuilt ? "B" : "-") +
           (r.nodeSearched ? "C" : "-");
  }

  testing::TempDir m_dir;
  // Declared before the command, which is constructed with both and leaves its results in them.
  // Members are initialised in order of declaration, so moving the command above them would hand
  // it objects that do not exist yet.
  TStat m_stats;
  TQuery m_engine;
  ColligateCommand m_command{m_stats, m_engine};
};

TEST_F(ColligateRunTest, FirstRunDoesEveryStageAndReachesTheTable) {
  const ColligateRunResult r = m_command.run(settings());
  EXPECT_EQ(r.end, ColligateEnd::kTable);
  EXPECT_EQ(stages(r), "ABC");
  EXPECT_EQ(r.params.Node, "make");
  EXPECT_EQ(r.params.Corpus, m_dir.path() + " a.txt");
  EXPECT_EQ(m_command.lastParams(), r.params);
  // Span is the sum of both sides, 2 + 2 = 4, and f(n) is the three occurrences of "make". The
  // number of hits in the label is that of the table rows, not of the node hits.
  EXPECT_EQ(r.infoText,
            "N = 17   Span = 4   f(n) = 3   " + std::to_string(r.rows.size()) + " hits");
  ASSERT_FALSE(r.rows.empty());
  EXPECT_EQ(r.rows[0].cells[0], " 1");
  EXPECT_EQ(m_engine.Hits.size(), 3u);
  EXPECT_FALSE(m_stats.CollWord.empty());
}

// A change of collocate mode, span (within the held widths), filter or
// minimum repeats no stage, and gives the table that a fresh run gives.
TEST_F(ColligateRunTest, TableSettingsReuseEveryStage) {
  m_command.run(settings());
  // The held search was made for spans of 2 and 2, so a left span of 1 needs no context that is
  // not already there.
  ColligateSettings changed = settings();
  changed.collMode = "POS";
  changed.leftSpan = 1;
  changed.minFilter = "Min f(n,c)";
  changed.minValue = 2;
  const ColligateRunResult again = m_command.run(changed);
  EXPECT_EQ(stages(again), "---");

  // New statistics, engine and command hold nothing, so this run must do every stage and serves as
  // the reference for the reused one.
  TStat freshStats;
  TQuery freshEngine;
  ColligateCommand fresh(freshStats, freshEngine);
  const ColligateRunResult first = fresh.run(changed);
  EXPECT_EQ(stages(first), "ABC");
  EXPECT_EQ(again.rows, first.rows);
  EXPECT_EQ(again.infoText, first.infoText);
  EXPECT_EQ(m_stats.CollPos.lines(), freshStats.CollPos.lines());  // the drill-down's hit lists
  for (const auto& row : again.rows) {
    // Cell 3 holds the f(n,c) that the filter tests, and the minimum is inclusive: a row with
    // exactly 2 stays.
    EXPECT_GE(std::stoi(row.cells[3]), 2);
  }
}

// A run that lets its hits go gives the same table and label; the next run
// searches again.
TEST_F(ColligateRunTest, RunWithoutKeptHitsGivesTheSameTableAndSearchesAgain) {
  const ColligateRunResult kept = m_command.run(settings());
  ColligateSettings once = settings();
  once.keepHits = false;
  const ColligateRunResult dropped = m_command.run(once);
  // The search held from the first run serves this one too. Its hits are let go only afterwards,
  // so the cost shows in the next run, which repeats the search but neither the reading nor the
  // frequencies.
  EXPECT_EQ(stages(dropped), "---");
  EXPECT_EQ(dropped.rows, kept.rows);
  EXPECT_EQ(dropped.infoText, kept.infoText);
  EXPECT_TRUE(m_engine.Hits.empty());
  const ColligateRunResult again = m_command.run(settings());
  EXPECT_EQ(stages(again), "--C");
  EXPECT_EQ(again.rows, kept.rows);
}

TEST_F(ColligateRunTest, EachSettingRedoesItsStageAndTheLaterOnes) {
  struct Case {
    const char* what;
    void (*change)(ColligateSettings&);
    const char* redone;
  };
  // Each expected string follows from what the stage depends on. Case affects the frequencies but
  // not the reading. Clearing the separator class turns to raw reading and repeats everything,
  // while exchanging one class for another repeats only the search.
  const Case cases[] = {
      {"case", [](ColligateSettings& s) { s.caseSensitive = true; }, "-BC"},
      {"one more file", [](ColligateSettings& s) { s.checkedFiles.push_back("b.txt"); }, "ABC"},
      {"raw reading", [](ColligateSettings& s) { s.separatorClass.clear(); }, "ABC"},
      {"another separator", [](ColligateSettings& s) { s.separatorClass = "[_/]"; }, "--C"},
      {"node", [](ColligateSettings& s) { s.node = "the"; }, "--C"},
      {"node mode", [](ColligateSettings& s) { s.nodeMode = "Default"; }, "--C"},
      {"raw choice", [](ColligateSettings& s) { s.rawText = true; }, "--C"},
      {"wider limits only", [](ColligateSettings& s) { s.leftRangeNum = s.rightRangeNum = 9; },
       "---"},
      {"span beyond the held width",
       [](ColligateSettings& s) {
         // The baseline search was held with widths of 5, so a right span of 6 reaches past it.
         // The case before raises the limits to 9 but leaves the spans at 2, which the held widths
         // still cover.
         s.rightRangeNum = 9;
         s.rightSpan = 6;
       },
       "--C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what the previous case left held, so that each case starts from a full "ABC" run.
    m_command.forget();
    ColligateSettings s = settings();
    s.leftRangeNum = s.rightRangeNum = 5;
    EXPECT_EQ(stages(m_command.run(s)), "ABC");
    c.change(s);
    EXPECT_EQ(stages(m_command.run(s)), c.redone);
    // The same settings once more: the redone stages must themselves be held now, or every later
    // run would repeat them.
    EXPECT_EQ(stages(m_command.run(s)), "---");
  }
}

// A span within the widths of the held search reuses it even after the
// limits were lowered; the recorded widths still cut the contexts.
TEST_F(ColligateRunTest, HeldWidthsDecideTheSearch) {
  ColligateSettings s = settings();
  s.leftRangeNum = 4;
  s.leftSpan = 4;
  const ColligateRunResult wide = m_command.run(s);
  // The limit is now below the span of 4, yet the search held with width 4 still covers it.
  // Cutting the contexts at 2 instead would leave the outer left slots empty and change the rows.
  s.leftRangeNum = 2;
  const ColligateRunResult narrow = m_command.run(s);
  EXPECT_EQ(stages(narrow), "---");
  EXPECT_EQ(narrow.rows, wide.rows);
  s.leftSpan = 5;
  s.leftRangeNum = 5;
  EXPECT_EQ(stages(m_command.run(s)), "--C");
}

TEST_F(ColligateRunTest, EarlyEndsKeepTheLastTable) {
  const ColligateRunResult first = m_command.run(settings());
  ColligateSettings none = settings();
  none.node = "nothing";
  const ColligateRunResult noHits = m_command.run(none);
  EXPECT_EQ(noHits.end, ColligateEnd::kNoHits);
  EXPECT_TRUE(noHits.rows.empty());
  EXPECT_TRUE(noHits.infoText.empty());
  // A run without hits does not replace the recorded parameters, so they still describe the last
  // table that was made.
  EXPECT_EQ(m_command.lastParams().Node, "make");

  const ColligateRunResult back = m_command.run(settings());
  // The search for "nothing" has taken the place of the held one, so going back to "make" searches
  // again, though the corpus and the frequencies are still good.
  EXPECT_EQ(stages(back), "--C");
  EXPECT_EQ(back.rows, first.rows);

  ColligateSettings broken = settings();
  // The unclosed parenthesis makes the pattern invalid. This has no end of its own: it is reported
  // as no hits, and only the patternInvalid flag tells the two apart.
  broken.node = "make(";
  const ColligateRunResult invalid = m_command.run(broken);
  EXPECT_EQ(invalid.end, ColligateEnd::kNoHits);
  EXPECT_TRUE(invalid.patternInvalid);

  const ColligateRunResult empty = m_command.run(settings({"empty.txt"}));
  EXPECT_EQ(empty.end, ColligateEnd::kNoTokens);
  // No files at all end the same way as a file without tokens.
  EXPECT_EQ(m_command.run(settings({})).end, ColligateEnd::kNoTokens);
}

TEST_F(ColligateRunTest, UnreadableFileFailsAndIsReadAgainNextTime) {
  const ColligateRunResult failed = m_command.run(settings({"a.txt", "gone.txt"}));
  EXPECT_EQ(failed.end, ColligateEnd::kFailed);
  EXPECT_NE(failed.status.message().find("gone.txt"), std::string::npos);
  m_dir.write("gone.txt", kFileB);
  // The settings equal those of the failed run, so only the failure itself can cause "ABC": a
  // reading that broke off must not count as held.
  const ColligateRunResult again = m_command.run(settings({"a.txt", "gone.txt"}));
  EXPECT_EQ(again.end, ColligateEnd::kTable);
  EXPECT_EQ(stages(again), "ABC");
  EXPECT_EQ(m_stats.Counts.N, 17 + 7);
}

// A corpus of one file of several blocks (above 1 MiB) and a few small
// ones, in which "make" is frequent and its contexts vary in case.
class StreamedColligateTest : public ::testing::Test {
 protected:
  StreamedColligateTest() {
    const char* const words[] = {"make_VV0",  "Make_VV0", "the_AT",   "The_AT", "cake_NN1",
                                 "tea_NN1",   "and_CC",   "we_PPIS2", "a_AT1",  "x#y_NN1",
                                 "noise_NN1", "._.",      "MAKE_NN1", "it_PPH1"};
    // The fixed seed and the plain remainder below give the same text on every platform; the
    // standard leaves the results of its distributions to the library.
    std::mt19937 random(11);
    for (int file = 0; file < 4; ++file) {
      std::string text = "<text>\n";
      // File 1 gets 90000 lines of 6 to 7 words on average, several MiB in all. The others get
      // 300, 900 and 1200 lines, so small files stand before and after the large one.
      const int lines = file == 1 ? 90000 : 300 * (file + 1);
      for (int line = 0; line < lines; ++line) {
        const int count = 1 + static_cast<int>(random() % 12);
        for (int w = 0; w < count; ++w) {
          text += (w == 0 ? "" : " ") + std::string(words[random() % std::size(words)]);
        }
        // Every fifth line ends in CRLF, so both line endings occur within one file.
        text += line % 5 == 0 ? "\r\n" : "\n";
      }
      m_files.push_back("f" + std::to_string(file) + ".txt");
      m_dir.write(m_files.back(), text);
    }
  }

  ColligateSettings settings() const {
    ColligateSettings s;
    s.corpusFolder = m_dir.path();
    s.checkedFiles = m_files;
    s.separatorClass = "[_]";
    s.node = "make";
    s.leftSpan = 5;
    s.rightSpan = 5;
    return s;
  }

  // keepHitLists off (with keepHits off) keeps only the slot tokens' tallies.
  static ColligateRunResult runOnce(const ColligateSettings& s, bool keepHits,
                                    bool keepHitLists = true) {
    TStat stats;
    TQuery engine;
    ColligateCommand command(stats, engine);
    ColligateSettings once = s;
    once.keepHits = keepHits;
    once.keepHitLists = keepHitLists;
    ColligateRunResult result = command.run(once);
    if (!keepHits) {
      EXPECT_TRUE(engine.Hits.empty());
    }
    return result;
  }

  testing::TempDir m_dir;
  std::vector<std::string> m_files;
};

// A run that keeps no hits cuts the slots of each block of hits as it is
// found, and one that reads no hit list keeps only their tallies: the same
// rows and label as a run that keeps them, whatever the workers, spans,
// widths and case rule.
TEST_F(StreamedColligateTest, RunsThatKeepNoHitsGiveTheTablesOfTheKeptHits) {
  struct Case {
    const char* what;
    void (*change)(ColligateSettings&);
  };
  const Case cases[] = {
      {"spans 5/5", [](ColligateSettings&) {}},
      {"spans 2/4, case",
       [](ColligateSettings& s) {
         s.leftSpan = 2;
         s.rightSpan = 4;
         s.caseSensitive = true;
       }},
      // Beyond its width a left slot is empty, and no collocate.
      {"left span beyond its width",
       [](ColligateSettings& s) {
         s.leftRangeNum = 2;
         s.leftSpan = 4;
         s.rightSpan = 0;
       }},
      {"POS node, BOTH",
       [](ColligateSettings& s) {
         s.nodeMode = "POS";
         s.node = "AT";
         s.collMode = "BOTH";
         s.leftRangeNum = 15;
         s.rightRangeNum = 15;
         s.leftSpan = 15;
         s.rightSpan = 1;
       }},
  };
  for (const Case& c : cases) {
    ColligateSettings s = settings();
    c.change(s);
    const ColligateRunResult kept = runOnce(s, true);
    ASSERT_EQ(kept.end, ColligateEnd::kTable) << c.what;
    ASSERT_FALSE(kept.rows.empty()) << c.what;
    for (const unsigned workers : {1u, 2u, 7u}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << workers << " workers");
      setWorkerBudget(workers);
      const ColligateRunResult streamed = runOnce(s, false);
      const ColligateRunResult tallied = runOnce(s, false, false);
      setWorkerBudget(0);
      for (const ColligateRunResult* run : {&streamed, &tallied}) {
        EXPECT_EQ(run->end, ColligateEnd::kTable);
        EXPECT_EQ(run->rows, kept.rows);
        EXPECT_EQ(run->infoText, kept.infoText);
      }
    }
  }
}

// Where the tallies cannot decide a line (the first hit in decimal order
// holds two case variants of its collocate, whose order only the sort of
// the entries gives; a collocate holding a control byte), the run cuts the
// slots of a second search: still the kept run's rows.
TEST(TalliedColligate, LinesTheTalliesCannotDecideAreMadeFromSlots) {
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {
      {"two variants in the first hit",
       "the_AT make_VV0 The_AT\nThe_AT make_VV0 tea_NN1\nthe_AT make_VV0 the_AT\n"
       "a_AT1 make_VV0 a_AT1\nThe_AT make_VV0 the_AT ._.\n"},
      {"a control byte", "the_AT make_VV0 t\x01_NN1\nt\x01_NN1 make_VV0 it_PPH1\n"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    dir.write("a.txt", c.text);
    ColligateSettings s;
    s.corpusFolder = dir.path();
    s.checkedFiles = {"a.txt"};
    s.separatorClass = "[_]";
    s.node = "make";
    s.leftSpan = 1;
    s.rightSpan = 1;
    const auto run = [&](bool keepHits, bool keepHitLists) {
      TStat stats;
      TQuery engine;
      ColligateCommand command(stats, engine);
      ColligateSettings once = s;
      once.keepHits = keepHits;
      once.keepHitLists = keepHitLists;
      return command.run(once);
    };
    const ColligateRunResult kept = run(true, true);
    ASSERT_EQ(kept.end, ColligateEnd::kTable) << c.what;
    ASSERT_FALSE(kept.rows.empty()) << c.what;
    for (const unsigned workers : {1u, 2u, 7u}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << workers << " workers");
      setWorkerBudget(workers);
      const ColligateRunResult tallied = run(false, false);
      setWorkerBudget(0);
      EXPECT_EQ(tallied.end, ColligateEnd::kTable);
      EXPECT_EQ(tallied.rows, kept.rows);
      EXPECT_EQ(tallied.infoText, kept.infoText);
    }
  }
}

TEST_F(StreamedColligateTest, RunsThatKeepNoHitsEndEarlyAsTheKeptOnes) {
  ColligateSettings none = settings();
  none.node = "nothing";
  EXPECT_EQ(runOnce(none, false).end, ColligateEnd::kNoHits);
  ColligateSettings broken = settings();
  broken.node = "make(";
  const ColligateRunResult invalid = runOnce(broken, false);
  EXPECT_EQ(invalid.end, ColligateEnd::kNoHits);
  EXPECT_TRUE(invalid.patternInvalid);
  ColligateSettings gone = settings();
  // Placed after the large file, so the missing one comes up when earlier files have already
  // supplied blocks of hits.
  gone.checkedFiles.insert(gone.checkedFiles.begin() + 2, "gone.txt");
  const ColligateRunResult failed = runOnce(gone, false);
  EXPECT_EQ(failed.end, ColligateEnd::kFailed);
  EXPECT_NE(failed.status.message().find("gone.txt"), std::string::npos);
}

// Checks the conversion alone, so the folder need not exist.
TEST(ColligateParams, ReadFromTheSettings) {
  ColligateSettings s;
  s.corpusFolder = "/corpus";
  s.checkedFiles = {"a.txt", "b c.txt"};
  s.node = "  make it ";
  s.rawText = true;
  s.leftSpan = 3;
  s.rightRangeNum = 7;
  const TParamInfo p = ReadColligateParams(s);
  // Folder and names are joined by single blanks without quoting, so a name like "b c.txt" cannot
  // be told apart again in this text.
  EXPECT_EQ(p.Corpus, "/corpus a.txt b c.txt");
  // With the raw choice the node keeps one blank on each side, the two leading ones becoming one.
  EXPECT_EQ(p.Node, " make it ");
  EXPECT_EQ(p.NodeMode, "Literal");
  EXPECT_EQ(p.CollMode, "WORD");
  EXPECT_EQ(p.LeftSpan, "3");
  EXPECT_EQ(p.RightRangeNum, 7);
  EXPECT_EQ(p.MinFilter, "None");
  EXPECT_EQ(corpusPath("/corpus", "a.txt"), "/corpus/a.txt");
  // An empty folder adds no slash, which would otherwise turn a relative path into an absolute
  // one.
  EXPECT_EQ(corpusPath("", "dir/a.txt"), "dir/a.txt");
}

}  // namespace
}  // namespace velmora
