// The Query command's two ways to the same concordance: hits kept by the
// engine and projected after the search, or projected on the threads that
// find them and let go. ctest runs this file with 1, 2 and many workers
// (VELMORA_THREADS).
#include "velmora/commands/query_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "velmora/display_lines.h"
#include "velmora/memory_budget.h"

namespace velmora {
namespace {

using testing::TempDir;

// Tagged lines of a few tokens with letter cases, an untagged token and an
// empty line now and then, so that hits fall many to a line and sort ties.
std::string generatedCorpus(std::mt19937& rng, int lines) {
  static const char* const kTokens[] = {"the_AT", "The_AT",  "cat_NN1", "sat_VVD", "on_II",
                                        "a_AT1",  "mat_NN1", "and_CC",  "free",    "é_JJ"};
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int tokens = static_cast<int>(rng() % 14);
    for (int k = 0; k < tokens; ++k) {
      text += k > 0 ? " " : "";
      text += kTokens[rng() % std::size(kTokens)];
    }
    text += "\r\n";
  }
  return text;
}

struct Shown {
  QueryRunResult result;
  std::string streamed;  // what a text sink is given, when one is
};

Shown runOnce(const std::vector<std::string>& paths, std::string_view expression,
              QuerySettings settings, bool keepHits, bool stream) {
  settings.keepHits = keepHits;
  Shown shown;
  if (stream) {
    settings.render.textSink = [&shown](std::string_view piece) { shown.streamed += piece; };
  }
  TQuery engine;
  shown.result = runQuery(engine, paths, expression, "[_]", settings);
  EXPECT_EQ(keepHits && shown.result.hitCount > 0, !engine.Hits.empty());
  return shown;
}

TEST(runQuery, HitsProjectedWhereFoundShowAsKeptHitsDo) {
  TempDir dir;
  std::mt19937 rng(7);
  // One file of several blocks of lines, searched side by side, then small ones.
  std::vector<std::string> paths = {dir.write("big", generatedCorpus(rng, 60000))};
  for (int k = 0; k < 3; ++k) {
    paths.push_back(dir.write("small" + std::to_string(k), generatedCorpus(rng, 200)));
  }
  const struct {
    DisplayModes modes;
    const char* sort;
    bool color;
    bool stream;
  } kCases[] = {
      {{"POS", "WORD", "POS"}, "RIGHT-L", false, true},
      {{"WORD", "BOTH", "WORD"}, "LEFT-R", true, false},
      {{"BOTH", "POS", "WORD"}, "CENTER-R", false, false},
      {{"POS", "WORD", "POS"}, "FILE", true, true},
      {{"BOTH", "WORD", "WORD"}, "CENTER-L", false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sort);
    QuerySettings settings;
    settings.modes = c.modes;
    settings.sortType = c.sort;
    settings.render.displayInColor = c.color;
    const Shown kept = runOnce(paths, "the_AT", settings, true, c.stream);
    const Shown found = runOnce(paths, "the_AT", settings, false, c.stream);
    ASSERT_GT(kept.result.hitCount, 50000u);
    EXPECT_EQ(kept.result.hitCount, found.result.hitCount);
    EXPECT_EQ(kept.result.view.widths, found.result.view.widths);
    EXPECT_EQ(kept.result.view.layout, found.result.view.layout);
    EXPECT_TRUE(kept.result.view.rows == found.result.view.rows);
    EXPECT_TRUE(kept.result.view.paneText == found.result.view.paneText);
    EXPECT_TRUE(kept.streamed == found.streamed);
    EXPECT_EQ(c.stream, !found.streamed.empty());
  }
  // No hit: no text, streamed or not.
  for (const bool stream : {false, true}) {
    const Shown none = runOnce(paths, "dog_NN1", {}, false, stream);
    EXPECT_EQ(0u, none.result.hitCount);
    EXPECT_EQ("", none.result.view.paneText);
    EXPECT_EQ("", none.streamed);
  }
}

// A sample is the sorted result's lines that sampleRecords keeps, numbered
// afresh, in every way the command can write them; the same at every
// number of workers, so the same as the window's pane shows.
TEST(runQuery, ASampleIsTheWholeResultsSampleNumberedAfresh) {
  TempDir dir;
  std::mt19937 rng(11);
  const std::vector<std::string> paths = {dir.write("big", generatedCorpus(rng, 20000)),
                                          dir.write("small", generatedCorpus(rng, 300))};
  for (const bool color : {false, true}) {
    SCOPED_TRACE(color);
    QuerySettings settings;
    settings.sortType = color ? "CENTER-R" : "LEFT-R";
    settings.render.displayInColor = color;
    const Shown whole = runOnce(paths, "cat_NN1", settings, true, false);
    ASSERT_GT(whole.result.hitCount, 3000u);
    const DisplayLines expected =
        DisplayLines(whole.result.view.rows, whole.result.view.widths, settings.render,
                     settings.sortType == kSortCenterR)
            .withRecords(sampleRecords(whole.result.view.rows, 500, 20270104));
    settings.sample = SampleChoice{.count = 500, .seed = 20270104};
    for (const bool keepHits : {true, false}) {
      for (const bool stream : {false, true}) {
        const Shown sampled = runOnce(paths, "cat_NN1", settings, keepHits, stream);
        EXPECT_EQ(500u, sampled.result.hitCount);
        EXPECT_EQ(whole.result.hitCount, sampled.result.wholeCount);
        EXPECT_TRUE(sampled.result.view.rows == expected.records());
        EXPECT_EQ(expected.lastLineLayout(), sampled.result.view.layout);
        const std::string text = color ? expected.richText() : expected.plainText();
        EXPECT_TRUE((stream ? sampled.streamed : sampled.result.view.paneText) == text);
      }
    }
  }
}

// Hits the engine keeps (the window's) that would pass the memory budget
// with their records stop the search: none are held, and the status says why.
TEST(runQuery, KeptHitsPastTheBudgetAreRefusedBeforeTheyAreHeld) {
  TempDir dir;
  std::mt19937 rng(9);
  const std::vector<std::string> paths = {dir.write("corpus", generatedCorpus(rng, 5000))};
  for (const std::uint64_t budget : {std::uint64_t{64} << 10, std::uint64_t{0}}) {
    setMemoryBudget(budget);
    TQuery engine;
    const QueryRunResult result = runQuery(engine, paths, "the_AT", "[_]", {});
    setMemoryBudget(0);
    if (budget == 0) {
      EXPECT_TRUE(result.search.status.isOk());
      EXPECT_GT(result.hitCount, 1000u);
      continue;
    }
    EXPECT_EQ(Status::Code::kResourceLimit, result.search.status.code());
    EXPECT_NE(std::string::npos, result.search.status.message().find("budget of 64 KiB"))
        << result.search.status.message();
    EXPECT_TRUE(engine.Hits.empty());
    EXPECT_EQ(0u, result.hitCount);
    EXPECT_EQ("", result.view.paneText);
  }
}

}  // namespace
}  // namespace velmora
