#include "velmora/query.h"

#include <gtest/gtest.h>

#include "recording_progress.h"
#include "recording_receiver.h"
#include "temp_dir.h"
#include "velmora/code_page.h"

namespace velmora {
namespace {

struct Hit {
  std::string left;
  std::string center;
  std::string right;
  bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Hit& hit) {
  return out << "{" << hit.left << " | " << hit.center << " | " << hit.right << "}";
}

// Writes content as a corpus file, loads it and searches it.
class QueryTest : public ::testing::Test {
 protected:
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }

  Status search(std::string_view content, std::string_view expr, int left, int right,
                const std::string& sepClass = "[_]", bool caseSensitive = false,
                bool buildMatrix = false) {
    const std::string path = m_dir.write("corpus.txt", content);
    int lines = 0;
    EXPECT_TRUE(m_engine.Load(path, sepClass, lines).isOk());
    int progress = 0;
    return m_engine.Search(expr,
                           {.caseSensitive = caseSensitive,
                            .leftSpan = left,
                            .rightSpan = right,
                            .buildMatrix = buildMatrix},
                           progress);
  }

  std::vector<Hit> hits() const {
    std::vector<Hit> out;
    for (const auto& hit : m_engine.Hits) {
      out.push_back({std::string(hit.Left), std::string(hit.Center), std::string(hit.Right)});
    }
    return out;
  }

  testing::TempDir m_dir;
  TQuery m_engine;
};

using Hits = std::vector<Hit>;
const std::string kLine = "the_AT cat_NN1 sat_VVD";

TEST_F(QueryTest, OneHitWithItsContexts) {
  ASSERT_TRUE(search(kLine, "cat_NN1", 1, 1).isOk());
  EXPECT_EQ(Hits({{"the_AT", "cat_NN1", "sat_VVD"}}), hits());
  const TResultStr hit = m_engine.Hits[0].record();
  EXPECT_EQ("corpus.txt", hit.FileName);
  EXPECT_EQ("", hit.HitList);
  EXPECT_EQ(0, hit.HitIndex);
  EXPECT_EQ(0, hit.Freq);
}

TEST_F(QueryTest, PadTokensFillMissingContext) {
  ASSERT_TRUE(search(kLine, "the_AT", 2, 2).isOk());
  EXPECT_EQ(Hits({{"##_## ##_##", "the_AT", "cat_NN1 sat_VVD"}}), hits());
}

TEST_F(QueryTest, EveryTokenPositionIsTriedIncludingPads) {
  ASSERT_TRUE(search(kLine, "\\S+", 1, 1).isOk());
  EXPECT_EQ(Hits({{"##_##", "##_##", "the_AT"},
                  {"##_##", "the_AT", "cat_NN1"},
                  {"the_AT", "cat_NN1", "sat_VVD"},
                  {"cat_NN1", "sat_VVD", "##_##"},
                  {"sat_VVD", "##_##", "##_##"}}),
            hits());
}

TEST_F(QueryTest, SkippedAndEmptyLines) {
  ASSERT_TRUE(search("  <s> the_AT cat_NN1\n\n   \t\nx_NN1", "[a-z]+_[A-Z0-9]+", 1, 1).isOk());
  EXPECT_EQ(Hits({{"##_##", "x_NN1", "##_##"}}), hits());
}

TEST_F(QueryTest, ZeroSpansGiveEmptyContexts) {
  ASSERT_TRUE(search(kLine, "cat_NN1", 0, 1).isOk());
  EXPECT_EQ(Hits({{"", "cat_NN1", "sat_VVD"}}), hits());
  m_engine.Clear();
  ASSERT_TRUE(search(kLine, "cat_NN1", 1, 0).isOk());
  EXPECT_EQ(Hits({{"the_AT", "cat_NN1", ""}}), hits());
  // With R = 0 the node may end inside a token.
  m_engine.Clear();
  ASSERT_TRUE(search(kLine, "ca", 1, 0).isOk());
  EXPECT_EQ(Hits({{"the_AT", "ca", ""}}), hits());
}

// \K moves the reported start of a match, not where it began: the hit is
// found all the same. Found by the search fuzzer (the second case is its
// input, in GBK).
TEST_F(QueryTest, ResetMatchStartKeepsTheHit) {
  ASSERT_TRUE(search(kLine, "\\Kcat_NN1", 1, 1).isOk());
  EXPECT_EQ(Hits({{"the_AT", "cat_NN1", "sat_VVD"}}), hits());
  m_engine.Clear();
  setActiveCodePage(CodePage::Gbk);
  ASSERT_TRUE(search("e", "\\K", 0, 0, "[_]", true).isOk());
  EXPECT_EQ(Hits({{"", "", ""}, {"", "", ""}}), hits());
}

TEST_F(QueryTest, ExpressionThatDoesNotCompile) {
  EXPECT_EQ(Status::Code::kInvalidPattern, search(kLine, "cat_(NN1", 1, 1).code());
  EXPECT_TRUE(hits().empty());
}

TEST_F(QueryTest, NineGroupsOfItsOwnWorkTenDoNot) {
  const std::string nine = "(c)(a)(t)(_)(N)(N)(1)()(?:(x)|)";
  ASSERT_TRUE(search(kLine + " on_II", nine, 1, 2).isOk());
  EXPECT_EQ(Hits({{"the_AT", "cat_NN1", "sat_VVD on_II"}}), hits());
  m_engine.Clear();
  const Status status = search(kLine, nine + "()", 1, 2);
  EXPECT_EQ(Status::Code::kInvalidPattern, status.code());
  EXPECT_NE(std::string::npos, status.message().find("more than 9 groups")) << status.message();
  EXPECT_TRUE(hits().empty());
}

TEST_F(QueryTest, CaseOption) {
  ASSERT_TRUE(search(kLine, "THE_AT", 1, 1).isOk());
  EXPECT_EQ(1u, hits().size());
  m_engine.Clear();
  ASSERT_TRUE(search(kLine, "THE_AT", 1, 1, "[_]", true).isOk());
  EXPECT_TRUE(hits().empty());
}

TEST_F(QueryTest, FilesAccumulateUntilClear) {
  int lines = 0;
  int progress = 0;
  ASSERT_TRUE(m_engine.Load(m_dir.write("one.txt", "a_X b_Y\n"), "[_]", lines).isOk());
  ASSERT_TRUE(m_engine.Search("b_Y", {.leftSpan = 1, .rightSpan = 1}, progress).isOk());
  ASSERT_TRUE(m_engine.Load(m_dir.write("sub/two.txt", "b_Y\r\nb_Y a_X"), "[_]", lines).isOk());
  EXPECT_EQ(2, lines);
  EXPECT_EQ("two.txt", m_engine.CurrentFile);
  EXPECT_EQ("[_]", m_engine.Separator);
  EXPECT_EQ(2u, m_engine.Lines.size());
  ASSERT_TRUE(m_engine.Search("b_Y", {.leftSpan = 1, .rightSpan = 1}, progress).isOk());
  EXPECT_EQ(2, progress);  // the last line searched
  ASSERT_EQ(3u, m_engine.Hits.size());
  EXPECT_EQ("one.txt", m_engine.Hits[0].FileName);
  EXPECT_EQ("two.txt", m_engine.Hits[1].FileName);
  EXPECT_EQ("a_X", m_engine.Hits[2].Right);
  m_engine.Clear();
  EXPECT_TRUE(m_engine.Hits.empty());
  EXPECT_TRUE(m_engine.WordMatrix.empty());
}

TEST_F(QueryTest, WordMatrixFollowsTheHits) {
  ASSERT_TRUE(search(kLine, "cat_NN1", 3, 2, "[_]", false, true).isOk());
  ASSERT_EQ(1u, m_engine.WordMatrix.size());
  const TWordArray& slots = m_engine.WordMatrix[0];
  EXPECT_EQ("##_## ##_## the_AT", m_engine.Hits[0].Left);
  EXPECT_EQ((TMyArray{"the_AT", "##", "##"}), slots.LeftWords);
  EXPECT_EQ((TMyArray{"cat_NN1"}), slots.CenterWords);
  EXPECT_EQ((TMyArray{"sat_VVD", "##"}), slots.RightWords);
  EXPECT_EQ("##_## ##_## the_AT", slots.LeftText);
  EXPECT_EQ("cat_NN1", slots.CenterText);
  EXPECT_EQ("sat_VVD ##_##", slots.RightText);
  // A search without the matrix leaves it alone.
  ASSERT_TRUE(search(kLine, "\\S+", 1, 1).isOk());
  EXPECT_EQ(6u, m_engine.Hits.size());
  EXPECT_EQ(1u, m_engine.WordMatrix.size());
}

TEST_F(QueryTest, RawLinesAreNormalisedFirst) {
  ASSERT_TRUE(search("He is cold.", "\\bcold\\b", 1, 1, "").isOk());
  EXPECT_EQ(Hits({{"is", "cold", "."}}), hits());
  m_engine.Clear();
  ASSERT_TRUE(search("I'm here", "\\S+", 1, 1, " ").isOk());  // a blank class is raw too
  EXPECT_EQ(Hits({{"##", "##", "I"},
                  {"##", "I", "am"},
                  {"I", "am", "here"},
                  {"am", "here", "##"},
                  {"here", "##", "##"}}),
            hits());
}

TEST_F(QueryTest, TwoWhiteSpacesBreakTheContext) {
  ASSERT_TRUE(search("a_X b_Y\tc_Z  d_W", "\\S+", 1, 1).isOk());
  // The tab is one white space; the double space is a gap that no hit
  // crosses, so neither c_Z (no right context) nor d_W (no left) is a node.
  EXPECT_EQ(Hits({{"##_##", "##_##", "a_X"},
                  {"##_##", "a_X", "b_Y"},
                  {"a_X", "b_Y", "c_Z"},
                  {"d_W", "##_##", "##_##"}}),
            hits());
}

TEST_F(QueryTest, YieldsBeforeEveryLineAndAtEveryHit) {
  const std::string path = m_dir.write("c.txt", "a_X\nb_Y\na_X a_X\n<a_X>\n");
  int lines = 0;
  ASSERT_TRUE(m_engine.Load(path, "[_]", lines).isOk());
  struct Case {
    const char* expr;
    std::vector<int> progressAtYield;
  };
  const Case cases[] = {
      {"a_X", {1, 1, 2, 3, 3, 3, 4}},  // the line, then each of its hits; the "<" line too
      {"z_Z", {1, 2, 3, 4}},           // a rare expression still yields line by line
  };
  for (const Case& c : cases) {
    int progress = 0;
    testing::RecordingProgress report;
    report.onYield = [&] { report.events.push_back(std::to_string(progress)); };
    ASSERT_TRUE(m_engine.Search(c.expr, {.leftSpan = 1, .rightSpan = 1}, progress, report).isOk());
    std::vector<std::string> expected;
    for (const int line : c.progressAtYield) {
      expected.push_back(std::to_string(line));
    }
    EXPECT_EQ(expected, report.events) << c.expr;
    EXPECT_EQ(4, progress);
  }
}

TEST_F(QueryTest, AReceiverTakesTheHitsAndTheirPlacesInPlaceOfHits) {
  const std::string path = m_dir.write("c.txt", "a_X b_Y\n<a_X>\nb_Y a_X\n");
  int lines = 0;
  ASSERT_TRUE(m_engine.Load(path, "[_]", lines).isOk());
  testing::RecordingReceiver receiver(true);
  int progress = 0;
  ASSERT_TRUE(m_engine
                  .Search("a_X", {.leftSpan = 0, .rightSpan = 1, .buildMatrix = true}, progress,
                          noProgress(), &receiver)
                  .isOk());
  std::vector<std::string> received;
  for (std::size_t h = 0; h < receiver.hits.size(); ++h) {
    const TResultStr& hit = receiver.hits[h];
    received.push_back(hit.FileName + " " + hit.Center + " " + hit.Right + " at " +
                       std::to_string(receiver.places[h].line) + ":" +
                       std::to_string(receiver.places[h].nodeToken));
  }
  EXPECT_EQ((std::vector<std::string>{"c.txt a_X b_Y at 0:0", "c.txt a_X ##_## at 2:1"}), received);
  EXPECT_TRUE(m_engine.Hits.empty());
  EXPECT_TRUE(m_engine.WordMatrix.empty());
}

// The pattern is kept between files while nothing it was made from changes,
// and made anew when the case, a span, the expression or the code page does.
TEST_F(QueryTest, KeptPatternFollowsEveryInputItWasMadeFrom) {
  int lines = 0;
  int progress = 0;
  ASSERT_TRUE(m_engine.Load(m_dir.write("one.txt", "a_X B_Y\nb_Y a_X\n"), "[_]", lines).isOk());
  const auto centers = [&](std::string_view expr, const SearchOptions& options) {
    m_engine.Clear();
    EXPECT_TRUE(m_engine.Search(expr, options, progress).isOk());
    std::string out;
    for (const TResultStr& hit : m_engine.Hits.records()) {
      out += hit.Left + "|" + hit.Center + "|" + hit.Right + ";";
    }
    return out;
  };
  EXPECT_EQ("a_X|B_Y|##_##;##_##|b_Y|a_X;", centers("b_Y", {.leftSpan = 1, .rightSpan = 1}));
  EXPECT_EQ("##_##|b_Y|a_X;",
            centers("b_Y", {.caseSensitive = true, .leftSpan = 1, .rightSpan = 1}));
  EXPECT_EQ("|b_Y|a_X;", centers("b_Y", {.caseSensitive = true, .leftSpan = 0, .rightSpan = 1}));
  EXPECT_EQ("|b_Y|;", centers("b_Y", {.caseSensitive = true, .leftSpan = 0, .rightSpan = 0}));
  EXPECT_EQ("|a_X|;|a_X|;", centers("a_X", {.caseSensitive = true, .leftSpan = 0, .rightSpan = 0}));
  // The same expression on the same bytes: in UTF-8 the invalid bytes match
  // nothing, in GBK they are one character of two bytes.
  ASSERT_TRUE(m_engine.Load(m_dir.write("two.txt", "\xc4\xe3_X\n"), "[_]", lines).isOk());
  EXPECT_EQ("", centers("..[_]X", {.leftSpan = 0, .rightSpan = 0}));
  setActiveCodePage(CodePage::Gbk);
  EXPECT_EQ("|\xc4\xe3_X|;", centers("..[_]X", {.leftSpan = 0, .rightSpan = 0}));
  setActiveCodePage(CodePage::Utf8);
  EXPECT_EQ("", centers("..[_]X", {.leftSpan = 0, .rightSpan = 0}));
}

TEST_F(QueryTest, LoadErrorNamesTheFileAndKeepsTheHits) {
  ASSERT_TRUE(search(kLine, "cat_NN1", 1, 1).isOk());
  int lines = 7;
  const Status status = m_engine.Load(m_dir.path() + "/gone.txt", "[_]", lines);
  EXPECT_EQ(Status::Code::kIoError, status.code());
  EXPECT_NE(std::string::npos, status.message().find("gone.txt"));
  EXPECT_EQ(0, lines);
  EXPECT_EQ(1u, m_engine.Hits.size());
  EXPECT_EQ(Status::Code::kIoError, m_engine.Load(m_dir.path(), "[_]", lines).code());
}

TEST_F(QueryTest, BinaryFileIsSearchedAsBytes) {
  static const char kBytes[] = "a_X\0b_Y c_Z\n\x7f\0\x02\0 c_Z\x01\n\xff\xfe c_Z";
  const std::string content(kBytes, sizeof kBytes - 1);
  ASSERT_TRUE(search(content, "c_Z", 1, 1).isOk());
  // NUL and control bytes are ordinary bytes (the trimming of a context
  // takes them off its ends); in UTF-8 bytes that form no character never
  // match, so "\xff\xfe" cannot be a left context.
  EXPECT_EQ(Hits({{std::string("a_X\0b_Y", 7), "c_Z", "##_##"}, {"\x7f", "c_Z", "##_##"}}), hits());
  setActiveCodePage(CodePage::Gbk);
  m_engine.Clear();
  ASSERT_TRUE(search(content, "c_Z", 1, 1).isOk());
  EXPECT_EQ(3u, hits().size());
  EXPECT_EQ("\xff\xfe", hits()[2].left);
}

TEST_F(QueryTest, OneLineOfFiftyMegabytes) {
  std::string line;
  line.reserve((50u << 20) + 64);
  for (int k = 0; line.size() < (50u << 20); ++k) {
    line += k == 2'000'000 ? "needle_NN1 " : "word_NN1 ";
  }
  ASSERT_TRUE(search(line, "needle_NN1", 2, 2).isOk());
  EXPECT_EQ(Hits({{"word_NN1 word_NN1", "needle_NN1", "word_NN1 word_NN1"}}), hits());
}

TEST_F(QueryTest, RunawayExpressionStopsWithALimitNamingFileAndLine) {
  const std::string content = "x_X aab c_Y\n" + std::string(20000, 'a') + "c b_Y\naab\n";
  const Status status = search(content, "(a+)+b", 1, 1);
  EXPECT_EQ(Status::Code::kResourceLimit, status.code());
  EXPECT_NE(std::string::npos, status.message().find("corpus.txt")) << status.message();
  EXPECT_NE(std::string::npos, status.message().find("line 2")) << status.message();
  EXPECT_NE(std::string::npos, status.message().find("limit")) << status.message();
  EXPECT_EQ(1u, hits().size());  // the hits before the limit stay
}

TEST_F(QueryTest, WrongCodePageNeitherCrashesNorHangs) {
  // "中文_NN1 cat_NN1" in GBK, read as UTF-8: the invalid bytes never match,
  // so only the hit that does not touch the first token is left.
  const std::string gbk = "\xd6\xd0\xce\xc4_NN1 cat_NN1";
  ASSERT_TRUE(search(gbk, "\\S+", 1, 1).isOk());
  EXPECT_EQ(Hits({{"cat_NN1", "##_##", "##_##"}}), hits());
  m_engine.Clear();
  ASSERT_TRUE(search(gbk, "\\S+", 1, 1, "").isOk());
  EXPECT_EQ(Hits({{"cat_NN1", "##", "##"}}), hits());
  // The same characters in UTF-8, read as GBK: bytes, paired as GBK pairs them.
  setActiveCodePage(CodePage::Gbk);
  const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87\xe3\x80\x82 x";
  m_engine.Clear();
  ASSERT_TRUE(search(utf8, "\\S+", 1, 1).isOk());
  EXPECT_EQ(4u, hits().size());
  m_engine.Clear();
  ASSERT_TRUE(search(utf8, "\\S+", 1, 1, "").isOk());
  EXPECT_FALSE(hits().empty());
}

TEST_F(QueryTest, GbkTextInGbk) {
  setActiveCodePage(CodePage::Gbk);
  // 中文_NN1 ，_PUN 中_NN1 (the full-width comma is A3 AC).
  const std::string line = "\xd6\xd0\xce\xc4_NN1 \xa3\xac_PUN \xd6\xd0_NN1";
  ASSERT_TRUE(search(line, "\xd6\xd0_\\S+", 1, 1).isOk());
  EXPECT_EQ(Hits({{"\xa3\xac_PUN", "\xd6\xd0_NN1", "##_##"}}), hits());
  // Raw GBK: the full-width comma is normalised into a token of its own.
  m_engine.Clear();
  ASSERT_TRUE(search("\xd6\xd0\xa3\xac\xce\xc4", "\\S+", 1, 1, "").isOk());
  EXPECT_EQ(Hits({{"##", "##", "\xd6\xd0"},
                  {"##", "\xd6\xd0", ","},
                  {"\xd6\xd0", ",", "\xce\xc4"},
                  {",", "\xce\xc4", "##"},
                  {"\xce\xc4", "##", "##"}}),
            hits());
}

TEST(buildSearchPattern, WrapsTheExpression) {
  EXPECT_EQ("((\\s\\S+){5})\\s(make)((\\s\\S+){5})", buildSearchPattern("make", 5, 5));
  EXPECT_EQ("((\\s\\S+){0})\\s(a|b)((\\s\\S+){15})", buildSearchPattern("a|b", 0, 15));
}

}  // namespace
}  // namespace velmora
