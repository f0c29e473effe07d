// The collocate tables made from the hits' slots as numbers, on every
// worker, against the literal grouping: the entries "KEY###HIT" written out,
// grouped by GroupPatterns and sorted as the table sorts its lines. ctest
// runs this file with one, two and all workers (VELMORA_THREADS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "counting/clusters.h"
#include "sanitizers.h"
#include "sort/decimal_order.h"
#include "velmora/collocate_slots.h"
#include "velmora/collocate_table.h"
#include "velmora/commands/search_run.h"
#include "velmora/grouping.h"
#include "velmora/query.h"
#include "velmora/stat.h"
#include "velmora/string_list.h"

namespace velmora {
namespace {

constexpr const char* kTagged = "[_]";

// The table of one mode as the literal grouping makes it from the hits.
std::vector<std::string> literalTable(const TArrResultStr& hits, int leftWidth, int leftSpan,
                                      int rightSpan, bool ignoreCase, std::string_view mode) {
  TStringList entries;
  TMyArray left;
  TMyArray right;
  const auto take = [&](const std::string& token, std::size_t hit) {
    if (token.empty() || token.find('#') != std::string::npos) {
      return;  // pads, tokens with "#", and the empty slot a token "#_#" leaves
    }
    std::string key = token;
    if (mode == kModeWord) {
      key = std::string(wordPartOf(token));
    } else if (mode == kModePos) {
      key = std::string(tagPartOf(token).substr(0, 255));
    }
    entries.add(key + "###" + std::to_string(hit));
  };
  for (std::size_t h = 0; h < hits.size(); ++h) {
    SplitContext(hits[h].Left, left, leftWidth);
    SplitContext(hits[h].Right, right, -1);
    for (int k = 0; k < leftSpan; ++k) {
      take(left[static_cast<std::size_t>(k)], h);
    }
    for (int k = 0; k < rightSpan; ++k) {
      take(right[static_cast<std::size_t>(k)], h);
    }
  }
  TStringList lines;
  TDisplay::GroupPatterns(entries, lines, ignoreCase);
  CollocateTable table;
  table.setCaseSensitive(!ignoreCase);
  for (auto& line : lines.entries) {
    table.add(std::move(line));
  }
  if (!table.empty()) {
    table.sortLines(ignoreCase);
  }
  return table.lines();
}

std::vector<std::string> tableOf(const CollocateSlots& slots, int leftSpan, int rightSpan,
                                 bool ignoreCase, std::string_view mode) {
  TStat stats;
  stats.SetSeparator(kTagged);
  stats.collectCollocatesOfSlots(slots, leftSpan, rightSpan, ignoreCase,
                                 CollocateModes::only(mode));
  return stats.collocateTable(mode)->lines();
}

std::vector<std::string> fastTable(const HitList& hits, int leftWidth, int leftSpan, int rightSpan,
                                   bool ignoreCase, std::string_view mode) {
  TStat stats;
  stats.SetSeparator(kTagged);
  CollocateSlots slots;
  slots.build(hits, leftWidth, leftWidth, 5);
  stats.collectCollocatesOfSlots(slots, leftSpan, rightSpan, ignoreCase,
                                 CollocateModes::only(mode));
  return stats.collocateTable(mode)->lines();
}

// The same with the hit lists left to the held slots, read line by line.
std::vector<std::string> deferredTable(const HitList& hits, int leftWidth, int leftSpan,
                                       int rightSpan, bool ignoreCase, std::string_view mode) {
  TStat stats;
  stats.SetSeparator(kTagged);
  auto slots = std::make_shared<CollocateSlots>();
  slots->build(hits, leftWidth, leftWidth, 5);
  stats.collectCollocatesOfSlots(slots, leftSpan, rightSpan, ignoreCase,
                                 CollocateModes::only(mode));
  slots.reset();  // the table holds them
  return stats.collocateTable(mode)->lines();
}

// The slots made run by run, as a search that lets its hits go makes them:
// runs of runSize hits cut on threads of their own, appended in order.
std::unique_ptr<CollocateSlots> streamedSlots(const HitList& hits, int leftWidth, int leftHeld,
                                              int rightHeld, std::size_t runSize) {
  auto slots = std::make_unique<CollocateSlots>();
  slots->start(leftWidth, leftHeld, rightHeld);
  std::vector<HitList> runs;
  for (std::size_t h = 0; h < hits.size(); ++h) {
    if (h % runSize == 0) {
      runs.emplace_back();
    }
    runs.back().appendFrom(hits, h);
  }
  std::vector<SlotBlock> blocks(runs.size());
  std::vector<std::thread> threads;
  constexpr std::size_t kThreads = 4;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t r = t; r < runs.size(); r += kThreads) {
        blocks[r] = slots->cut(runs[r]);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (SlotBlock& block : blocks) {
    slots->append(std::move(block));
  }
  slots->finish();
  return slots;
}

// Hits over a small vocabulary of case variants, so that many hits hold
// several variants of one collocate, with pads and tokens with "#".
TArrResultStr randomHits(std::size_t count, const std::vector<std::string>& vocabulary,
                         unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, vocabulary.size() - 1);
  TArrResultStr hits(count);
  for (auto& hit : hits) {
    for (int k = 0; k < 5; ++k) {
      hit.Left += (k == 0 ? "" : " ") + vocabulary[pick(random)];
      hit.Right += (k == 0 ? "" : " ") + vocabulary[pick(random)];
    }
  }
  return hits;
}

const std::vector<std::string> kVocabulary = {
    "the_DT", "The_DT", "THE_DT", "the_dt", "a_X", "A_x",   "_NN", "word_", "Word_NN",
    "#_#",    "x#y_NN", "of_IN",  "Of_IN",  "b_Z", "B_Z_Z", "b_z", "and",   "AND",
    "é_JJ",   "É_JJ",   "zz_ZZ",  "Zz_zZ",  "l_L", "L_l",   "m_M", "M_M",   "n_N"};

struct GroupingCase {
  std::size_t hits;
  std::vector<std::string> vocabulary;
  int leftSpan;
  int rightSpan;
};

// The tallies' first hit of a token follows the hit order of the entries.
TEST(CollocateSlots, DecimalComesFirstAsTheDescendingDecimalOrder) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{10}, std::size_t{1234}}) {
    std::vector<uint32_t> sorted(count);
    for (std::size_t k = 0; k < count; ++k) {
      sorted[k] = static_cast<uint32_t>(k);
    }
    std::sort(sorted.begin(), sorted.end(), decimalComesFirst);
    EXPECT_EQ(sorted, descendingDecimalOrder(count)) << count;
  }
  EXPECT_TRUE(decimalComesFirst(UINT32_MAX, 4294967294u));
  EXPECT_TRUE(decimalComesFirst(5, 4294967295u));
  EXPECT_FALSE(decimalComesFirst(42, 42));
}

TEST(CollocateSlots, TablesEqualTheLiteralGroupingOnRandomHits) {
  const std::vector<GroupingCase> cases = {
      {1, kVocabulary, 5, 5},
      {300, kVocabulary, 2, 3},
      {70000, kVocabulary, 5, 5},  // above the size where the workers share the work
      {70000, kVocabulary, 0, 1},
      // A key with a TAB, and an empty key that sorts last: the literal
      // grouping answers for both.
      {500, {"a\tb_NN", "a_NN", "A_TAB", "a\t_X"}, 3, 3},
      {500, {"!x_NN", "_NN", "\"y_NN"}, 3, 3},
  };
  for (const auto& c : cases) {
    const TArrResultStr hits = randomHits(c.hits, c.vocabulary, static_cast<unsigned>(c.hits));
    for (const bool ignoreCase : {true, false}) {
      for (const std::string_view mode : {kModeBoth, kModeWord, kModePos}) {
        SCOPED_TRACE(::testing::Message()
                     << c.hits << " hits, spans " << c.leftSpan << "/" << c.rightSpan << ", "
                     << mode << (ignoreCase ? ", case ignored" : ""));
        const std::vector<std::string> literal =
            literalTable(hits, 5, c.leftSpan, c.rightSpan, ignoreCase, mode);
        EXPECT_EQ(literal, fastTable(hits, 5, c.leftSpan, c.rightSpan, ignoreCase, mode));
        EXPECT_EQ(literal, deferredTable(hits, 5, c.leftSpan, c.rightSpan, ignoreCase, mode));
      }
    }
  }
}

// The slots cut run by run and appended in order are those cut from all
// the hits at once: the same tokens with the same numbers, slot for slot.
TEST(CollocateSlots, RunsCutApartGiveTheSlotsOfTheWhole) {
  struct Case {
    std::size_t hits;
    int leftWidth;
    int leftHeld;
    int rightHeld;
  };
  const Case cases[] = {{1, 5, 5, 5},    {300, 5, 2, 3}, {70000, 5, 5, 5},   {2000, 3, 5, 1},
                        {2000, 5, 0, 4}, {500, 5, 0, 0}, {70000, 15, 15, 15}};
  for (const Case& c : cases) {
    const HitList hits = randomHits(c.hits, kVocabulary, static_cast<unsigned>(c.hits) + 1);
    CollocateSlots whole;
    whole.build(hits, c.leftWidth, c.leftHeld, c.rightHeld);
    // Each run's hits hold mapped pages of their own, and under the thread
    // sanitizer each mapping costs maps of its shadow: runs of one hit over
    // the large cases would pass the kernel's limit of maps there.
    std::vector<std::size_t> runSizes = {1, 7, 4096};
    if (testing::kThreadSanitizer && c.hits > 10000) {
      runSizes.erase(runSizes.begin());
    }
    for (const std::size_t runSize : runSizes) {
      SCOPED_TRACE(::testing::Message()
                   << c.hits << " hits, width " << c.leftWidth << ", held " << c.leftHeld << "/"
                   << c.rightHeld << ", runs of " << runSize);
      const auto runs = streamedSlots(hits, c.leftWidth, c.leftHeld, c.rightHeld, runSize);
      ASSERT_EQ(whole.hitCount(), runs->hitCount());
      ASSERT_EQ(whole.stride(), runs->stride());
      ASSERT_EQ(whole.tokenCount(), runs->tokenCount());
      for (uint32_t t = 0; t < whole.tokenCount(); ++t) {
        ASSERT_EQ(whole.token(t), runs->token(t)) << t;
      }
      std::size_t differing = 0;
      for (std::size_t h = 0; h < whole.hitCount(); ++h) {
        differing += !std::equal(whole.row(h), whole.row(h) + whole.stride(), runs->row(h));
      }
      EXPECT_EQ(0u, differing);
    }
  }
}

// Rows of a table large enough for every worker: each row is the one its
// line gives alone, a line without a frequency is left out with the rows
// after it made, and the filter keeps the passing rows numbered in order.
TEST(CollocateSlots, LargeTableScoresAndShowsRowsInOrder) {
  constexpr std::size_t kLines = 70000;
  constexpr std::size_t kUnreadable = 69000;
  TStat whole;
  TStat single;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kLines; ++i) {
    const std::string name = "w" + std::to_string(i);
    lines.push_back(name + "\t" + std::to_string(1 + i % 97) + "\t0,");
    if (i != kUnreadable) {
      whole.FreqWord.add(name, static_cast<int64_t>(100 + i % 1013));
      single.FreqWord.add(name, static_cast<int64_t>(100 + i % 1013));
    }
  }
  whole.CollWord.assign(lines);
  for (TStat* stats : {&whole, &single}) {
    stats->Counts.N = 1000000;
    stats->Counts.Fn = 5000;
  }
  TParamInfo params;
  params.CollMode = "WORD";
  params.LeftSpan = "3";
  params.RightSpan = "2";
  whole.ComputeResults(params);
  ASSERT_EQ(kLines - 1, whole.Results.size());
  EXPECT_EQ(1u, whole.LeftOutCollocates);
  EXPECT_EQ(whole.Results.back().Fnc, whole.Counts.Fnc);
  for (std::size_t i = 0; i < kLines; i += 997) {
    single.CollWord.assign({lines[i]});
    single.ComputeResults(params);
    ASSERT_EQ(1u, single.Results.size());
    EXPECT_EQ(single.Results[0], whole.Results[i < kUnreadable ? i : i - 1]) << i;
  }

  params.MinFilter = "Min MI";
  params.MinValue = 3;
  const CollocateRows rows = ShowCollocates(whole.Results, params);
  std::size_t next = 0;
  for (std::size_t i = 0; i < whole.Results.size(); ++i) {
    const CollocateRows one = ShowCollocates({whole.Results[i]}, params);
    if (one.empty()) {
      continue;
    }
    ASSERT_LT(next, rows.size());
    CollocateRow expected = one[0];
    expected.cells[0] = " " + std::to_string(next + 1);
    ASSERT_EQ(expected, rows[next]) << i;
    ++next;
  }
  EXPECT_EQ(next, rows.size());
  EXPECT_GT(next, 1000u);
  EXPECT_LT(next, whole.Results.size());
}

TEST(CollocateSlots, LeftSlotsFollowTheSearchWidth) {
  // A left context shorter than the width leaves the nearest slots empty.
  TArrResultStr hits(2);
  hits[0].Left = "a_X b_Y";
  hits[0].Right = "c_Z";
  hits[1].Left = "#_# d_X e_Y f_Z";  // the pad is removed first
  hits[1].Right = "";
  CollocateSlots slots;
  slots.build(hits, 4, 4, 2);
  ASSERT_EQ(2u, slots.hitCount());
  const auto text = [&](uint32_t id) {
    return id == CollocateSlots::kNoCollocate ? std::string("(none)")
                                              : std::string(slots.token(id));
  };
  EXPECT_EQ("(none)", text(slots.left(0, 0)));  // an empty slot is no collocate
  EXPECT_EQ("b_Y", text(slots.left(0, 2)));
  EXPECT_EQ("a_X", text(slots.left(0, 3)));
  EXPECT_EQ("f_Z", text(slots.left(1, 1)));
  EXPECT_EQ("c_Z", text(slots.right(0, 0)));
  EXPECT_EQ("(none)", text(slots.right(1, 0)));
  for (const int width : {0, 20}) {
    TMyArray literal;
    SplitContext(hits[1].Left, literal, width);
    slots.build(hits, width, 16, 0);
    for (int k = 0; k < 16; ++k) {
      const std::string& piece = literal[static_cast<std::size_t>(k)];
      EXPECT_EQ(piece.empty() ? "(none)" : piece, text(slots.left(1, k))) << width << " " << k;
    }
  }
}

// The shared corpora, when present (VELMORA_CORPORA names their folder):
// the node hits of the tagged KJV give the literal tables.
TEST(CollocateSlots, SharedCorpusTablesEqualTheLiteralGrouping) {
  const char* corpora = std::getenv("VELMORA_CORPORA");
  if (corpora == nullptr || !std::filesystem::is_directory(std::string(corpora) + "/kjv-tagged")) {
    GTEST_SKIP() << "VELMORA_CORPORA does not name the shared corpora";
  }
  std::vector<std::string> paths;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(corpora) + "/kjv-tagged")) {
    paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  for (const char* node : {"mercy", "the", "lord"}) {
    TQuery engine;
    SearchRunSettings search;
    search.sepClass = kTagged;
    search.search.leftSpan = 5;
    search.search.rightSpan = 5;
    runSearch(engine, paths,
              prepareExpression(node, {.literal = true, .wordBoundary = false}, kTagged, 0, 0),
              search);
    ASSERT_FALSE(engine.Hits.empty()) << node;
    // The slots of the spans cut from each block of hits as it is found.
    auto streamed = std::make_shared<CollocateSlots>();
    streamed->start(5, 5, 4);
    SearchRunSettings handing = search;
    SlotsReceiver receiver(*streamed);
    handing.receiver = &receiver;
    TQuery handingEngine;
    runSearch(handingEngine, paths,
              prepareExpression(node, {.literal = true, .wordBoundary = false}, kTagged, 0, 0),
              handing);
    streamed->finish();
    EXPECT_TRUE(handingEngine.Hits.empty());
    ASSERT_EQ(engine.Hits.size(), streamed->hitCount());
    for (const std::string_view mode : {kModeBoth, kModeWord, kModePos}) {
      SCOPED_TRACE(::testing::Message() << node << " " << mode);
      const std::vector<std::string> literal =
          literalTable(engine.Hits.records(), 5, 5, 4, true, mode);
      EXPECT_EQ(literal, fastTable(engine.Hits, 5, 5, 4, true, mode));
      EXPECT_EQ(literal, tableOf(*streamed, 5, 4, true, mode));
      if (engine.Hits.size() < 2000) {  // each deferred line reads every hit
        EXPECT_EQ(literal, deferredTable(engine.Hits, 5, 5, 4, true, mode));
      }
    }
  }
}

}  // namespace
}  // namespace velmora
