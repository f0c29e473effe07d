#include "velmora/pane_info.h"

#include <gtest/gtest.h>

#include "records.h"

#include <string>
#include <vector>

#include "velmora/projection.h"

namespace velmora {
namespace {

constexpr std::string_view kSep = "[_]";

TResultStr hit(std::string left, std::string center, std::string right) {
  return testing::record(std::move(left), std::move(center), std::move(right));
}

// Three hits shown in words and sorted so that pane line k + 1 shows record
// k, whose HitIndex leads back to its hit.
class DescribeHitLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hits = {hit("##_## the_AT", "cat_NN1", "sat_VVD on_II"),
              hit("a_AT1 big_JJ", "dog_NN1", "ran_VVD ##_##"),
              hit("C#_NP1 is_VBZ", "fun_JJ", "to_TO use_VVI")};
    TColumnWidths widths;
    ProjectHits("WORD", "WORD", "WORD", m_hits, m_records, widths, kSep);
    std::swap(m_records[0], m_records[2]);  // displayed order differs from the hits'
  }

  TArrResultStr m_hits;
  TArrResultStr m_records;
};

TEST_F(DescribeHitLineTest, TheRecordsHitInEitherView) {
  EXPECT_EQ("3.\tthe     cat    sat on\t", DescribeHitLine(m_hits, m_records, 2, "WORD", kSep));
  EXPECT_EQ("3.\tAT     NN1    VVD II\t", DescribeHitLine(m_hits, m_records, 2, "POS", kSep));
  EXPECT_EQ("2.\tAT1 JJ     NN1    VVD\t", DescribeHitLine(m_hits, m_records, 1, "POS", kSep));
  // Every "#" becomes a space, also one that belongs to a word.
  EXPECT_EQ("1.\tC  is     fun    to use\t", DescribeHitLine(m_hits, m_records, 0, "WORD", kSep));

  // The caret line: line 0 is the pane's empty first line.
  EXPECT_EQ("3.\tAT     NN1    VVD II\t", describeCaretLine(m_hits, m_records, 3, true, kSep));
  EXPECT_EQ("3.\tthe     cat    sat on\t", describeCaretLine(m_hits, m_records, 3, false, kSep));
}

TEST_F(DescribeHitLineTest, NothingOutsideTheRecordsOrTheHits) {
  EXPECT_EQ("", describeCaretLine(m_hits, m_records, 0, true, kSep));  // the empty first line
  EXPECT_EQ("", describeCaretLine(m_hits, m_records, 4, true, kSep));  // below the last line
  EXPECT_EQ("", DescribeHitLine(m_hits, m_records, -1, "WORD", kSep));
  EXPECT_EQ("", DescribeHitLine(m_hits, m_records, 3, "WORD", kSep));

  // Records that outlived their hits: a shorter hit list, or a group record.
  const TArrResultStr fewer(m_hits.begin(), m_hits.begin() + 2);
  EXPECT_EQ("", DescribeHitLine(fewer, m_records, 0, "WORD", kSep));  // HitIndex 2
  EXPECT_NE("", DescribeHitLine(fewer, m_records, 1, "WORD", kSep));
  TArrResultStr groups = m_records;
  groups[1].HitIndex = -1;
  EXPECT_EQ("", DescribeHitLine(m_hits, groups, 1, "WORD", kSep));
  EXPECT_EQ("", DescribeHitLine({}, m_records, 1, "WORD", kSep));
}

TEST(TagHintTest, FromTheTagSet) {
  THashedStringList tagSet(false, '\t');
  tagSet.add("NN1\t singular common noun ");
  tagSet.add("VVD\tpast tense@of a lexical verb");
  tagSet.add("JJ\t");
  struct Case {
    std::string selection;
    bool enabled;
    std::string text;
    bool shown;
  };
  const Case cases[] = {
      {"NN1", true, "NN1 :@singular common noun", true},
      {"  NN1\r\n", true, "NN1 :@singular common noun", true},
      {"VVD", true, "VVD :@past tense@of a lexical verb", true},
      {"JJ", true, "JJ :@", false},          // no description: no hint
      {"The_AT", true, "The_AT :@", false},  // a whole token is looked up as a name
      {"NN1", false, "", false},             // "Enable Tag Hint" off
      {"nn1", true, "", false},              // only a capital letter starts a lookup
      {"1NN", true, "", false},
      {"   ", true, "", false},
  };
  for (const auto& c : cases) {
    const TagHint hint = tagHintFor(c.selection, c.enabled, tagSet);
    EXPECT_EQ(c.text, hint.text) << c.selection;
    EXPECT_EQ(c.shown, hint.shown) << c.selection;
  }

  // The lookup itself ignores case, and an empty tag set is never asked.
  int asked = 0;
  const TagLookup lookup = [&](std::string_view tag) {
    ++asked;
    return tagSet.value(tag);
  };
  EXPECT_EQ("Nn1 :@singular common noun", tagHintFor("Nn1", true, tagSet.size(), lookup).text);
  EXPECT_EQ(1, asked);
  EXPECT_FALSE(tagHintFor("NN1", true, 0, lookup).shown);
  EXPECT_EQ("", tagHintFor("NN1", true, THashedStringList(false, '\t')).text);
  EXPECT_EQ(1, asked);
}

TEST(HintTest, LinesAndTimeOuts) {
  EXPECT_EQ((std::vector<std::string>{"VVD :", "past tense", "of a verb"}),
            hintLines("VVD :@past tense@of a verb", CodePage::Utf8));
  EXPECT_EQ((std::vector<std::string>{"plain"}), hintLines("plain", CodePage::Utf8));
  // In GBK the byte 0x40 may be the second byte of a character.
  EXPECT_EQ((std::vector<std::string>{"X :", "\x81\x40"}),
            hintLines("X :@\x81\x40", CodePage::Gbk));

  struct Case {
    std::string text;
    CodePage cp;
    int timeout;
  };
  const Case cases[] = {
      {"NN1 :@singular common noun", CodePage::Utf8, 5000},
      {"Create Cluster List(s)", CodePage::Utf8, 5000},
      {"Search in results", CodePage::Utf8, 800},
      {"cluster", CodePage::Utf8, 800},
      {"", CodePage::Utf8, 800},
      {"\x81\x40", CodePage::Gbk, 800},
      {"\x81\x40", CodePage::Utf8, 5000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.timeout, hintHideTimeout(c.text, c.cp)) << c.text;
  }
}

}  // namespace
}  // namespace velmora
