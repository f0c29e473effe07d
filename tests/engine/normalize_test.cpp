#include "velmora/normalize.h"

#include <gtest/gtest.h>

#include "velmora/code_page.h"

namespace velmora {
namespace {

struct NormalizeCase {
  const char* name;
  std::string input;  // UTF-8
  std::string expected;
};

// Each case runs in both code pages: in GBK on the same characters' GBK bytes.
class NormalizeRawTest : public ::testing::TestWithParam<std::tuple<CodePage, NormalizeCase>> {
 protected:
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }
};

std::string convert(std::string_view text, CodePage from, CodePage to) {
  return fromUtf16(to, toUtf16(from, text));
}

TEST_P(NormalizeRawTest, GivesTheOrderedPassesResult) {
  const auto& [cp, c] = GetParam();
  setActiveCodePage(cp);
  const std::string input = convert(c.input, CodePage::Utf8, cp);
  ASSERT_EQ(c.input, convert(input, cp, CodePage::Utf8)) << "the case must fit the code page";
  EXPECT_EQ(c.expected, convert(TDisplay::NormalizeRaw(input), cp, CodePage::Utf8));
}

const NormalizeCase kCases[] = {
    {"QuotedExclamation", "He said: \"No!\"", "He said : \" No ! \" "},
    {"Contractions", "I'm sure you'll see", "I am sure you will see"},
    {"WontInCapitals", "WON'T", " will not "},
    {"CantLosesItsN", "can't", "ca not "},
    {"OtherContractions", "we've they're", "we have they are "},
    {"TypographicApostropheAfterTheRules", "don\u2019t", "don ' t"},
    {"OClockSurvives", "at O'Clock.", "at o'clock . "},
    {"ApostropheS", "it's", "it ' s"},
    {"Tab", "a\tb", "a b"},
    {"ChineseStopAndComma", "\u3002\uff0c", " . , "},
    {"DegreeCelsius", "20\u2103", "20\u00b0C"},
    {"DegreeFahrenheit", "5\u2109", "5\u00b0F"},
    {"FullStopsEverywhere", "3.5 e.g.", "3 . 5 e . g . "},
    {"FullWidthAtAndAmpersandSetApart", "a\uff20b\uff06c", "a @ b & c"},
    {"FullWidthNumberSignNotSetApart",
     "\uff03"
     "1",
     "#1"},
    {"PoundYenSemicolon",
     "\uffe1"
     "5\uffe5"
     "6\uff1b",
     "L5Y6 ; "},
    {"SectionSignBecomesTwoQuestionMarks",
     "\u00a7"
     "1",
     " ? ? 1"},
    {"EmDash",
     "a\u2014"
     "b",
     "a --- b"},
    {"Quotes", "\u201cHi\u201d \u2018x\u2019", " \" Hi \" ' x ' "},
    {"FullWidthMarks", "\uff1f\uff01\uff08\uff09\uff1a\u3001", " ? ! ( ) : , "},
    {"Brackets", "\u3010x\u3011", " [ x ] "},
    {"PerMilleAndNumeroStay", "5\u2030 \u2116", "5\u2030 \u2116"},
    {"ParenthesesAndSigns", "(a)b&c@d;e?", " ( a ) b & c @ d ; e ? "},
};

INSTANTIATE_TEST_SUITE_P(Examples, NormalizeRawTest,
                         ::testing::Combine(::testing::Values(CodePage::Utf8, CodePage::Gbk),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return std::string(codePageName(std::get<0>(info.param)) == "GBK"
                                                  ? "Gbk_"
                                                  : "Utf8_") +
                                  std::get<1>(info.param).name;
                         });

TEST(NormalizeRaw, RunsOfSpaces) {
  // Runs of 2 to 8 spaces end as one, 9 and 10 as two.
  const int expected[] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
  for (int n = 1; n <= 10; ++n) {
    const std::string out = TDisplay::NormalizeRaw("a" + std::string(n, ' ') + "b");
    EXPECT_EQ("a" + std::string(expected[n], ' ') + "b", out) << n << " spaces";
  }
}

TEST(NormalizeRaw, AsciiRulesNeverMatchInsideAGbkCharacter) {
  setActiveCodePage(CodePage::Gbk);
  // 81 40: "@" as the trail byte; A1 3F is no character, so its "?" is one.
  EXPECT_EQ("\x81@x", TDisplay::NormalizeRaw("\x81@x"));
  EXPECT_EQ("\xa1 ? ", TDisplay::NormalizeRaw("\xa1?"));
  EXPECT_EQ(
      "\xb0"
      "a\xb0"
      "b",
      TDisplay::NormalizeRaw("\xb0"
                             "a\xb0"
                             "b"));
  setActiveCodePage(CodePage::Utf8);
  // In UTF-8 the same bytes are an invalid byte and an "@" of its own.
  EXPECT_EQ("\x81 @ x", TDisplay::NormalizeRaw("\x81@x"));
}

TEST(SpacePunctuation, AsciiRulesOnly) {
  EXPECT_EQ("a , b\u3002", TDisplay::SpacePunctuation("a,b\u3002"));
  EXPECT_EQ("x .  . y", TDisplay::SpacePunctuation("x..y"));
  EXPECT_EQ("o'clock", TDisplay::SpacePunctuation("O'CLOCK"));
}

}  // namespace
}  // namespace velmora
