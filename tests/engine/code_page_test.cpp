#include "velmora/code_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Lengths of the characters from the start of text to its end.
std::vector<std::size_t> characterLengths(CodePage cp, std::string_view text) {
  std::vector<std::size_t> lengths;
  for (std::size_t pos = 0; pos < text.size();) {
    lengths.push_back(charLength(cp, text, pos));
    pos += lengths.back();
  }
  return lengths;
}

TEST(CodePage, CharacterBoundaries) {
  using V = std::vector<std::size_t>;
  // GBK: lead 81-FE with trail 40-7E or 80-FE; anything else stands alone.
  EXPECT_EQ(V({2, 1, 2, 2}), characterLengths(CodePage::Gbk,
                                              "\xb0\xa1"
                                              "a\x81\x40\xfe\xfe"));
  EXPECT_EQ(V({1, 1}), characterLengths(CodePage::Gbk, "\x81\x7f"));  // 7F is no trail byte
  EXPECT_EQ(V({1, 1}), characterLengths(CodePage::Gbk, "\x81\xff"));
  EXPECT_EQ(V({1, 1}), characterLengths(CodePage::Gbk, "\x80\xff"));      // 80 and FF never lead
  EXPECT_EQ(V({2, 1}), characterLengths(CodePage::Gbk, "\x81\x81\x40"));  // 81 is a trail byte too
  EXPECT_EQ(V({1}), characterLengths(CodePage::Gbk, "\x81"));             // cut off at the end
  // UTF-8: 1 to 4 bytes; invalid, overlong, surrogate or cut-off forms stand alone.
  EXPECT_EQ(V({1, 2, 3, 4}),
            characterLengths(CodePage::Utf8, "a\xc3\xa9\xe2\x80\x94\xf0\x9f\x98\x80"));
  EXPECT_EQ(V({1, 1}), characterLengths(CodePage::Utf8, "\xc0\xaf"));         // overlong "/"
  EXPECT_EQ(V({1, 1, 1}), characterLengths(CodePage::Utf8, "\xed\xa0\x80"));  // surrogate
  EXPECT_EQ(V({1, 1}), characterLengths(CodePage::Utf8, "\xe2\x80"));         // cut off
  EXPECT_EQ(V({1, 1}), characterLengths(CodePage::Utf8, "\x80\xff"));
}

TEST(CodePage, DisplayWidth) {
  // GBK counts bytes.
  EXPECT_EQ(5, displayWidth(CodePage::Gbk, "\xb0\xa1\xb0\xa1x"));
  struct Case {
    std::string_view text;
    int width;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\xc3\xa9", 4},               // precomposed e acute
      {"cafe\xcc\x81", 4},              // e + combining acute (Mn)
      {"\xe4\xb8\xad\xe6\x96\x87", 4},  // two CJK ideographs
      {"\xef\xbc\x8c", 2},              // full-width comma
      {"\xe2\x80\x94", 1},              // em dash is narrow
      {"\xf0\x9f\x98\x80", 2},          // emoji, wide
      {"\xe2\x83\x9d", 0},              // enclosing circle (Me)
      {"a\xff"
       "b",
       3},  // an invalid byte counts 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.width, displayWidth(CodePage::Utf8, c.text)) << c.text;
  }
}

TEST(CodePage, GbkAndUtf16) {
  // "中文," in GBK and in UTF-16.
  const std::string gbk = "\xd6\xd0\xce\xc4,";
  const std::u16string utf16 = u"\u4e2d\u6587,";
  EXPECT_EQ(utf16, toUtf16(CodePage::Gbk, gbk));
  EXPECT_EQ(gbk, fromUtf16(CodePage::Gbk, utf16));
  // Undecodable bytes become U+FFFD; what GBK cannot hold becomes "?".
  EXPECT_EQ(u"a\ufffdb", toUtf16(CodePage::Gbk,
                                 "a\xff"
                                 "b"));
  EXPECT_EQ(u"\u20ac", toUtf16(CodePage::Gbk, "\x80"));
  EXPECT_EQ("a?b", fromUtf16(CodePage::Gbk, u"a\U0001F600b"));
  EXPECT_EQ("?", fromUtf16(CodePage::Gbk, u"\u0e01"));  // Thai
}

TEST(CodePage, EveryGbkCharacterComesBack) {
  int decoded = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string units = toUtf16(CodePage::Gbk, pair);
      if (trail == 0x7F) {
        EXPECT_EQ(2u, units.size());  // no trail byte: two lone bytes
        continue;
      }
      ASSERT_EQ(1u, units.size()) << lead << " " << trail;
      if (units[0] != u'\ufffd') {
        ++decoded;
        EXPECT_EQ(pair, fromUtf16(CodePage::Gbk, units)) << lead << " " << trail;
      }
    }
  }
  EXPECT_GT(decoded, 21000);  // GBK holds 21886 two-byte characters
}

TEST(CodePage, Utf8AndUtf16) {
  const std::string utf8 = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";
  const std::u16string utf16 = u"a\u00e9\u4e2d\U0001F600";
  EXPECT_EQ(utf16, toUtf16(CodePage::Utf8, utf8));
  EXPECT_EQ(utf8, fromUtf16(CodePage::Utf8, utf16));
  EXPECT_EQ(u"\ufffd\ufffdx", toUtf16(CodePage::Utf8, "\xe2\x80x"));
  // A lone surrogate is written as U+FFFD.
  EXPECT_EQ("\xef\xbf\xbd", fromUtf16(CodePage::Utf8, std::u16string(1, char16_t{0xD800})));
}

TEST(CodePage, TheNormalisersCharactersInGbk) {
  struct Case {
    char32_t codePoint;
    std::string_view bytes;
  };
  const Case cases[] = {
      {0x2014, "\xa1\xaa"}, {0xFF1B, "\xa3\xbb"}, {0xFFE1, "\xa1\xea"}, {0x00A7, "\xa1\xec"},
      {0x203B, "\xa1\xf9"}, {0xFF20, "\xa3\xc0"}, {0xFF06, "\xa3\xa6"}, {0xFF03, "\xa3\xa3"},
      {0xFFE5, "\xa3\xa4"}, {0x2103, "\xa1\xe6"}, {0x2109, "\xa8\x48"}, {0x00B0, "\xa1\xe3"},
      {0xFF1A, "\xa3\xba"}, {0x2018, "\xa1\xae"}, {0x201C, "\xa1\xb0"}, {0x201D, "\xa1\xb1"},
      {0x2019, "\xa1\xaf"}, {0xFF0C, "\xa3\xac"}, {0x3002, "\xa1\xa3"}, {0xFF1F, "\xa3\xbf"},
      {0x3001, "\xa1\xa2"}, {0xFF01, "\xa3\xa1"}, {0xFF08, "\xa3\xa8"}, {0xFF09, "\xa3\xa9"},
      {0x3010, "\xa1\xbe"}, {0x3011, "\xa1\xbf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.bytes, encodeCodePoint(CodePage::Gbk, c.codePoint))
        << std::hex << static_cast<unsigned>(c.codePoint);
  }
  EXPECT_EQ("\xe2\x80\x94", encodeCodePoint(CodePage::Utf8, 0x2014));
  EXPECT_EQ("", encodeCodePoint(CodePage::Gbk, 0x0E01));
}

TEST(CodePage, Names) {
  CodePage cp = CodePage::Utf8;
  EXPECT_TRUE(parseCodePage("gbk", cp));
  EXPECT_EQ(CodePage::Gbk, cp);
  EXPECT_TRUE(parseCodePage("UTF-8", cp));
  EXPECT_EQ(CodePage::Utf8, cp);
  EXPECT_FALSE(parseCodePage("latin1", cp));
  EXPECT_FALSE(parseCodePage("", cp));
  EXPECT_EQ("GBK", codePageName(CodePage::Gbk));
}

}  // namespace
}  // namespace velmora
