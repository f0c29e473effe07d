// The run every node holds: taken only where every match must contain it.
#include "node_literal.h"

#include <gtest/gtest.h>

#include <string>

#include "velmora/matcher.h"

namespace velmora {
namespace {

TEST(NodeLiteralTest, RunOnlyWhereEveryMatchHoldsIt) {
  struct Case {
    const char* expr;
    bool caseInsensitive;
    const char* run;
  };
  const Case cases[] = {
      {"mercy_NN", true, "mercy_NN"},
      {"\\S+_JJ \\S+_NNS", false, "_NNS"},
      {"\\S+_JJ \\S+_NNS", true, "_JJ"},     // S folds to LONG S in UTF-8
      {"make_VV0", true, "e_VV0"},           // and k to KELVIN SIGN
      {"\\bmercy_NN\\b", true, "mercy_NN"},  // \b and \x41 are escapes, not runs
      {"\\x41BC_NN", true, "BC_NN"},
      {"colou?r_NN", true, "colo"},  // a quantified character may be absent
      {"ab{2}cde", true, "cde"},
      {"(?:the|a)_AT", true, "_AT"},
      {"cat_NN1|dog_NN1", true, ""},  // a top-level alternative
      {"the_AT)|(cat", true, ""},     // closes the wrapper's group
      {"(?x)mer cy", true, ""},       // options change what characters mean
      {"(?i)Mercy", false, ""},
      {"\\Qmercy\\E", true, ""},
      {"(\\S+) \\1", true, ""},
      {"[mercy]+", true, ""},
      {"##_##", true, ""},  // the pad token holds it
      {"#_", true, ""},
      {"caf\xc3\xa9_NN", false, "caf\xc3\xa9_NN"},
      {"caf\xc3\xa9_NN", true, "caf"},  // non-ASCII letters fold beyond bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run, requiredNodeLiteral(c.expr, c.caseInsensitive, CodePage::Utf8)) << c.expr;
  }
  EXPECT_EQ("caf\xc3\xa9_NN", requiredNodeLiteral("caf\xc3\xa9_NN", true, CodePage::Gbk));
}

// The runs fold ASCII case byte for byte: checked against the matcher for
// every ASCII letter a run may hold, over every other character.
TEST(NodeLiteralTest, AsciiLettersOfRunsFoldOnlyToTheirOtherCase) {
  std::string others;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    if (c < 0x800) {
      others += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      others += static_cast<char>(0xE0 | (c >> 12));
      others += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      others += static_cast<char>(0xF0 | (c >> 18));
      others += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      others += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    others += static_cast<char>(0x80 | (c & 0x3F));
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string run(1, letter);
    if (requiredNodeLiteral(run + "x_Y", true, CodePage::Utf8).find(letter) == std::string::npos) {
      continue;  // not taken into runs
    }
    Matcher matcher;
    ASSERT_TRUE(matcher.compile(run, {.caseInsensitive = true, .codePage = CodePage::Utf8}).isOk());
    bool found = true;
    ASSERT_TRUE(matcher.search(others, 0, found).isOk());
    EXPECT_FALSE(found) << letter << " matches " << matcher.group(0);
  }
}

TEST(NodeLiteralTest, ScannerFindsRunFoldingAsciiCaseOnly) {
  LiteralScanner folding("mercy_NN", true);
  ASSERT_TRUE(folding.active());
  const std::string text = "x MERCY_nn y mercy_NN";
  EXPECT_EQ(2u, folding.find(text, 0));
  EXPECT_EQ(13u, folding.find(text, 3));
  EXPECT_EQ(std::string::npos, folding.find(text, 14));
  LiteralScanner exact("mercy_NN", false);
  EXPECT_EQ(13u, exact.find(text, 0));
  EXPECT_FALSE(LiteralScanner("", true).active());
}

}  // namespace
}  // namespace velmora
