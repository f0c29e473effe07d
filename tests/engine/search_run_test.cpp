#include "velmora/commands/search_run.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace velmora {
namespace {

TEST(ExpandQuery, ShortcutForms) {
  struct Case {
    std::string_view expr;
    std::string_view sepClass;
    bool literal;
    std::string_view expected;
  };
  const Case cases[] = {
      {"make a", "[_]", true, "make[_]\\S+ a[_]\\S+\\b"},
      {"VV0 AT", "[_]", false, "\\S+[_]VV0 \\S+[_]AT\\b"},
      // Every space is one token pattern, also several adjacent ones.
      {"make  a", "[_]", true, "make[_]\\S+ [_]\\S+ a[_]\\S+\\b"},
      {"VV0  AT", "[_]", false, "\\S+[_]VV0 \\S+[_] \\S+[_]AT\\b"},
      {"  make \t", "[_/]", true, "make[_/]\\S+\\b"},
      {"NN.", "[_]", false, "\\S+[_]NN.\\b"},  // regular-expression characters keep their meaning
      {"make", "", true, "make\\S+\\b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, ExpandQuery(c.expr, c.sepClass, c.literal)) << c.expr;
  }
}

TEST(PrepareExpression, WordBoundaryRule) {
  struct Case {
    std::string_view typed;
    ExpressionSettings settings;
    std::string_view sepClass;
    int left;
    int right;
    std::string_view expected;
  };
  const Case cases[] = {
      {" make ", {}, "[_]", 0, 0, "\\bmake\\b"},
      {"make", {}, "[_]", 5, 0, "make"},
      {"make", {}, "[_]", 0, 5, "make"},
      {"make", {}, "", 5, 5, "\\bmake\\b"},  // raw data: always wrapped
      {"make", {.wordBoundary = false}, "", 0, 0, "make"},
      {"make a", {.literal = true}, "[_]", 5, 5, "make[_]\\S+ a[_]\\S+\\b"},
      {"make a", {.literal = true}, "[_]", 0, 0, "\\bmake[_]\\S+ a[_]\\S+\\b\\b"},
      {"AT", {.pos = true}, "[_]", 1, 1, "\\S+[_]AT\\b"},
      {"AT", {.literal = true, .pos = true}, "[_]", 1, 1, "AT[_]\\S+\\b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, PrepareExpression(c.typed, c.settings, c.sepClass, c.left, c.right))
        << c.typed;
  }
}

class RunSearchTest : public ::testing::Test {
 protected:
  std::vector<std::string> centers() const {
    std::vector<std::string> out;
    for (const auto& hit : m_engine.Hits) {
      out.push_back(hit.FileName + ":" + hit.Center);
    }
    return out;
  }

  testing::TempDir m_dir;
  TQuery m_engine;
};

TEST_F(RunSearchTest, WordBoundaryExamples) {
  const std::string path = m_dir.write("a.txt", "we_PPIS2 make_VV0 makes_VVZ it_PPH1\n");
  const auto run = [&](int left, int right) {
    const std::string expr = PrepareExpression("make", {}, "[_]", left, right);
    EXPECT_TRUE(RunSearch(m_engine, {path}, expr, "[_]", false, left, right, false).status.isOk());
    return centers();
  };
  // \bmake\b finds nothing: "_" is a word character.
  EXPECT_TRUE(run(0, 0).empty());
  EXPECT_EQ(std::vector<std::string>({"a.txt:make", "a.txt:make"}), run(5, 0));
  const std::string literal = PrepareExpression("make", {.literal = true}, "[_]", 0, 0);
  ASSERT_TRUE(RunSearch(m_engine, {path}, literal, "[_]", false, 0, 0, false).status.isOk());
  EXPECT_EQ(std::vector<std::string>({"a.txt:make_VV0"}), centers());
}

TEST_F(RunSearchTest, FilesInOrderWithHooks) {
  const std::string one = m_dir.write("one.txt", "x_A\nx_A x_A\n");
  const std::string two = m_dir.write("two.txt", "x_A\r\n");
  std::vector<std::string> events;
  int progress = 0;
  SearchRunHooks hooks;
  hooks.fileStarted = [&](int n, int count) {
    events.push_back("start " + std::to_string(n) + "/" + std::to_string(count));
  };
  hooks.fileLoaded = [&](int lines) { events.push_back("loaded " + std::to_string(lines)); };
  hooks.fileSearched = [&](std::size_t first) {
    events.push_back("searched from " + std::to_string(first) + " progress " +
                     std::to_string(progress));
  };
  hooks.progressLine = &progress;
  int yields = 0;
  hooks.yield = [&] { ++yields; };
  m_engine.Hits.push_back({});  // cleared first
  const SearchRunResult result =
      RunSearch(m_engine, {one, two}, "x_A", "[_]", false, 1, 1, true, hooks);
  EXPECT_TRUE(result.status.isOk());
  EXPECT_FALSE(result.patternInvalid);
  EXPECT_EQ(std::vector<std::string>({"one.txt:x_A", "one.txt:x_A", "one.txt:x_A", "two.txt:x_A"}),
            centers());
  EXPECT_EQ(4u, m_engine.WordMatrix.size());
  EXPECT_EQ(4, yields);
  EXPECT_EQ(std::vector<std::string>({"start 1/2", "loaded 2", "searched from 0 progress 0",
                                      "start 2/2", "loaded 1", "searched from 3 progress 0"}),
            events);
}

TEST_F(RunSearchTest, UnreadableFileStopsTheRunKeepingEarlierHits) {
  const std::string one = m_dir.write("one.txt", "x_A\n");
  const std::string three = m_dir.write("three.txt", "x_A\n");
  const SearchRunResult result = RunSearch(m_engine, {one, m_dir.path() + "/two.txt", three}, "x_A",
                                           "[_]", false, 1, 1, false);
  EXPECT_EQ(Status::Code::kIoError, result.status.code());
  EXPECT_NE(std::string::npos, result.status.message().find("two.txt"));
  EXPECT_EQ(std::vector<std::string>({"one.txt:x_A"}), centers());
}

TEST_F(RunSearchTest, InvalidExpressionGoesThroughEveryFileSilently) {
  const std::string one = m_dir.write("one.txt", "x_A\n");
  const std::string two = m_dir.write("two.txt", "x_A\n");
  int searched = 0;
  SearchRunHooks hooks;
  hooks.fileSearched = [&](std::size_t) { ++searched; };
  const SearchRunResult result =
      RunSearch(m_engine, {one, two}, "x_(A", "[_]", false, 1, 1, false, hooks);
  EXPECT_TRUE(result.status.isOk());
  EXPECT_TRUE(result.patternInvalid);
  EXPECT_FALSE(result.patternError.empty());
  EXPECT_EQ(2, searched);
  EXPECT_TRUE(m_engine.Hits.empty());
}

TEST_F(RunSearchTest, ResourceLimitEndsTheRun) {
  const std::string one = m_dir.write("one.txt", "aab c_D\n" + std::string(5000, 'a') + "c b\n");
  const std::string two = m_dir.write("two.txt", "aab c_D\n");
  const SearchRunResult result =
      RunSearch(m_engine, {one, two}, "(a+)+b", "[_]", false, 0, 1, false);
  EXPECT_EQ(Status::Code::kResourceLimit, result.status.code());
  EXPECT_NE(std::string::npos, result.status.message().find("one.txt")) << result.status.message();
  EXPECT_EQ(std::vector<std::string>({"one.txt:aab"}), centers());
}

TEST(AnalyzingFileText, ProgressText) {
  EXPECT_EQ("Analyzing file 2...   5 file(s) in queue...  ", analyzingFileText(2, 5));
}

}  // namespace
}  // namespace velmora
