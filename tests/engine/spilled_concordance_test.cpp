// The concordance sorted in spill files against the one sorted in memory:
// under a budget of a few KiB the Query command's streamed document, its
// last line's layout and its count are byte for byte what the default budget
// gives, for every sort (ties of the record quicksort included), and the
// temporary folder is empty afterwards, whether the run succeeds or fails.
// ctest runs this file with 1, 2 and many workers (VELMORA_THREADS).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "velmora/commands/query_run.h"
#include "velmora/memory_budget.h"

namespace velmora {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Tagged lines of a few tokens from a small vocabulary, so that sort keys tie
// often; letter cases, an untagged token, a wide character and empty lines.
std::string generatedCorpus(std::mt19937& rng, int lines) {
  static const char* const kTokens[] = {"the_AT", "The_AT",  "cat_NN1", "sat_VVD", "on_II",
                                        "a_AT1",  "mat_NN1", "and_CC",  "free",    "猫_NN1"};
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

struct Document {
  std::string text;
  TLineLayout layout;
  std::size_t hits = 0;
};

// The Query command's streamed document under budget (0: the default).
Document runUnder(std::uint64_t budget, const std::vector<std::string>& paths,
                  const QuerySettings& base) {
  setMemoryBudget(budget);
  QuerySettings settings = base;
  settings.keepHits = false;
  Document document;
  settings.render.textSink = [&document](std::string_view piece) { document.text += piece; };
  TQuery engine;
  const QueryRunResult result = runQuery(engine, paths, "the_AT", "[_]", settings);
  setMemoryBudget(0);
  EXPECT_TRUE(result.search.status.isOk());
  document.layout = result.view.layout;
  document.hits = result.hitCount;
  return document;
}

bool isEmptyFolder(const std::string& path) {
  return fs::is_empty(path);
}

class SpilledConcordance : public ::testing::Test {
 protected:
  void SetUp() override { setTemporaryFolder(m_spills.path()); }
  void TearDown() override {
    EXPECT_TRUE(isEmptyFolder(m_spills.path()));
    setTemporaryFolder("");
    setMemoryBudget(0);
  }

  TempDir m_corpus;
  TempDir m_spills;
};

// Each sort, plain and coloured, on corpora of one file, of files of a few
// blocks and of many small files, under budgets that keep a run to a few
// dozen keys and a bucket to a few dozen lines.
TEST_F(SpilledConcordance, WritesWhatTheInMemorySortWrites) {
  std::mt19937 rng(5);
  const std::vector<std::string> tiny = {m_corpus.write("tiny", generatedCorpus(rng, 40))};
  std::vector<std::string> several = {m_corpus.write("one", generatedCorpus(rng, 2500))};
  for (int k = 0; k < 3; ++k) {
    several.push_back(m_corpus.write("part" + std::to_string(k), generatedCorpus(rng, 300)));
  }
  std::vector<std::string> many;
  for (int k = 0; k < 200; ++k) {
    many.push_back(m_corpus.write("many/f" + std::to_string(1000 + k), generatedCorpus(rng, 3)));
  }
  const struct {
    const char* name;
    const std::vector<std::string>* paths;
    std::uint64_t budget;
  } kCorpora[] = {
      {"tiny", &tiny, 4 << 10},
      {"several", &several, 192 << 10},
      // Runs of thousands of keys: a key shared by more records than one
      // entry of a run holds.
      {"several, larger runs", &several, 1 << 20},
      {"many", &many, 64 << 10},
  };
  const struct {
    DisplayModes modes;
    const char* sort;
    bool color;
    bool caseSensitive;
  } kCases[] = {
      {{"POS", "WORD", "POS"}, "RIGHT-L", false, false},
      {{"WORD", "BOTH", "WORD"}, "LEFT-R", true, false},
      {{"POS", "WORD", "WORD"}, "CENTER-L", false, false},
      {{"BOTH", "WORD", "WORD"}, "CENTER-L", false, true},
      {{"BOTH", "BOTH", "WORD"}, "CENTER-R", true, false},
      {{"POS", "WORD", "POS"}, "FILE", false, false},
  };
  for (const auto& corpus : kCorpora) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(corpus.name) + " " + c.sort + (c.color ? " color" : ""));
      QuerySettings settings;
      settings.modes = c.modes;
      settings.sortType = c.sort;
      settings.caseSensitive = c.caseSensitive;
      settings.render.displayInColor = c.color;
      const Document held = runUnder(0, *corpus.paths, settings);
      const Document spilled = runUnder(corpus.budget, *corpus.paths, settings);
      ASSERT_GT(held.hits, 20u);
      EXPECT_EQ(held.hits, spilled.hits);
      EXPECT_EQ(held.layout, spilled.layout);
      EXPECT_TRUE(held.text == spilled.text);
    }
  }
}

// A sample of a spilled result reads back only the records it draws, yet
// draws and orders them as the sample of the rows held: the same lines,
// widths of the whole result, count and last layout, for samples of a few
// lines, of most lines and of more lines than the result has.
TEST_F(SpilledConcordance, SamplesWhatTheInMemorySampleDraws) {
  std::mt19937 rng(11);
  std::vector<std::string> paths = {m_corpus.write("one", generatedCorpus(rng, 2500))};
  for (int k = 0; k < 3; ++k) {
    paths.push_back(m_corpus.write("part" + std::to_string(k), generatedCorpus(rng, 300)));
  }
  const struct {
    const char* sort;
    bool color;
    std::size_t count;
    uint64_t seed;
  } kCases[] = {
      {"RIGHT-L", false, 7, 1},    {"CENTER-L", true, 500, 42},      {"CENTER-R", false, 3000, 9},
      {"FILE", false, 1000000, 3}, {"LEFT-R", true, 1, 0xFFFFFFFFu},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.sort) + " " + std::to_string(c.count));
    QuerySettings settings;
    settings.modes = {"POS", "WORD", "WORD"};
    settings.sortType = c.sort;
    settings.render.displayInColor = c.color;
    settings.sample = SampleChoice{.count = c.count, .seed = c.seed};
    const Document held = runUnder(0, paths, settings);
    const Document spilled = runUnder(192 << 10, paths, settings);
    ASSERT_GT(held.hits, 0u);
    EXPECT_EQ(held.hits, spilled.hits);
    EXPECT_EQ(held.layout, spilled.layout);
    EXPECT_TRUE(held.text == spilled.text);
  }
}

// A line that alone passes the budget cannot be sorted within it: the run
// says so and leaves nothing behind.
TEST_F(SpilledConcordance, ALineLongerThanTheBudgetEndsTheRun) {
  const std::string longToken(20000, 'x');
  const std::vector<std::string> paths = {
      m_corpus.write("long", "a_AT1 the_AT " + longToken + "_NN1\r\nthe_AT cat_NN1\r\n")};
  setMemoryBudget(8 << 10);
  QuerySettings settings;
  settings.modes = {"POS", "WORD", "WORD"};
  settings.keepHits = false;
  settings.render.textSink = [](std::string_view) {};
  TQuery engine;
  EXPECT_THROW(runQuery(engine, paths, "the_AT", "[_]", settings), std::runtime_error);
}

}  // namespace
}  // namespace velmora
