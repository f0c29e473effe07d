#include "text/normalize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "reference_normalize.h"
#include "velmora/code_page.h"
#include "velmora/text.h"
#include "velmora/tokens.h"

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

TEST(NormalizeRaw, KeepsWordsOnlyInAsciiWithoutApostrophe) {
  EXPECT_TRUE(TDisplay::keepsWords(""));
  EXPECT_TRUE(
      TDisplay::keepsWords("In the house of the LORD, (my God); and: \"so\"?!\t3.5 @ & #-"));
  EXPECT_FALSE(TDisplay::keepsWords("a line long enough for the eight-byte steps: won't"));
  EXPECT_FALSE(TDisplay::keepsWords("I'm"));
  EXPECT_FALSE(TDisplay::keepsWords("20\u2103 and a long tail of ASCII bytes after it"));
  EXPECT_FALSE(TDisplay::keepsWords("tail \xff"));
}

TEST(SpacePunctuation, AsciiRulesOnly) {
  EXPECT_EQ("a , b\u3002", TDisplay::SpacePunctuation("a,b\u3002"));
  EXPECT_EQ("x .  . y", TDisplay::SpacePunctuation("x..y"));
  EXPECT_EQ("o'clock", TDisplay::SpacePunctuation("O'CLOCK"));
}

// ---- The one pass against the ordered passes ----

// Runs every text through the fast normaliser and the reference, in the code
// page set, and reports the first few that differ.
class AgreesWithOrderedPasses : public ::testing::TestWithParam<CodePage> {
 protected:
  void SetUp() override { setActiveCodePage(GetParam()); }
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }

  void check(const std::string& text) {
    const std::string expected = reference::referenceNormalizeRaw(text);
    std::string reused = "left over from the line before";
    TDisplay::NormalizeRaw(text, reused);
    const bool same =
        expected == TDisplay::NormalizeRaw(text) && expected == reused &&
        reference::referenceSpacePunctuation(text) == TDisplay::SpacePunctuation(text);
    if (!same && ++m_failures <= 5) {
      ADD_FAILURE() << "differs on " << ::testing::PrintToString(text) << "\n  reference "
                    << ::testing::PrintToString(expected) << "\n  one pass  "
                    << ::testing::PrintToString(TDisplay::NormalizeRaw(text));
    }
    if (TDisplay::keepsWords(text)) {
      checkWordsKept(text, expected);
    }
    ++m_checked;
  }

  // Every run of word bytes (ASCII letters, digits, "_") of the normalised
  // text is a whole run of the text.
  void checkWordsKept(const std::string& text, const std::string& normalised) {
    const std::set<std::string> kept = wordRuns(text);
    for (const std::string& run : wordRuns(normalised)) {
      if (kept.count(run) == 0 && ++m_failures <= 5) {
        ADD_FAILURE() << "keepsWords, yet " << run << " is new in "
                      << ::testing::PrintToString(normalised) << " from "
                      << ::testing::PrintToString(text);
      }
    }
  }
  static std::set<std::string> wordRuns(std::string_view text) {
    auto isWordByte = [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    std::set<std::string> runs;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
      const std::size_t start = pos;
      while (pos < text.size() && isWordByte(text[pos])) {
        ++pos;
      }
      if (pos > start) {
        runs.emplace(text.substr(start, pos - start));
      }
    }
    return runs;
  }

  // A text padded as the search pads a raw line.
  static std::string padded(std::string_view line, int span) {
    return " " + TDisplay::RepeatText(kRawPad, 2 * span) + std::string(trimView(line)) + " " +
           TDisplay::RepeatText(kRawPad, 2 * span);
  }

  std::string encoded(char32_t codePoint) const { return encodeCodePoint(GetParam(), codePoint); }

  // The pieces the rules are made of, and their near misses, in this code page.
  std::vector<std::string> pieces() const {
    std::vector<std::string> out = {
        " ",         "  ",   "\t",     ".",      "\"",    ",",     "!",     ";",       ":",
        "?",         "(",    ")",      "@",      "&",     "'",     "#",     "-",       "a",
        "x",         "s",    "d",      "t",      "T",     "n",     "N",     "o",       "O",
        "w",         "W",    "l",      "L",      "v",     "e",     "r",     "R",       "m",
        "M",         "c",    "C",      "k",      "won't", "n't",   "WON'T", "o'clock", "O ' Clock",
        "o ' clock", "'ll",  "'ve",    "'re",    "'m",    "clock", "\r",    "<",       "_",
        "##",        "\x7f", "o'cloc", "'clock", "wo",    "won",   "'l",    "'v",      "'r",
    };
    // Every character of a rule, the degree sign, and characters left alone.
    for (char32_t cp :
         {0x2014, 0xFF1B, 0xFFE1, 0x00A7, 0x203B, 0xFF20, 0xFF06, 0xFF03, 0xFFE5, 0x2103,
          0x2109, 0x00B0, 0xFF1A, 0x2018, 0x201C, 0x201D, 0x2019, 0xFF0C, 0x3002, 0xFF1F,
          0x3001, 0xFF01, 0xFF08, 0xFF09, 0x3010, 0x3011, 0x2030, 0x2116, 0x4E2D, 0x00E9}) {
      const std::string bytes = encoded(cp);
      if (!bytes.empty()) {
        out.push_back(bytes);
        out.push_back(bytes.substr(0, 1));  // a lead byte alone
        out.push_back(bytes.substr(1));     // a character's tail alone
      }
    }
    if (GetParam() == CodePage::Gbk) {
      // Characters whose trail byte is ASCII: "@", "n", "o", "'"-free letters.
      for (const char* c : {"\x81@", "\x81n", "\xb0o", "\xa1w", "\xa8H", "\xa3t", "\xfe~"}) {
        out.emplace_back(c);
      }
      out.emplace_back("\x80");
      out.emplace_back("\xff");
    } else {
      for (const char* c : {"\x80", "\xbf", "\xc0", "\xe2\x80", "\xef\xbc", "\xf0\x9f\x98\x80",
                            "\xed\xa0\x80", "\xc2"}) {
        out.emplace_back(c);
      }
    }
    return out;
  }

  int m_failures = 0;
  int m_checked = 0;
};

TEST_P(AgreesWithOrderedPasses, OnStringsOfTheRulesPieces) {
  const std::vector<std::string> parts = pieces();
  std::mt19937 rng(12);
  for (int round = 0; round < 40000 && m_failures == 0; ++round) {
    std::string text;
    const int length = static_cast<int>(rng() % 24);
    for (int k = 0; k < length; ++k) {
      text += parts[rng() % parts.size()];
    }
    check(text);
  }
}

TEST_P(AgreesWithOrderedPasses, OnRunsOfSpacesAndTabs) {
  for (int n = 0; n <= 70; ++n) {
    check("a" + std::string(n, ' ') + "b");
    check(std::string(n, ' ') + "." + std::string(n, '\t'));
    check("x" + std::string(n, ' ') + "\t " + std::string(n / 2, ' ') + ",");
  }
}

TEST_P(AgreesWithOrderedPasses, OnRandomBytesOfTheRules) {
  // Every byte that occurs in a pattern or replacement of this code page,
  // and the bytes around the GBK lead and trail ranges.
  std::string alphabet = " \t.\",!;:?()@&'#-o nt'lvrmewOCLKck";
  for (const std::string& piece : pieces()) {
    alphabet += piece;
  }
  alphabet += "\x40\x7e\x7f\x80\x81\xfe\xff";
  std::mt19937 rng(34);
  for (int round = 0; round < 40000 && m_failures == 0; ++round) {
    std::string text;
    const int length = static_cast<int>(rng() % 32);
    for (int k = 0; k < length; ++k) {
      text += alphabet[rng() % alphabet.size()];
    }
    check(text);
  }
}

TEST_P(AgreesWithOrderedPasses, OnGeneratedRunningText) {
  // Lines as a reader writes them: words of mixed case with marks stuck to
  // them, contractions, now and then a tab, a run of spaces or a wide mark.
  const std::vector<std::string> words = {"the", "House", "of",      "LORD",    "won't",  "can't",
                                          "I'm", "we've", "it's",    "they're", "you'll", "o'clock",
                                          "3.5", "e.g.",  "Jesse's", "n't",     "don't"};
  const std::vector<std::string> marks = {".", ",", ";", ":", "?", "!", "\"", "(", ")", "'"};
  const std::vector<char32_t> wide = {0x3002, 0xFF0C, 0x2019, 0x201C, 0x201D, 0x2014,
                                      0x2103, 0xFF1F, 0xFF01, 0x3010, 0x3011, 0x4E2D};
  std::mt19937 rng(56);
  for (int line = 0; line < 5000 && m_failures == 0; ++line) {
    std::string text;
    const int tokens = 1 + static_cast<int>(rng() % 30);
    for (int k = 0; k < tokens; ++k) {
      const unsigned pick = rng() % 20;
      if (pick < 12) {
        text += words[rng() % words.size()];
      } else if (pick < 16) {
        text += marks[rng() % marks.size()];
      } else if (pick < 18) {
        text += encoded(wide[rng() % wide.size()]);
      } else {
        text += words[rng() % words.size()] + marks[rng() % marks.size()];
      }
      const unsigned gap = rng() % 40;
      text += gap == 0 ? "\t" : gap == 1 ? std::string(1 + rng() % 11, ' ') : gap == 2 ? "" : " ";
    }
    check(text);
    check(padded(text, static_cast<int>(rng() % 16)));
  }
}

// The corpora shared beside the repository (kjv-raw/, gbk/): the folder named
// by VELMORA_CORPORA, else ../shared/corpora beside the source tree. The
// repository is cloned without them: the test is skipped then.
std::filesystem::path sharedCorpora() {
  if (const char* dir = std::getenv("VELMORA_CORPORA"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return std::filesystem::path(VELMORA_SOURCE_DIR) / ".." / "shared" / "corpora";
}

TEST_P(AgreesWithOrderedPasses, OnTheSharedCorpora) {
  // GBK files in the GBK code page; the KJV and the GBK files' UTF-8 twins in UTF-8.
  const std::vector<std::string> folders = GetParam() == CodePage::Gbk
                                               ? std::vector<std::string>{"gbk"}
                                               : std::vector<std::string>{"kjv-raw", "gbk/utf8"};
  std::size_t files = 0;
  for (const std::string& folder : folders) {
    const std::filesystem::path dir = sharedCorpora() / folder;
    if (!std::filesystem::is_directory(dir)) {
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".txt") {
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      const std::string text = content.str();
      for (std::string_view line : splitLines(text)) {
        check(std::string(line));
        check(padded(line, 5));
      }
      ++files;
    }
  }
  if (files == 0) {
    GTEST_SKIP() << "no shared corpora at " << sharedCorpora();
  }
  EXPECT_EQ(0, m_failures) << "of " << m_checked << " lines";
}

INSTANTIATE_TEST_SUITE_P(BothCodePages, AgreesWithOrderedPasses,
                         ::testing::Values(CodePage::Utf8, CodePage::Gbk), [](const auto& info) {
                           return info.param == CodePage::Gbk ? std::string("Gbk")
                                                              : std::string("Utf8");
                         });

}  // namespace
}  // namespace velmora
