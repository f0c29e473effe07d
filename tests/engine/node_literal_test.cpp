// The run every node holds: taken only where every match must contain it.
#include "search/node_literal.h"

#include "search/head_tokens.h"
#include "search/literal_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// The head tokens: "run@offset" for a run at least offset bytes into its
// token, "run=0" for a run that begins it, "+" after the last when the
// expression is nothing more.
std::string describeHead(const HeadLiteral& head) {
  std::string text;
  for (const TokenRun& token : head.tokens) {
    text += (text.empty() ? "" : " ") + token.run + (token.fixedOffset ? "=" : "@") +
            std::to_string(token.minOffset);
  }
  return text + (head.wholeExpression ? "+" : "");
}

TEST(NodeLiteralTest, HeadTokensOnlyWhereEveryMatchHoldsThem) {
  struct Case {
    const char* expr;
    bool caseInsensitive;
    const char* head;
  };
  const Case cases[] = {
      {"the_AT", true, "the_AT=0+"},
      {"\\S+_JJ \\S+_NN1", true, "_JJ@1 _NN1@1+"},
      {"\\S+_JJ \\S+_NNS", false, "_JJ@1 _NNS@1+"},
      {"\\S+_JJ \\S+_NNS", true, "_JJ@1 _NN@1"},  // S folds to LONG S
      {"the_AT \\S+_NN1 of_IO", true, "the_AT=0 _NN1@1 of_IO=0+"},
      {"[a-z]+_JJ \\w*_NN\\d", true, "_JJ@1 _NN@0"},
      {"\\S{2,3}\\d?_NN1", true, "_NN1@2+"},
      {"\\S+?_VV0", true, "_VV0@1+"},
      {"\\S+_AT .*?_NN1", true, "_AT@1"},  // "." may match white space
      {"the_AT ?x", true, "the_AT=0"},     // the blank may be absent
      {"the_AT  x", true, "the_AT=0"},
      {"colou?r_NN", true, "colo=0"},
      {"a\\S+", true, "a=0"},
      {"\\S+_JJ (\\S+)", true, "_JJ@1"},
      // no head: atoms that may match white space, classes that may, braces
      // that are not a quantifier, alternatives, options, escapes
      {".+_NN", true, ""},
      {"[^_ ]+_NN", true, ""},
      {"[ a]+_NN", true, ""},
      {"[[:alpha:]]+_NN", true, ""},
      {"[\\w]+_NN", true, ""},
      {"\\s*the", true, ""},
      {"\\D+_NN", true, ""},
      {"\\S{,3}_NN", true, ""},
      {"\\S{x}_NN", true, ""},
      {"cat_NN1|dog_NN1", true, ""},
      {"(?x)the _AT", true, ""},
      {"\\Qthe_AT", true, ""},
      {"(?<=a )\\S+_NN", true, ""},
      {"##_##", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.head, describeHead(headNodeLiteral(c.expr, c.caseInsensitive, CodePage::Utf8)))
        << c.expr;
  }
  EXPECT_EQ("the_AT=0 _NNS@1+",
            describeHead(headNodeLiteral("the_AT \\S+_NNS", true, CodePage::Gbk)));
}

// The candidates of a line: each token that follows white space and holds
// the first run where it may, the next tokens one space on holding theirs.
TEST(NodeLiteralTest, HeadTokensFindTheirCandidates) {
  struct Case {
    const char* expr;
    bool caseInsensitive;
    const char* line;
    std::vector<std::size_t> nodes;
  };
  const Case cases[] = {
      // 0 ..4  ..8      ..17   ..24      ..34     ..43
      {"\\S+_JJ \\S+_NN1", false, " a_JJ b_NN1 c_JJ\td_NN1 _JJ e_NN1 f_JJ g_NN2", {1}},
      {"\\S+_JJ \\S+_NN1", true, " a_jj B_nn1x C_JJ  d_NN1 e_JJf_JJ g_NN1", {1, 25}},
      {"\\S*_JJ \\S+_NN1", false, " _JJ b_NN1 x_JJ_JJ c_NN1", {1, 11}},
      {"the_AT", true, " the_AT xthe_AT THE_at the_ATx", {1, 16, 23}},
      {"\\S{3}_NN", false, " ab_NN abc_NN ab_NNab_NN", {7, 14}},
      {"the_AT", false, "the_AT", {}},  // no white space before
  };
  for (const Case& c : cases) {
    const HeadTokenFinder finder(headNodeLiteral(c.expr, c.caseInsensitive, CodePage::Utf8),
                                 c.caseInsensitive);
    ASSERT_TRUE(finder.active()) << c.expr;
    std::vector<std::size_t> nodes;
    finder.forEach(c.line, [&](std::size_t node) { nodes.push_back(node); });
    EXPECT_EQ(c.nodes, nodes) << c.expr << " in \"" << c.line << "\"";
  }
}

// The vector scan against the byte-by-byte reference: random lines over a
// small alphabet (so that runs and near misses are frequent), every start.
TEST(NodeLiteralTest, FinderAgreesWithByteByByteSearch) {
  std::mt19937 random(5);
  const std::string alphabet = "aAbB_ _\t\xc3\xa9\x80#j";
  const char* runs[] = {"a", "_A", "ab_", "AbA", "_j", "\xc3\xa9_", "a_b_a_b_a_b_a_b_a"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const std::size_t length = random() % 70;
    for (std::size_t k = 0; k < length; ++k) {
      text += alphabet[random() % alphabet.size()];
    }
    for (const char* run : runs) {
      for (const bool anyCase : {false, true}) {
        const LiteralFinder finder(run, anyCase);
        for (std::size_t from = 0; from <= text.size() + 1; ++from) {
          ASSERT_EQ(findLiteralSlowly(text, from, run, anyCase), finder.find(text, from))
              << run << " in \"" << text << "\" from " << from << (anyCase ? " any case" : "");
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora
