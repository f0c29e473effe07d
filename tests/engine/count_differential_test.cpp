// The Count command against its literal form over generated corpora (and
// the shared corpora when VELMORA_SHARED_CORPORA names their folder): the
// engine's hits projected by ProjectTokens, grouped by the literal grouping
// and sorted by the literal record sorts must save to the same bytes, and a
// count that keeps no hits must give the same groups. ctest
// runs this file with 1, 2 and many workers (VELMORA_THREADS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "reference_display.h"
#include "temp_dir.h"
#include "velmora/code_page.h"
#include "velmora/commands/count_run.h"
#include "velmora/count_rows.h"
#include "velmora/memory_budget.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

using testing::TempDir;

// A memory budget of 4 KiB while it lives.
struct TinyBudget {
  TinyBudget() { setMemoryBudget(4096); }
  ~TinyBudget() { setMemoryBudget(0); }
  TinyBudget(const TinyBudget&) = delete;
  TinyBudget& operator=(const TinyBudget&) = delete;
};

struct LiteralCount {
  std::string save;                   // the saved list's text
  std::vector<std::string> hitLists;  // per group in display order, its HitList
};

// Each group's hit numbers as the literal grouping writes them: "9,10,1,".
std::vector<std::string> hitListsOf(const CountRunResult& result) {
  std::vector<std::string> lists;
  for (std::size_t k = 0; k < result.groupHits.groupCount(); ++k) {
    std::string& list = lists.emplace_back();
    for (const uint32_t n : result.groupHits.of(k)) {
      list += std::to_string(n) + ",";
    }
  }
  return lists;
}

// The literal Count over the hits the engine holds.
LiteralCount literalCount(const TArrResultStr& hits, const CountSettings& settings,
                          const std::string& sepClass) {
  const CodePage cp = activeCodePage();
  TArrResultStr records;
  TColumnWidths widths;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    TResultStr record;
    record.Left = TDisplay::ProjectTokens(hits[i].Left, sepClass, settings.modes.left);
    record.Center = TDisplay::ProjectTokens(hits[i].Center, sepClass, settings.modes.center);
    record.Right = TDisplay::ProjectTokens(hits[i].Right, sepClass, settings.modes.right);
    record.FileName = hits[i].FileName;
    record.HitIndex = static_cast<int32_t>(i);
    widths.LeftWidth = std::max(widths.LeftWidth, displayWidth(cp, record.Left));
    widths.CenterWidth = std::max(widths.CenterWidth, displayWidth(cp, record.Center));
    widths.RightWidth = std::max(widths.RightWidth, displayWidth(cp, record.Right));
    records.push_back(std::move(record));
  }
  reference::referenceGroupHits(records, settings.caseSensitive);
  if (!records.empty()) {
    const int last = static_cast<int>(records.size()) - 1;
    const std::string& sort = settings.sortType;
    if (sort == kSortFreq) {
      reference::referenceSortByFreq(records, 0, last);
    } else if (sort == kSortLeftR) {
      reference::referenceSortByLeft(records, 0, last, settings.caseSensitive);
    } else if (sort == kSortRightL) {
      reference::referenceSortByRight(records, 0, last, settings.caseSensitive);
    } else {
      reference::referenceSortByCenter(records, 0, last, sort, settings.caseSensitive);
    }
  }
  LiteralCount count{countSaveText(records, widths, settings.sortType), {}};
  for (const TResultStr& group : records) {
    count.hitLists.push_back(group.HitList);
  }
  return count;
}

// Runs the count and checks it against the literal one over the same hits.
void expectLiteralCount(const std::vector<std::string>& paths, const std::string& expression,
                        const CountSettings& settings) {
  const std::string sepClass = "[_]";
  TQuery engine;
  const CountRunResult result = runCount(engine, paths, expression, sepClass, settings);
  ASSERT_TRUE(result.search.status.isOk()) << result.search.status.message();
  const std::string fast = countSaveText(result.groups, result.widths, settings.sortType);
  const LiteralCount literalGroups = literalCount(engine.Hits.records(), settings, sepClass);
  const std::string& literal = literalGroups.save;
  EXPECT_TRUE(literalGroups.hitLists == hitListsOf(result))
      << expression << " " << settings.sortType;
  EXPECT_TRUE(fast == literal) << expression << " " << settings.modes.left << ","
                               << settings.modes.center << "," << settings.modes.right << " "
                               << settings.sortType << " case " << settings.caseSensitive << ": "
                               << engine.Hits.size() << " hits";
  // Keyed where found and let go, the hits make the same groups.
  CountSettings unkept = settings;
  unkept.keepHits = false;
  TQuery keyedOnly;
  const CountRunResult keyed = runCount(keyedOnly, paths, expression, sepClass, unkept);
  EXPECT_EQ(result.hitCount, keyed.hitCount);
  EXPECT_TRUE(keyedOnly.Hits.empty());
  EXPECT_TRUE(fast == countSaveText(keyed.groups, keyed.widths, settings.sortType)) << expression;
  EXPECT_TRUE(result.groups == keyed.groups) << expression;
  EXPECT_TRUE(keyed.groupHits.empty());
  // Written as the groups are made, the list is the same bytes.
  std::string streamed;
  unkept.saveTo = [&streamed](std::string_view piece) { streamed += piece; };
  TQuery writtenOnly;
  const CountRunResult written = runCount(writtenOnly, paths, expression, sepClass, unkept);
  EXPECT_TRUE(fast == streamed) << expression << " " << settings.sortType;
  EXPECT_TRUE(written.groups.empty());
  EXPECT_EQ(result.groups.size(), written.groupCount);
  // With a budget of a few KiB every block's keys are spilled and merged back.
  {
    const TinyBudget tiny;
    std::string spilled;
    unkept.saveTo = [&spilled](std::string_view piece) { spilled += piece; };
    TQuery spilling;
    const CountRunResult merged = runCount(spilling, paths, expression, sepClass, unkept);
    ASSERT_TRUE(merged.search.status.isOk()) << merged.search.status.message();
    EXPECT_TRUE(fast == spilled) << expression << " " << settings.sortType << " spilled";
    EXPECT_EQ(result.groups.size(), merged.groupCount);
    EXPECT_EQ(result.hitCount, merged.hitCount);
  }
  // Change Mode regroups the held hits into the same groups and hits.
  CountSettings regroup = settings;
  regroup.changeMode = true;
  const CountRunResult again = runCount(engine, paths, expression, sepClass, regroup);
  EXPECT_TRUE(fast == countSaveText(again.groups, again.widths, settings.sortType)) << expression;
  EXPECT_TRUE(literalGroups.hitLists == hitListsOf(again))
      << expression << " " << settings.sortType;
}

// Tagged lines over a small vocabulary with case variants, untagged tokens,
// TABs between tokens and short lines (empty contexts), so that groups merge
// letter cases and lines carry many hits; withHash adds tokens whose
// projections hold "#".
std::string generatedCorpus(std::mt19937& rng, int lines, bool withHash) {
  static const char* const kTokens[] = {"the_AT",  "The_AT",  "THE_AT", "cat_NN1", "Cat_NN1",
                                        "sat_VVD", "on_II",   "a_AT1",  "mat_NN1", "and_CC",
                                        "And_CC",  "ran_VVD", "free",   "é_JJ",    "dog_NN1",
                                        "the_DT",  "of_IO",   "x#_NN1", "##_##",   "#_#"};
  const std::size_t choices = std::size(kTokens) - (withHash ? 0 : 3);
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int tokens = 1 + static_cast<int>(rng() % 18);
    for (int k = 0; k < tokens; ++k) {
      if (k > 0) {
        text += rng() % 16 == 0 ? '\t' : ' ';
      }
      text += kTokens[rng() % choices];
    }
    text += "\n";
  }
  return text;
}

CountSettings settingsOf(DisplayModes modes, std::string sort, bool caseSensitive, int span) {
  CountSettings settings;
  settings.modes = modes;
  settings.sortType = std::move(sort);
  settings.caseSensitive = caseSensitive;
  settings.leftSpan = span;
  settings.rightSpan = span;
  return settings;
}

// One file big enough that the hits are projected and grouped in parts, in
// every mode and sort; then with small files whose keys hold "#" too.
TEST(CountDifferential, GeneratedCorporaAgreeWithTheLiteralCount) {
  TempDir dir;
  std::mt19937 rng(23);
  std::vector<std::string> paths;
  paths.push_back(dir.write("big", generatedCorpus(rng, 12000, false)));
  std::vector<std::string> withHash = paths;
  for (int k = 0; k < 4; ++k) {
    withHash.push_back(dir.write("small" + std::to_string(k), generatedCorpus(rng, 300, true)));
  }
  const struct {
    const char* expression;
    DisplayModes modes;
    const char* sort;
    bool caseSensitive;
    int span;
  } kCases[] = {
      {"the_AT", {"POS", "POS", "POS"}, "Freq.", false, 5},
      {"the_AT", {"WORD", "WORD", "WORD"}, "Freq.", false, 2},
      {"the_AT", {"WORD", "BOTH", "WORD"}, "LEFT-R", true, 2},
      {"\\S+_NN1", {"BOTH", "WORD", "POS"}, "CENTER-L", false, 1},
      {"\\S+_NN1", {"WORD", "POS", "WORD"}, "RIGHT-L", true, 3},
      {"\\S+_AT \\S+", {"POS", "WORD", "WORD"}, "CENTER-R", false, 1},
      {"\\S+#\\S+", {"WORD", "WORD", "WORD"}, "Freq.", false, 1},
      // Every tagged token: enough hits for every worker, letter cases merged.
      {"\\S+_\\S+", {"WORD", "WORD", "WORD"}, "Freq.", false, 0},
      {"\\S+_\\S+", {"POS", "WORD", "POS"}, "CENTER-L", true, 1},
  };
  for (const auto& files : {paths, withHash}) {
    for (const auto& c : kCases) {
      expectLiteralCount(files, c.expression, settingsOf(c.modes, c.sort, c.caseSensitive, c.span));
    }
  }
}

// A folder of many small files: each file is a block of its own, so the
// spilled runs are many and short.
TEST(CountDifferential, ManySmallFilesAgreeWithTheLiteralCount) {
  TempDir dir;
  std::mt19937 rng(5);
  std::vector<std::string> paths;
  for (int k = 0; k < 300; ++k) {
    paths.push_back(dir.write("f" + std::to_string(k), generatedCorpus(rng, 1 + k % 7, false)));
  }
  expectLiteralCount(paths, "the_AT", settingsOf({"POS", "POS", "POS"}, "Freq.", false, 3));
  expectLiteralCount(paths, "\\S+_NN1", settingsOf({"WORD", "WORD", "POS"}, "Freq.", true, 1));
}

TEST(CountDifferential, SharedCorporaAgreeWithTheLiteralCount) {
  const char* root = std::getenv("VELMORA_SHARED_CORPORA");
  const std::filesystem::path folder =
      root == nullptr ? std::filesystem::path() : std::filesystem::path(root) / "kjv-tagged";
  if (root == nullptr || !std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << "VELMORA_SHARED_CORPORA names no folder with kjv-tagged";
  }
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  expectLiteralCount(paths, "the_DT", settingsOf({"POS", "POS", "POS"}, "Freq.", false, 5));
  expectLiteralCount(paths, "\\S+_JJ", settingsOf({"WORD", "POS", "WORD"}, "LEFT-R", false, 2));
}

}  // namespace
}  // namespace velmora
