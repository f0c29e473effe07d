/*
 * Checks how matches of an expression are marked in a concordance pane and how they are counted
 * for the label. Records are rendered to text and a line layout; highlightScope turns the layout
 * into a range of columns, and HighlightMatches searches the lines within it. Its marks are read
 * back by cutting the marked text out of the lines again. Plain and coloured panes must give the
 * same marks. The active code page is shared by the whole process and has to be set before a pane
 * is rendered, since the column widths depend on it.
 */
#include "velmora/highlight.h"

#include <gtest/gtest.h>

#include "records.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/highlight_colors.h"
#include "velmora/rendering.h"
#include "velmora/text.h"

namespace velmora {
namespace {

using testing::record;

// Finds the widest text of each column, measured in display columns of the code page active at the
// time of the call.
TColumnWidths widthsOf(const TArrResultStr& records) {
  TColumnWidths w;
  const CodePage cp = activeCodePage();
  for (const auto& r : records) {
    w.LeftWidth = std::max(w.LeftWidth, displayWidth(cp, r.Left));
    w.CenterWidth = std::max(w.CenterWidth, displayWidth(cp, r.Center));
    w.RightWidth = std::max(w.RightWidth, displayWidth(cp, r.Right));
  }
  return w;
}

// The text a reader shows for the body of a coloured document: a control
// word and the one space that ends it are no text, "\par" ends a line.
std::vector<std::string> visibleColouredLines(std::string_view rtf) {
  // Starts with one empty line, because a plain pane has a line before its first record too;
  // record i is therefore on line i + 1 in both kinds of pane.
  std::vector<std::string> lines(1);
  for (const std::string_view row : splitLines(rtf)) {
    if (row.substr(0, 5) != "\\par " || row.substr(0, 10) == "\\par \\cf2 ") {
      continue;  // the header and the closing entry
    }
    // The reference is good only until the next row is added, which may move the vector's storage.
    std::string& line = lines.emplace_back();
    // Begins at 5, just past the "\\par " that the row was chosen by.
    for (std::size_t i = 5; i < row.size();) {
      // The cast matters for bytes above 127: a negative char passed to std::isalpha is undefined
      // behaviour.
      const auto isLetter = [&](std::size_t k) {
        return k < row.size() && std::isalpha(static_cast<unsigned char>(row[k]));
      };
      // A minus sign counts as a digit because the number after an RTF control word may be
      // negative.
      const auto isDigit = [&](std::size_t k) {
        return k < row.size() &&
               (std::isdigit(static_cast<unsigned char>(row[k])) || row[k] == '-');
      };
      // Skips the letters, the number and a single space. "\\cf1 the" leaves "the", but "\\cf1
      // the" leaves " the", as the second space is text.
      if (row[i] == '\\' && isLetter(i + 1)) {
        ++i;
        while (isLetter(i)) {
          ++i;
        }
        while (isDigit(i)) {
          ++i;
        }
        if (i < row.size() && row[i] == ' ') {
          ++i;
        }
      } else if (row[i] == '\\' && i + 1 < row.size()) {
        // A backslash before anything but a letter stands for the next character, so an escaped
        // brace or backslash comes out as itself.
        line += row[i + 1];
        i += 2;
      } else {
        line += row[i++];
      }
    }
  }
  return lines;
}

// A rendered pane: its lines as the window reads them and the layout of the
// last line.
struct Pane {
  std::vector<std::string> lines;
  TLineLayout layout;
  // Must match the way the lines were rendered, since the columns after the left one start one
  // place earlier in a coloured pane.
  bool color = false;

  // Searches the whole pane within one scope; the progress count is dropped here and checked in
  // tests that call HighlightMatches directly.
  HighlightResult highlight(std::string_view expr, std::string_view scope,
                            bool ignoreCase = true) const {
    int progress = 0;
    return TDisplay::HighlightMatches(expr, lines, ignoreCase, progress,
                                      highlightScope(scope, layout, color));
  }

  // "line:text" of every mark.
  std::vector<std::string> marked(std::string_view expr, std::string_view scope,
                                  bool ignoreCase = true) const {
    std::vector<std::string> out;
    for (const auto& m : highlight(expr, scope, ignoreCase).marks) {
      // A mark's line counts from 0, and its start and length are bytes, so they can cut the text
      // out directly; column and columnCount are display columns.
      out.push_back(decimal(m.line) + ":" + lines[m.line].substr(m.start, m.length));
    }
    return out;
  }
};

// Builds a pane by the same steps for both kinds: widths first, then the rendering that fills the
// layout, then the split into lines. Only the coloured text has its control words removed.
Pane render(TArrResultStr records, bool color = false) {
  Pane pane;
  pane.color = color;
  RenderSettings settings;
  settings.displayInColor = color;
  const TColumnWidths widths = widthsOf(records);
  const std::string text = RenderConcordance("none", widths, records, pane.layout, false, settings);
  if (color) {
    pane.lines = visibleColouredLines(text);
  } else {
    for (const auto line : splitLines(text)) {
      pane.lines.emplace_back(line);
    }
  }
  return pane;
}

using Marks = std::vector<std::string>;

class HighlightTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a test that switched to GBK can't change the
  // results of the next one.
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }
};

TEST(HighlightScopeTest, ColumnsFromTheLineLayout) {
  // " 1.\t      the \t cat \t  sat        \ta.txt ": the name runs from 36 to 40.
  const TLineLayout layout{4, 12, 4, 13, 6};
  struct Case {
    std::string scope;
    bool color;
    HighlightScope expected;
  };
  // The starts add up from the layout: LEFT at 4 + 1 = 5, CENTER at 5 + 12 = 17, RIGHT at 17 + 4 =
  // 21, FILE at 21 + 13 = 34 with length 6 + 2 = 8. In colour the left column is one shorter, 11,
  // which moves the later starts to 16, 20 and 33. An unknown scope name acts as ALL.
  const Case cases[] = {
      {"ALL", false, {5, 65532}}, {"LEFT", false, {5, 12}},  {"CENTER", false, {17, 4}},
      {"RIGHT", false, {21, 13}}, {"FILE", false, {34, 8}},  {"anything", false, {5, 65532}},
      {"LEFT", true, {5, 11}},    {"CENTER", true, {16, 4}}, {"RIGHT", true, {20, 13}},
      {"FILE", true, {33, 8}},    {"ALL", true, {5, 65532}},
  };
  for (const auto& c : cases) {
    const HighlightScope s = highlightScope(c.scope, layout, c.color);
    EXPECT_EQ(c.expected.start, s.start) << c.scope << " color " << c.color;
    EXPECT_EQ(c.expected.length, s.length) << c.scope << " color " << c.color;
  }
}

TEST_F(HighlightTest, EachScopeMarksItsColumnOnly) {
  // The first record has "the" once in each column, so ALL must find four and every single scope
  // exactly one. The second has a 1 in its left context, its right context and its file name.
  const TArrResultStr records = {record("the cat", "the", "sat the", "the.txt"),
                                 record("1 dog", "ran", "1 2", "b.1")};
  for (const bool color : {false, true}) {
    const Pane pane = render(records, color);
    SCOPED_TRACE(color ? "coloured" : "plain");
    EXPECT_EQ((Marks{"1:the", "1:the", "1:the", "1:the"}), pane.marked("the", "ALL"));
    EXPECT_EQ((Marks{"1:the"}), pane.marked("the", "LEFT"));
    EXPECT_EQ((Marks{"1:the"}), pane.marked("the", "CENTER"));
    EXPECT_EQ((Marks{"1:the"}), pane.marked("the", "RIGHT"));
    EXPECT_EQ((Marks{"1:the"}), pane.marked("the", "FILE"));
    // Line numbers are never marked; a token 1 in a context, or the last
    // character of a file name, is.
    EXPECT_EQ((Marks{"2:1", "2:1", "2:1"}), pane.marked("1", "ALL"));
    EXPECT_EQ((Marks{"2:1"}), pane.marked("1", "FILE"));
    EXPECT_EQ((Marks{"2:ran"}), pane.marked("ran", "CENTER"));
    // "dog" is in the left context of the second record, so a search of the centre must not reach
    // it.
    EXPECT_EQ((Marks{}), pane.marked("dog", "CENTER"));
  }
}

TEST_F(HighlightTest, ScopesCountDisplayColumnsInUtf8AndBytesInGbk) {
  // Left contexts of different widths; the wide characters take two columns
  // in UTF-8 and two bytes in GBK, never their three UTF-8 bytes.
  struct Case {
    CodePage cp;
    std::string wide;  // 中文
  };
  const Case cases[] = {{CodePage::Utf8, "\xE4\xB8\xAD\xE6\x96\x87"},
                        {CodePage::Gbk, "\xD6\xD0\xCE\xC4"}};
  for (const auto& c : cases) {
    // Has to come before render, which measures the widths in the active code page.
    setActiveCodePage(c.cp);
    SCOPED_TRACE(codePageName(c.cp));
    // The first left context is the widest: 4 + 1 + 4 + 2 = 11 columns in either code page, though
    // it takes 15 bytes in UTF-8.
    const Pane pane =
        render({record(c.wide + " " + c.wide + " x", "node", "y"),
                record("x", "node", c.wide + " node"), record(c.wide, "nodes", "node")});
    EXPECT_EQ((Marks{"1:node", "2:node"}), pane.marked("node", "CENTER"));
    EXPECT_EQ((Marks{"2:node", "3:node"}), pane.marked("node", "RIGHT"));
    EXPECT_EQ((Marks{"1:x", "2:x"}), pane.marked("x", "LEFT"));

    const auto marks = pane.highlight("node", "CENTER").marks;
    // An ASSERT, because the lines below index both marks.
    ASSERT_EQ(2u, marks.size());
    EXPECT_EQ(marks[0].column, marks[1].column);  // the centre column lines up
    EXPECT_EQ(pane.layout.NumberLen + pane.layout.LeftLen + 1, marks[0].column);
    EXPECT_EQ(4, marks[0].columnCount);
  }
}

TEST_F(HighlightTest, CaseAndWordBoundaries) {
  const Pane pane = render({record("The cat", "the_AT", "THE end"), record("other", "x", "y")});
  EXPECT_EQ((Marks{"1:The", "1:THE"}), pane.marked("the", "ALL"));  // not the "the" of the_AT
  // Only "The" and "THE" stand as whole words, so nothing is left once the case has to match.
  EXPECT_EQ((Marks{}), pane.marked("the", "ALL", false));
  EXPECT_EQ((Marks{"1:the_AT"}), pane.marked("the_AT", "ALL", false));
  EXPECT_EQ((Marks{}), pane.marked("AT", "ALL"));  // "_" is a word character
}

TEST_F(HighlightTest, LinesSearchedProgressAndYields) {
  const std::vector<std::string> lines = {"", "a b", "  \t", "b a"};
  int progress = 0;
  int yields = 0;
  const HighlightResult r =
      TDisplay::HighlightMatches("a", lines, false, progress, {}, [&] { ++yields; });
  // Progress counts all lines passed, blank ones included, while a yield is made only for a line
  // that is searched.
  EXPECT_EQ(4, progress);
  EXPECT_EQ(2, yields);  // blank lines yield nothing
  ASSERT_EQ(2u, r.marks.size());
  // The fields are line, first byte, byte length, first column and column count. Lines and bytes
  // count from 0 and columns from 1, so byte 2 of "b a" is column 3.
  EXPECT_EQ((HighlightMark{1, 0, 1, 1, 1}), r.marks[0]);
  EXPECT_EQ((HighlightMark{3, 2, 1, 3, 1}), r.marks[1]);
  EXPECT_EQ("2   \r\n     a(2)", r.summary);
  EXPECT_TRUE(r.message.empty());
}

TEST_F(HighlightTest, EmptyMatchesMarkNothingAndTheSearchMovesOn) {
  const std::vector<std::string> lines = {"", "a b ab", "\xE4\xB8\xAD b"};
  int progress = 0;
  // "a?" also matches the empty text, which is neither marked nor counted; the search has to step
  // past it or it would stay at the same place for ever. The a of "ab" is not a whole word, so one
  // mark remains.
  const HighlightResult r = TDisplay::HighlightMatches("a?", lines, false, progress, {});
  ASSERT_EQ(1u, r.marks.size());
  EXPECT_EQ((HighlightMark{1, 0, 1, 1, 1}), r.marks[0]);
  EXPECT_EQ("1   \r\n     a(1)", r.summary);

  EXPECT_TRUE(TDisplay::HighlightMatches("x*", lines, false, progress, {}).marks.empty());
}

TEST_F(HighlightTest, Failures) {
  // The long line has no b right after its run of a's, so "(a+)+b" can only fail there after
  // trying a huge number of ways to split the run. The last line would match if the search got
  // that far.
  const std::vector<std::string> lines = {"", "x aab y", std::string(20000, 'a') + "c b", "aab"};
  int progress = 0;

  HighlightResult r = TDisplay::HighlightMatches("  ", lines, false, progress, {});
  EXPECT_EQ("The input box cannot be blank!", r.message);
  EXPECT_TRUE(r.marks.empty());
  EXPECT_EQ(0, progress);

  // The first line is blank and is passed over, so the error appears at the second one and
  // progress stands at 2.
  r = TDisplay::HighlightMatches("(a", lines, false, progress, {});
  EXPECT_EQ("An error occured! Expression=(a", r.message);
  EXPECT_EQ(Status::Code::kInvalidPattern, r.status.code());
  EXPECT_TRUE(r.summary.empty());
  EXPECT_EQ(2, progress);  // compiled where it is first applied

  // A runaway expression stops at its line; the marks before it stay.
  r = TDisplay::HighlightMatches("(a+)+b", lines, false, progress, {});
  EXPECT_EQ(Status::Code::kResourceLimit, r.status.code());
  EXPECT_EQ(0u, r.message.find("An error occured! Expression=(a+)+b\r\n")) << r.message;
  EXPECT_NE(std::string::npos, r.message.find("line 3")) << r.message;
  // The one mark is the "aab" of the second line. Marks found before the error are kept, but no
  // summary is made of them.
  EXPECT_EQ(1u, r.marks.size());
  EXPECT_TRUE(r.summary.empty());
  EXPECT_EQ(3, progress);

  // An expression that never compiles in a pane with nothing to search.
  r = TDisplay::HighlightMatches("(a", {"", " "}, false, progress, {});
  EXPECT_TRUE(r.message.empty());
}

TEST_F(HighlightTest, TheAndTheMergeIntoOneCount) {
  TArrResultStr records;
  for (int i = 0; i < 120; ++i) {
    records.push_back(record(i % 3 == 0 ? "The" : "the", "x" + decimal(i), "end"));
  }
  const Pane pane = render(records);
  // One line for each of the 120 records and one before them.
  ASSERT_EQ(121u, pane.lines.size());
  const HighlightResult r = pane.highlight("the", "ALL");
  ASSERT_EQ(120u, r.marks.size());
  ASSERT_EQ(0u, r.summary.find("120   \r\n     ")) << r.summary;
  // Skips the total and the break after it: 3 digits, 3 spaces, 2 for the line break and 5 spaces
  // make 13.
  const std::string entry = r.summary.substr(13);
  // Lowered because the entry shows just one of the merged spellings, "The" or "the", and the test
  // accepts either.
  EXPECT_EQ("the(120)", asciiLower(entry));
  EXPECT_EQ("Hit(s): 120   \r\nMark hit(s): " + r.summary,
            highlightLabel(static_cast<int>(pane.lines.size()), r.summary, "the"));
}

TEST(SummarizeMatchesTest, OrderAndForm) {
  // Returns the list with n more copies of the text; nesting two calls builds a list with two
  // different counts.
  const auto repeat = [](std::vector<std::string> list, const std::string& text, int n) {
    list.insert(list.end(), static_cast<std::size_t>(n), text);
    return list;
  };
  struct Case {
    std::vector<std::string> matches;
    bool caseSensitive;
    std::string expected;
  };
  const Case cases[] = {
      {{}, false, ""},
      {{" x "}, false, " x (1)"},  // one entry is taken as it stands
      // Counts compare as text: 12 before 3, 10 before 9.
      {repeat(repeat({}, "b", 3), "a", 12), false, "a(12)   \r\n     b(3)   \r\n     "},
      {repeat(repeat({}, "x", 9), "y", 10), false, "y(10)   \r\n     x(9)   \r\n     "},
      // Equal counts: by the text with the case folded, "_" after the letters.
      {{"b", "a_", "ab", "A"},
       false,
       "A(1)   \r\n     ab(1)   \r\n     a_(1)   \r\n     b(1)   \r\n     "},
      // Trimmed before they are compared and shown; the lower count first.
      {{"cat ", "cat", "dog"}, false, "dog(1)   \r\n     cat(2)   \r\n     "},
      {{"Cat", "cat", "cat"}, true, "Cat(1)   \r\n     cat(2)   \r\n     "},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.entries = c.matches;
    // Filled beforehand to show that the text is replaced and not appended to, even for an empty
    // list.
    std::string text = "stale";
    TDisplay::SummarizeMatches(list, c.caseSensitive, text);
    EXPECT_EQ(c.expected, text) << ::testing::PrintToString(c.matches);
  }

  TStringList merged;
  merged.entries = {"the", "The", "THE", "a"};
  std::string text;
  // Three spellings of "the" merge into a count of 3, and "a" comes first with the lower count.
  TDisplay::SummarizeMatches(merged, false, text);
  EXPECT_EQ("a(1)   \r\n     the(3)   \r\n     ", asciiLower(text));
  // The caller's list is changed: four matches and the marker make five entries.
  EXPECT_EQ(5u, merged.size());  // sorted, with the empty end marker
  EXPECT_EQ("", merged.entries.back());
}

TEST(HighlightLabelTest, Forms) {
  // The hits are the lines less the one before the first record, so 4 lines give 3. The expression
  // is used only when the summary is empty, followed by "(0)"; a pane without lines gives 0 hits,
  // not -1.
  EXPECT_EQ("Hit(s): 3   \r\nMark hit(s): 1   \r\n     x(1)",
            highlightLabel(4, "1   \r\n     x(1)", "x"));
  EXPECT_EQ("Hit(s): 3   \r\nMark hit(s): dog(0)", highlightLabel(4, "", "dog"));
  EXPECT_EQ("Hit(s): 0   \r\nMark hit(s): (0)", highlightLabel(0, "", ""));  // empty pane
}

TEST(HighlightColorsTest, TwentyOneEntriesFromCustomThroughMediumGray) {
  ASSERT_EQ(21u, kHighlightColors.size());
  EXPECT_EQ("Custom...", kHighlightColors[kCustomColorIndex].name);
  EXPECT_EQ((HighlightColor{"red", 255, 0, 0}), kHighlightColors[kStartColorIndex]);
  EXPECT_EQ("medium gray", kHighlightColors.back().name);

  // Twenty-one highlights go through every colour and come back to red; the
  // one after medium gray uses the custom colour.
  int index = kStartColorIndex;
  std::vector<int> seen;
  for (int i = 0; i < 21; ++i) {
    seen.push_back(index);
    index = NextColor(index);
  }
  EXPECT_EQ(kStartColorIndex, index);
  // Index 20 is the last of the 21 entries, so the next step wraps around to the custom colour.
  EXPECT_EQ(kCustomColorIndex, NextColor(20));
  // Sorted, the visited indexes must be exactly 0 to 20, so no colour is skipped or used twice in
  // one round.
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(i, seen[i]);
  }
}

}  // namespace
}  // namespace velmora
