#include "velmora/tokens.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(BuildSeparatorClass, CheckedEntriesInListOrder) {
  struct Case {
    std::vector<SeparatorEntry> list;
    std::string expected;
  };
  const Case cases[] = {
      {{{"_", true}, {"/", true}}, "[_/]"},
      {{{"_", false}, {"/", true}}, "[/]"},
      {{{"/", true}, {"_", true}}, "[/_]"},
      {{{"_", true}}, "[_]"},
      {{{"_", false}, {"/", false}}, ""},  // raw data: empty, not "[]"
      {{}, ""},
      {{{"_", true}, {"-+", true}}, "[_-+]"},  // entries go in unescaped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, BuildSeparatorClass(c.list));
  }
}

TEST(CheckSeparatorClass, OneValidClassOrAnError) {
  struct Case {
    std::vector<std::string> separators;
    bool valid;
  };
  const Case cases[] = {
      {{"_"}, true},         {{"_", "/"}, true},
      {{"]"}, true},          // first in the class: a literal "]"
      {{"_", "^"}, true},     // "^" after the first: a literal
      {{"\\]"}, true},        // an escaped "]"
      {{"[:punct:]"}, true},  // a POSIX class inside the class
      {{"\\"}, false},        // "[\]": the "]" is escaped, the class never ends
      {{"^"}, false},         // "[^]": a negation with no end
      {{"z-a"}, false},       // a range out of order
      {{"a]b"}, false},       // "[a]b]": a class and more
      {{"a]?"}, false},      {{"a]|"}, false},
  };
  for (const auto& c : cases) {
    const std::string sepClass = separatorClassOf(false, c.separators);
    const Status status = checkSeparatorClass(sepClass);
    EXPECT_EQ(c.valid, status.isOk()) << sepClass << ": " << status.message();
    if (!c.valid) {
      EXPECT_NE(std::string::npos, status.message().find(sepClass)) << status.message();
    }
  }
  EXPECT_TRUE(checkSeparatorClass("").isOk());  // raw data
}

struct ProjectCase {
  std::string text;
  std::string sepClass;
  std::string word;
  std::string pos;
  std::string both;
};

class ProjectTokensTest : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(ProjectTokensTest, InEveryMode) {
  const ProjectCase& c = GetParam();
  EXPECT_EQ(c.word, TDisplay::ProjectTokens(c.text, c.sepClass, "WORD"));
  EXPECT_EQ(c.pos, TDisplay::ProjectTokens(c.text, c.sepClass, "POS"));
  EXPECT_EQ(c.both, TDisplay::ProjectTokens(c.text, c.sepClass, "BOTH"));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ProjectTokensTest,
    ::testing::Values(ProjectCase{"the_AT big_JJ cat_NN1", "[_]", "the big cat", "AT JJ NN1",
                                  "the_AT big_JJ cat_NN1"},
                      ProjectCase{"##_## ##_## the_AT", "[_]", "the", "AT", "the_AT"},
                      ProjectCase{"##_## ##_##", "[_]", "", "", ""},
                      ProjectCase{"", "[_]", "", "", ""},
                      // Cut at the first separator character of the token.
                      ProjectCase{"U/N_NP1", "[_/]", "U", "N_NP1", "U/N_NP1"},
                      ProjectCase{"abc xyz_NN1", "[_]", "abc xyz", "NN1", "abc xyz_NN1"},
                      ProjectCase{"  cat_NN1\t", "[_]", "cat", "NN1", "cat_NN1"},
                      // Raw data (modes are forced to BOTH there): with the empty class a
                      // WORD match runs up to every white space, so nothing is left.
                      ProjectCase{"## ## is", "", "", "is", "is"}));

TEST(ProjectTokens, ModeNamesAreExact) {
  EXPECT_EQ("the_AT", TDisplay::ProjectTokens("the_AT", "[_]", "word"));
  EXPECT_EQ("the_AT", TDisplay::ProjectTokens("the_AT", "[_]", "anything"));
}

TEST(SplitContext, SlotsByCount) {
  TMyArray slots;
  slots.fill("stale");
  SplitContext("a_AT b_NN1 c_VV0", slots, 3);
  EXPECT_EQ("c_VV0", slots[0]);
  EXPECT_EQ("b_NN1", slots[1]);
  EXPECT_EQ("a_AT", slots[2]);
  for (int k = 3; k < kSlotCount; ++k) {
    EXPECT_EQ("", slots[k]);
  }

  SplitContext("a_AT b_NN1 c_VV0", slots, -1);
  EXPECT_EQ((TMyArray{"a_AT", "b_NN1", "c_VV0"}), slots);

  SplitContext("##_## ##_## x_NN1", slots, 3);
  EXPECT_EQ((TMyArray{"x_NN1", "##", "##"}), slots);

  SplitContext("a b c", slots, 0);
  EXPECT_EQ(TMyArray{}, slots);

  // Raw pads stand as they are.
  SplitContext("## is", slots, 2);
  EXPECT_EQ((TMyArray{"is", "##"}), slots);
}

TEST(SplitContext, SixteenSlotsAtMost) {
  std::string node;
  for (int k = 0; k < 20; ++k) {
    node += "t" + std::to_string(k) + " ";
  }
  TMyArray slots;
  SplitContext(node, slots, -1);
  EXPECT_EQ("t0", slots[0]);
  EXPECT_EQ("t15", slots[15]);
}

TEST(SplitContext, OnlyTheSpaceSeparates) {
  TMyArray slots;
  SplitContext("a_AT\tb_NN1 c_VV0", slots, 3);
  // Two pieces: they fill slots 2 and 1; slot 0 stays empty (nothing shifts).
  EXPECT_EQ((TMyArray{"", "c_VV0", "a_AT\tb_NN1"}), slots);
  SplitContext("a  b", slots, -1);  // an empty piece between two spaces
  EXPECT_EQ((TMyArray{"a", "", "b"}), slots);
}

TEST(RepeatText, CopiesOneAfterAnother) {
  EXPECT_EQ("", TDisplay::RepeatText("## ", 0));
  EXPECT_EQ("", TDisplay::RepeatText("## ", -3));
  EXPECT_EQ("##_## ##_## ##_## ", TDisplay::RepeatText("##_## ", 3));
  EXPECT_EQ("", TDisplay::RepeatText("", 5));
}

}  // namespace
}  // namespace velmora
