#include "velmora/matcher.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

Matcher compiled(std::string_view pattern, bool caseInsensitive = false,
                 CodePage cp = CodePage::Utf8) {
  Matcher m;
  Status status = m.compile(pattern, {.caseInsensitive = caseInsensitive, .codePage = cp});
  EXPECT_TRUE(status.isOk()) << pattern << ": " << status.message();
  return m;
}

// True on a match; a resource limit fails the test.
bool finds(Matcher& m, std::string_view subject, std::size_t start = 0) {
  bool found = false;
  const Status status = m.search(subject, start, found);
  EXPECT_TRUE(status.isOk()) << status.message();
  return found;
}

TEST(Matcher, CaseOption) {
  Matcher sensitive = compiled("the_at");
  EXPECT_FALSE(finds(sensitive, "THE_AT"));
  Matcher insensitive = compiled("the_at", true);
  EXPECT_TRUE(finds(insensitive, "THE_AT"));
  EXPECT_EQ("THE_AT", insensitive.group(0));
}

TEST(Matcher, DotMatchesEveryCharacterAndQuantifiersAreGreedy) {
  Matcher m = compiled("a.*b");
  ASSERT_TRUE(finds(m, "xa\nb\rbx"));
  EXPECT_EQ("a\nb\rb", m.group(0));
  Matcher lazy = compiled("a.*?b");
  ASSERT_TRUE(finds(lazy, "xa\nb\rbx"));
  EXPECT_EQ("a\nb", lazy.group(0));
}

TEST(Matcher, GroupsPositionsAndSearchFromAnOffset) {
  Matcher m = compiled("(\\w+)_(\\w+)");
  ASSERT_TRUE(finds(m, "  the_AT cat_NN1", 3));
  EXPECT_EQ("he_AT", m.group(0));
  EXPECT_EQ(3u, m.groupPosition(0));
  EXPECT_EQ("he", m.group(1));
  EXPECT_EQ(6u, m.groupPosition(2));
  EXPECT_EQ(2u, m.groupLength(2));
  EXPECT_EQ(2, m.groupCount());
  EXPECT_FALSE(finds(m, "the_AT", 7));  // past the end: no match, no fault
  EXPECT_FALSE(finds(m, "the_AT", 100));
}

TEST(Matcher, UnsetGroupsReadEmptyAndLastGroupIsTheHighestThatTookPart) {
  Matcher m = compiled("(a)|(b)(c)?|(d)");
  ASSERT_TRUE(finds(m, "a"));
  EXPECT_EQ(1, m.lastGroup());
  EXPECT_EQ("", m.group(2));
  EXPECT_EQ(Matcher::npos, m.groupPosition(2));
  EXPECT_EQ(0u, m.groupLength(4));
  EXPECT_EQ("", m.group(15));  // beyond the pattern's groups
  EXPECT_EQ("", m.group(-1));
  ASSERT_TRUE(finds(m, "b"));
  EXPECT_EQ(2, m.lastGroup());
  EXPECT_EQ("", m.group(1));
  ASSERT_TRUE(finds(m, "bc"));
  EXPECT_EQ(3, m.lastGroup());
  ASSERT_TRUE(finds(m, "d"));
  EXPECT_EQ(4, m.lastGroup());
  EXPECT_EQ("", m.group(3));
  Matcher none = compiled("x");
  ASSERT_TRUE(finds(none, "x"));
  EXPECT_EQ(0, none.lastGroup());
}

TEST(Matcher, FourteenGroupsCompileFifteenDoNot) {
  std::string fourteen;
  for (int k = 0; k < 14; ++k) {
    fourteen += "(a)";
  }
  Matcher m;
  EXPECT_TRUE(m.compile(fourteen, {}).isOk());
  EXPECT_EQ(14, m.groupCount());
  Status status = m.compile(fourteen + "(a)", {});
  EXPECT_EQ(Status::Code::kInvalidPattern, status.code());
  EXPECT_FALSE(m.isCompiled());
  EXPECT_FALSE(finds(m, "aaaaaaaaaaaaaaa"));
  // Non-capturing groups do not count.
  EXPECT_TRUE(m.compile(fourteen + "(?:a)(?=a)", {}).isOk());
}

TEST(Matcher, InvalidPatternGivesItsMessage) {
  Matcher m;
  Status status = m.compile("a(b", {});
  EXPECT_EQ(Status::Code::kInvalidPattern, status.code());
  EXPECT_FALSE(status.message().empty());
  EXPECT_FALSE(m.isCompiled());
  EXPECT_FALSE(finds(m, "ab"));
}

TEST(Matcher, AsciiClassesAndWhiteSpace) {
  Matcher space = compiled("^\\s+$");
  EXPECT_TRUE(finds(space, " \t\n\r\f"));
  EXPECT_FALSE(finds(space, "\v"));  // the vertical tab is no white space
  Matcher nonSpace = compiled("^\\S$");
  EXPECT_TRUE(finds(nonSpace, "\v"));
  Matcher inClass = compiled("^[\\s]$");
  EXPECT_FALSE(finds(inClass, "\v"));
  EXPECT_TRUE(finds(inClass, "\f"));
  // \w is 0-9, a-z, A-Z and "_": no other letters, also in UTF-8.
  Matcher word = compiled("^\\w+$");
  EXPECT_TRUE(finds(word, "aZ09_"));
  EXPECT_FALSE(finds(word, "caf\xc3\xa9"));
  Matcher boundary = compiled("\\bmake\\b");
  EXPECT_FALSE(finds(boundary, "make_VV0"));
  EXPECT_TRUE(finds(boundary, "make.VV0"));
  // In GBK the case-insensitive mode folds the ASCII letters only, byte by byte.
  Matcher gbk = compiled(
      "\xb0"
      "a",
      true, CodePage::Gbk);
  EXPECT_TRUE(finds(gbk,
                    "\xb0"
                    "A"));
  EXPECT_FALSE(finds(gbk,
                     "\x90"
                     "a"));
}

TEST(Matcher, Utf8CharactersAndInvalidBytes) {
  // A character is one code point in UTF-8; invalid bytes never match and never fail.
  Matcher dot = compiled("^a.b$");
  EXPECT_TRUE(finds(dot,
                    "a\xe4\xb8\xad"
                    "b"));
  EXPECT_FALSE(finds(dot,
                     "a\xff"
                     "b"));
  Matcher m = compiled("\\S+");
  ASSERT_TRUE(finds(m,
                    "\xff\xfe"
                    "abc"));
  EXPECT_EQ("abc", m.group(0));
  // In GBK the pattern runs on bytes, and (*UTF) cannot switch that.
  Matcher bytes = compiled("^a..b$", false, CodePage::Gbk);
  EXPECT_TRUE(finds(bytes,
                    "a\xd6\xd0"
                    "b"));
  Matcher refused;
  EXPECT_FALSE(refused.compile("(*UTF)a", {.codePage = CodePage::Gbk}).isOk());
}

// Non-ASCII tokens must match the same way in well-formed text and in text
// with an invalid byte elsewhere (the two take different matching paths).
TEST(Matcher, Utf8TokensMatchWhetherOrNotTheLineHoldsInvalidBytes) {
  struct Case {
    const char* pattern;
    std::string subject;
    std::string_view expected;
  };
  const Case cases[] = {
      {"\\s\\S+_PUN", " \xef\xbc\x8c_PUN x", " \xef\xbc\x8c_PUN"},
      {"\\s\\S+_PUN", "\xff \xef\xbc\x8c_PUN x", " \xef\xbc\x8c_PUN"},
      {"((\\s\\S+){1})\\s(x)", " \xe4\xb8\xad_NN x", " \xe4\xb8\xad_NN x"},
      {"((\\s\\S+){1})\\s(x)", " \xe4\xb8\xad_NN x\xfe", " \xe4\xb8\xad_NN x"},
      {"[^ ]+", "\xe4\xb8\xad\xe6\x96\x87 ab", "\xe4\xb8\xad\xe6\x96\x87"},
  };
  for (const Case& c : cases) {
    Matcher m = compiled(c.pattern);
    ASSERT_TRUE(finds(m, c.subject, 0)) << c.pattern << " in " << c.subject;
    EXPECT_EQ(c.expected, m.group(0));
  }
  // A search from inside a character starts at the next one.
  Matcher m = compiled("\\S+");
  ASSERT_TRUE(finds(m, "\xe4\xb8\xad\xe6\x96\x87 ab", 1));
  EXPECT_EQ("\xe6\x96\x87", m.group(0));
}

// An anchored match begins where the search starts (or, from inside a
// UTF-8 character, at the next one); PCRE2 alone lets a subject's invalid
// bytes move the start on. Found by the matcher fuzzer.
TEST(Matcher, AnchoredMatchBeginsAtTheStartEvenBeforeInvalidBytes) {
  struct Case {
    const char* subject;
    std::size_t start;
    bool found;
    std::size_t position;
  };
  const Case cases[] = {
      {"ab cd", 0, true, 0},    {"ab cd", 2, false, 0},    {"\377ab", 0, false, 0},
      {"a \377b", 2, false, 0}, {"\303\251b", 1, true, 2}, {"\303\251b\377", 1, true, 2},
  };
  Matcher m;
  ASSERT_TRUE(m.compile("\\S+", {.anchored = true}).isOk());
  // \K moves the reported start, not where the match began.
  Matcher reset;
  ASSERT_TRUE(reset.compile("a\\Kb", {.anchored = true}).isOk());
  bool resetFound = false;
  ASSERT_TRUE(reset.search("ab", 0, resetFound).isOk());
  ASSERT_TRUE(resetFound);
  EXPECT_EQ("b", reset.group(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.subject) + " from " + std::to_string(c.start));
    bool found = false;
    ASSERT_TRUE(m.search(c.subject, c.start, found).isOk());
    EXPECT_EQ(c.found, found);
    if (found) {
      EXPECT_EQ(c.position, m.groupPosition(0));
    }
  }
}

TEST(Matcher, NulBytesAreOrdinary) {
  Matcher m = compiled("b\\x00c");
  const std::string subject("ab\0cd", 5);
  ASSERT_TRUE(finds(m, subject));
  EXPECT_EQ(std::string("b\0c", 3), m.group(0));
}

TEST(Matcher, ReplaceAllAdvancesPastEmptyMatches) {
  struct Case {
    std::string_view pattern;
    std::string_view subject;
    std::string_view replacement;
    std::string_view expected;
  };
  const Case cases[] = {
      {"[_/]", "the/AT cat_NN", "_", "the_AT cat_NN"},
      {"x*", "abc", "-", "-a-b-c-"},
      {"a*", "baaac", "-", "-b--c-"},
      {"", "", "-", "-"},
      {"\\$", "$1 $2", "\\0", "\\01 \\02"},  // the replacement is literal
      {"q", "abc", "-", "abc"},
      {"\\b", "ab cd", "|", "|ab| |cd|"},
      {"(?=\xe4\xb8\xad)", "\xe4\xb8\xad\xe6\x96\x87", "|", "|\xe4\xb8\xad\xe6\x96\x87"},
  };
  for (const auto& c : cases) {
    Matcher m = compiled(c.pattern);
    std::string out;
    ASSERT_TRUE(m.replaceAll(c.subject, c.replacement, out).isOk());
    EXPECT_EQ(c.expected, out) << c.pattern << " on " << c.subject;
  }
}

TEST(Matcher, SplitAdvancesPastEmptyMatches) {
  using V = std::vector<std::string>;
  struct Case {
    std::string_view pattern;
    std::string_view subject;
    V expected;
  };
  const Case cases[] = {
      {"\\s+", "a b\t\tc", {"a", "b", "c"}},
      {",", ",a,,b,", {"", "a", "", "b", ""}},
      {"x*", "abc", {"abc"}},
      {",", "", {""}},
      {"\\s*", "a  b", {"a", "b"}},
  };
  for (const auto& c : cases) {
    Matcher m = compiled(c.pattern);
    V pieces;
    ASSERT_TRUE(m.split(c.subject, pieces).isOk());
    EXPECT_EQ(c.expected, pieces) << c.pattern << " on " << c.subject;
  }
}

TEST(Matcher, RunawayExpressionEndsWithAResourceLimit) {
  // Nested quantifiers on a long run of letters: catastrophic backtracking
  // that the match limit cuts off (the "b" at the end defeats the check for
  // a required letter that would otherwise fail the search at once).
  const std::string line = std::string(20000, 'a') + "c b";
  for (std::string_view pattern : {"(a+)+b", "(a|aa)+$", "(\\w*)*\\d"}) {
    Matcher m = compiled(pattern);
    bool found = true;
    Status status = m.search(line, 0, found);
    EXPECT_EQ(Status::Code::kResourceLimit, status.code()) << pattern;
    EXPECT_FALSE(found);
    EXPECT_NE(std::string::npos, status.message().find("limit")) << status.message();
    std::string out;
    EXPECT_EQ(Status::Code::kResourceLimit, m.replaceAll(line, "x", out).code());
    std::vector<std::string> pieces;
    EXPECT_EQ(Status::Code::kResourceLimit, m.split(line, pieces).code());
  }
}

}  // namespace
}  // namespace velmora
