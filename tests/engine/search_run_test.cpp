/*
 * Checks how a typed query becomes a regular expression and how that expression is run over text
 * files. The two table tests compare built expressions as plain strings; the fixture tests write
 * files to a temporary directory, search them through one TQuery, and read the outcome from its
 * hits, from the returned result, or from progress and receiver objects that record what they are
 * told. The worker budget is set by a free function and not by the fixture, so the tests that
 * change it set it to 0 again at their end.
 */
#include "velmora/commands/search_run.h"

#include <gtest/gtest.h>

#include "recording_progress.h"
#include "recording_receiver.h"
#include "temp_dir.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

// A query is trimmed, then cut at each space, and each piece is completed with the separator
// class: literal queries get the tag part appended, as in make[_]\S+, and the others get the word
// part put in front, as in \S+[_]AT. One \b closes the whole expression. An empty piece between
// two adjacent spaces is completed too, which leaves a bare [_]\S+ or \S+[_] in the middle.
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

// The wrap in \b depends on the spans as well as on the setting. With a separator class, one
// nonzero span on either side is enough to leave the expression bare; without one, the spans do
// not matter and only wordBoundary = false prevents the wrap.
TEST(prepareExpression, WordBoundaryRule) {
  struct Case {
    std::string_view typed;
    ExpressionSettings settings;
    std::string_view sepClass;
    int left;
    int right;
    std::string_view expected;
  };
  // The literal case with both spans 0 ends in \b\b because the expansion brings its own \b and
  // the wrap adds another; the second matches at the same place and changes no result. When
  // literal and pos are both set, literal wins.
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
    EXPECT_EQ(c.expected, prepareExpression(c.typed, c.settings, c.sepClass, c.left, c.right))
        << c.typed;
  }
}

class RunSearchTest : public ::testing::Test {
 protected:
  // Reduces each hit to "file:center" in the order the engine holds them, so one comparison covers
  // the order, the file and the matched text. The file names come out without their directory,
  // which keeps the expected values free of the temporary path.
  std::vector<std::string> centers() const {
    std::vector<std::string> out;
    for (const auto& hit : m_engine.Hits) {
      out.push_back(std::string(hit.FileName) + ":" + std::string(hit.Center));
    }
    return out;
  }

  testing::TempDir m_dir;
  TQuery m_engine;
};

TEST_F(RunSearchTest, WordBoundaryExamples) {
  const std::string path = m_dir.write("a.txt", "we_PPIS2 make_VV0 makes_VVZ it_PPH1\n");
  // The same spans go to prepareExpression and to the search, since they decide whether the
  // expression is wrapped: 0 and 0 give \bmake\b, 5 and 0 give plain make.
  const auto run = [&](int left, int right) {
    const std::string expr = prepareExpression("make", {}, "[_]", left, right);
    EXPECT_TRUE(runSearch(m_engine, {path}, expr,
                          {.sepClass = "[_]", .search = {.leftSpan = left, .rightSpan = right}})
                    .status.isOk());
    return centers();
  };
  // \bmake\b finds nothing: "_" is a word character.
  EXPECT_TRUE(run(0, 0).empty());
  // The bare expression matches inside both make_VV0 and makes_VVZ, and the center is only the
  // matched part, so the two entries look alike.
  EXPECT_EQ(std::vector<std::string>({"a.txt:make", "a.txt:make"}), run(5, 0));
  // The literal form demands the separator directly after make, so makes_VVZ drops out, and \S+
  // draws the tag into the center.
  const std::string literal = prepareExpression("make", {.literal = true}, "[_]", 0, 0);
  ASSERT_TRUE(runSearch(m_engine, {path}, literal,
                        {.sepClass = "[_]", .search = {.leftSpan = 0, .rightSpan = 0}})
                  .status.isOk());
  EXPECT_EQ(std::vector<std::string>({"a.txt:make_VV0"}), centers());
}

TEST_F(RunSearchTest, FilesInOrderWithProgress) {
  const std::string one = m_dir.write("one.txt", "x_A\nx_A x_A\n");
  const std::string two = m_dir.write("two.txt", "x_A\r\n");
  setWorkerBudget(1);
  int line = 0;
  testing::RecordingProgress progress;
  // Reads the counter at the moment of each yield, through the reference, so the events show which
  // line the search had reached then.
  progress.onYield = [&] { progress.events.push_back("line " + std::to_string(line)); };
  m_engine.Hits.push_back(TResultStr{});  // cleared first
  const SearchRunResult result =
      runSearch(m_engine, {one, two}, "x_A",
                {.sepClass = "[_]",
                 .search = {.leftSpan = 1, .rightSpan = 1, .buildMatrix = true},
                 .progressLine = &line},
                progress);
  EXPECT_TRUE(result.status.isOk());
  EXPECT_FALSE(result.patternInvalid);
  EXPECT_EQ(std::vector<std::string>({"one.txt:x_A", "one.txt:x_A", "one.txt:x_A", "two.txt:x_A"}),
            centers());
  // One matrix entry for each hit: three from one.txt and one from two.txt.
  EXPECT_EQ(4u, m_engine.WordMatrix.size());
  // A yield before each line and at each hit; the line is 0 again after each file.
  EXPECT_EQ(std::vector<std::string>({"file 1/2", "range 2", "line 1", "line 1", "line 2", "line 2",
                                      "line 2", "file 2/2", "range 1", "line 1", "line 1"}),
            progress.events);
  EXPECT_EQ(0, line);

  // Files side by side: the same hits, and each file's progress in its turn
  // on the calling thread (the yields come while it waits, so they are not
  // recorded here).
  setWorkerBudget(4);
  testing::RecordingProgress sideBySide;
  ASSERT_TRUE(runSearch(m_engine, {one, two, one}, "x_A",
                        {.sepClass = "[_]",
                         .search = {.leftSpan = 1, .rightSpan = 1, .buildMatrix = true},
                         .progressLine = &line},
                        sideBySide)
                  .status.isOk());
  setWorkerBudget(0);
  // A path given twice is searched twice, and its hits stand at both positions in the list,
  // whichever file is finished first.
  EXPECT_EQ(std::vector<std::string>({"one.txt:x_A", "one.txt:x_A", "one.txt:x_A", "two.txt:x_A",
                                      "one.txt:x_A", "one.txt:x_A", "one.txt:x_A"}),
            centers());
  EXPECT_EQ(7u, m_engine.WordMatrix.size());
  EXPECT_EQ(std::vector<std::string>(
                {"file 1/3", "range 2", "file 2/3", "range 1", "file 3/3", "range 2"}),
            sideBySide.events);
  EXPECT_EQ(0, line);
  EXPECT_TRUE(m_engine.Lines.empty());
}

TEST_F(RunSearchTest, UnreadableFileStopsTheRunKeepingEarlierHits) {
  const std::string one = m_dir.write("one.txt", "x_A\n");
  const std::string three = m_dir.write("three.txt", "x_A\n");
  // two.txt is never written, so opening it fails. The hit from one.txt stays, the message names
  // the file that failed, and three.txt adds nothing although it holds a match.
  const SearchRunResult result =
      runSearch(m_engine, {one, m_dir.path() + "/two.txt", three}, "x_A",
                {.sepClass = "[_]", .search = {.leftSpan = 1, .rightSpan = 1}});
  EXPECT_EQ(Status::Code::kIoError, result.status.code());
  EXPECT_NE(std::string::npos, result.status.message().find("two.txt"));
  EXPECT_EQ(std::vector<std::string>({"one.txt:x_A"}), centers());
}

// A bad expression is reported apart from the status: the status stays ok, while patternInvalid
// and patternError carry the problem. Callers that look at the status alone would take this for a
// search without hits.
TEST_F(RunSearchTest, InvalidExpressionGoesThroughEveryFileSilently) {
  const std::string one = m_dir.write("one.txt", "x_A\n");
  const std::string two = m_dir.write("two.txt", "x_A\n");
  testing::RecordingProgress progress;
  const SearchRunResult result =
      runSearch(m_engine, {one, two}, "x_(A",
                {.sepClass = "[_]", .search = {.leftSpan = 1, .rightSpan = 1}}, progress);
  EXPECT_TRUE(result.status.isOk());
  EXPECT_TRUE(result.patternInvalid);
  EXPECT_FALSE(result.patternError.empty());
  // Both files still announce their number and range, so progress runs to the end as in a normal
  // search.
  EXPECT_EQ(std::vector<std::string>({"file 1/2", "range 1", "file 2/2", "range 1"}),
            progress.events);
  EXPECT_TRUE(m_engine.Hits.empty());
}

TEST_F(RunSearchTest, ResourceLimitEndsTheRun) {
  // The nested repeat in (a+)+b can split a run of 5000 letters in a vast number of ways, and the
  // c after it makes each of them fail. The short first line matches before that, which gives the
  // run a hit to keep.
  const std::string one = m_dir.write("one.txt", "aab c_D\n" + std::string(5000, 'a') + "c b\n");
  const std::string two = m_dir.write("two.txt", "aab c_D\n");
  const SearchRunResult result =
      runSearch(m_engine, {one, two}, "(a+)+b",
                {.sepClass = "[_]", .search = {.leftSpan = 0, .rightSpan = 1}});
  EXPECT_EQ(Status::Code::kResourceLimit, result.status.code());
  EXPECT_NE(std::string::npos, result.status.message().find("one.txt")) << result.status.message();
  // two.txt would give a hit of its own; its absence shows that the limit ends the whole run and
  // not just the file.
  EXPECT_EQ(std::vector<std::string>({"one.txt:aab"}), centers());
}

TEST(AnalyzingFileText, ProgressText) {
  // The file number comes first and the queue length second; the trailing spaces belong to the
  // text.
  EXPECT_EQ("Analyzing file 2...   5 file(s) in queue...  ", analyzingFileText(2, 5));
}

// Hits formatted on the threads that find them give the text of the kept
// list formatted in order, for every worker budget (below four the calling
// thread formats them), over many files and many blocks of one file; a
// receiver beside the formatter hears each block's places before its text.
TEST_F(RunSearchTest, FormattedHitsAreTheKeptListsInOrder) {
  std::string big;
  // Every seventh line is a lone tag without a match, and the others end in zero to two spaces, so
  // line lengths vary and hits do not fall at regular offsets. The text is about 71,000 bytes,
  // many times the block size of 4096 used below.
  for (int i = 0; i < 3000; ++i) {
    big += i % 7 == 0 ? "<p>\n" : "a_JJ b_NN1 c_JJ d_NN1 e_X" + std::string(i % 3, ' ') + "\n";
  }
  const std::vector<std::string> paths = {m_dir.write("big.txt", big),
                                          m_dir.write("small.txt", "x_JJ y_NN1\n"),
                                          m_dir.write("big2.txt", big)};
  const auto format = [](const HitView& hit, std::string& out) {
    out += std::string(hit.FileName) + "|" + std::string(hit.Left) + "|" + std::string(hit.Center) +
           "|" + std::string(hit.Right) + "\n";
  };
  // The first expression hits twice on each token line and once in small.txt. The second hits once
  // on each token line and not at all in small.txt, so a file without hits lies between two that
  // have many.
  for (const std::string expr : {"\\S+_JJ \\S+_NN1", "c_JJ"}) {
    setWorkerBudget(1);
    ASSERT_TRUE(
        runSearch(m_engine, paths, expr, {.sepClass = "[_]", .blockBytes = 4096}).status.isOk());
    std::string expected;
    // The expected text must be built here, because the runs with a receiver leave the hit list
    // empty.
    for (const HitView hit : m_engine.Hits) {
      format(hit, expected);
    }
    ASSERT_FALSE(expected.empty());
    // Keeps only the line numbers, the part of a place that is compared between the runs.
    const auto linesOf = [](const std::vector<HitPlace>& places) {
      std::vector<std::size_t> lines;
      for (const HitPlace& place : places) {
        lines.push_back(place.line);
      }
      return lines;
    };
    // Records the places with no formatter beside it, as the reference for the paired runs.
    testing::RecordingReceiver alone(true);
    ASSERT_TRUE(runSearch(m_engine, paths, expr,
                          {.sepClass = "[_]", .blockBytes = 4096, .receiver = &alone})
                    .status.isOk());
    for (const unsigned budget : {1u, 2u, 3u, 4u, 8u}) {
      setWorkerBudget(budget);
      std::string text;
      std::size_t hits = 0;
      testing::RecordingReceiver places(true);
      bool placesAhead = true;  // every hit's place heard before its text
      FormattedHitReceiver formatted(format, [&](std::string_view run, std::size_t count) {
        text += run;
        hits += count;
        // Both counts are running totals: if 5 hits came earlier and this run brings 3, at least 8
        // places must already be recorded. The flag stays false once a single run has come too
        // early.
        placesAhead = placesAhead && places.places.size() >= hits;
      });
      // The place recorder comes first in the pair, and the check in the callback above relies on
      // it hearing each block before the formatter does.
      ReceiverPair both(places, formatted);
      ASSERT_TRUE(runSearch(m_engine, paths, expr,
                            {.sepClass = "[_]", .blockBytes = 4096, .receiver = &both})
                      .status.isOk());
      EXPECT_EQ(text, expected) << expr << " budget " << budget;
      EXPECT_EQ(hits, places.places.size()) << expr << " budget " << budget;
      EXPECT_EQ(linesOf(alone.places), linesOf(places.places)) << expr << " budget " << budget;
      EXPECT_TRUE(placesAhead) << expr << " budget " << budget;
      EXPECT_TRUE(m_engine.Hits.empty());
    }
    setWorkerBudget(0);
  }
}

}  // namespace
}  // namespace velmora
