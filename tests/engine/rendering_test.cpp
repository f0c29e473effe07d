/*
 * Checks how concordance records become a numbered, column-aligned listing, either as plain text
 * or as an RTF document. The fixture tests pass records, column widths and a sort name through
 * RenderConcordance, then compare the text, the reordered records and the reported column lengths
 * byte for byte. One large randomised test compares the result with a step-by-step reference and
 * with output streamed through a sink. The remaining tests call the RTF escaping, line colouring,
 * document wrapping and file-name masking directly. The active code page is state shared between
 * tests, so the fixture restores it after each one.
 */
#include "velmora/rendering.h"

#include <gtest/gtest.h>

#include "recording_progress.h"
#include "records.h"

#include <random>
#include <vector>

#include "reference_display.h"
#include "yields.h"

#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// Matches a document of font size 11 and no other, because \fs counts half-points and the last
// line ends in \fs22.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Courier New;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green1\\blue186;\\red0\\green0\\blue0;"
    "\\red0\\green128\\blue255;\\red128\\green128\\blue255;}\r\n"
    "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\cf1\\lang2052\\b\\f0\\fs22\r\n";
// The brace here closes the group opened by "{\rtf1" in kHeader; the font and colour tables close
// their own.
constexpr std::string_view kClosing = "\\par \\cf2 \r\n\\par }\r\n \r\n";

using testing::record;
using testing::yieldsOftenEnough;

class RenderTest : public ::testing::Test {
 protected:
  // Runs after a failed expectation too, so a test that switched to GBK cannot change how later
  // tests measure text.
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }

  // Takes the records by value and keeps the sorted copy in m_records, so a test can inspect the
  // order afterwards. Each call overwrites m_records and m_layout, so check them before rendering
  // again.
  std::string render(TArrResultStr records, TColumnWidths widths, std::string_view sort = "FILE",
                     RenderSettings settings = {}) {
    m_records = std::move(records);
    return RenderConcordance(sort, widths, m_records, m_layout, false, settings);
  }

  TArrResultStr m_records;
  TLineLayout m_layout;
};

TEST_F(RenderTest, PlainLineSegmentsAndLayout) {
  // Widths (5, 3, 7): left segment six spaces, "the", a space; centre "cat"
  // and a space; right a space, "sat" and eight spaces.
  const std::string text = render({record("the", "cat", "sat")}, {5, 3, 7}, "RIGHT-L");
  EXPECT_EQ("\r\n 1.\t      the \t cat \t  sat        \ta.txt \r\n", text);
  EXPECT_EQ((TLineLayout{4, 12, 4, 13, 6}), m_layout);

  // With CENTER-R the centre's padding space moves from after the word to before it. The column
  // keeps its width, so the layout below is unchanged.
  EXPECT_EQ("\r\n 1.\t      the \t  cat\t  sat        \ta.txt \r\n",
            render({record("the", "cat", "sat")}, {5, 3, 7}, "CENTER-R"));
  EXPECT_EQ((TLineLayout{4, 12, 4, 13, 6}), m_layout);
}

TEST_F(RenderTest, EmptyLeftIsAllPadding) {
  const std::string text = render({record("", "cat", "")}, {5, 3, 0});
  // Left padding is the column width less the text's width, plus four: 5 - 3 + 4 = 6 for "the"
  // above, and 5 - 0 + 4 = 9 here. The separating space makes ten.
  EXPECT_EQ(
      "\r\n 1.\t" + std::string(8, ' ') + "  \t cat \t " + std::string(5, ' ') + "\ta.txt \r\n",
      text);
}

TEST_F(RenderTest, NumbersAlignAndTheGaugeCountsDown) {
  TArrResultStr records;
  for (int i = 0; i < 12; ++i) {
    records.push_back(record("l", "c", "r", "a.txt", i));
  }
  testing::RecordingProgress progress;
  const std::string text =
      RenderConcordance("none", {1, 1, 1}, records, m_layout, false, {}, progress);

  const std::vector<std::string_view> lines = splitLines(text);
  // The text opens with a line break, so entry 0 is empty and each later index equals its printed
  // line number.
  ASSERT_EQ(13u, lines.size());
  EXPECT_EQ("", lines[0]);
  EXPECT_EQ("  1.\t", lines[1].substr(0, 5));
  EXPECT_EQ("  9.\t", lines[9].substr(0, 5));
  EXPECT_EQ(" 12.\t", lines[12].substr(0, 5));
  EXPECT_EQ(5, m_layout.NumberLen);

  EXPECT_EQ(12, progress.yieldCount);
  // The range, a step per line, then the gauge at its maximum with no text.
  const std::vector<std::string>& gauge = progress.events;
  ASSERT_EQ(14u, gauge.size());
  EXPECT_EQ("range 12", gauge[0]);
  // The second number is what remains, 12 - 1 = 11. The wording is compared exactly, spelling
  // included.
  EXPECT_EQ("step 1 Outputting Line 1...   11 lines in queque... ", gauge[1]);
  EXPECT_EQ("step 12 Outputting Line 12...   0 lines in queque... ", gauge[12]);
  EXPECT_EQ("step 12 ", gauge[13]);
}

TEST_F(RenderTest, FileNames) {
  RenderSettings off;
  off.showFileNames = false;
  EXPECT_EQ("\r\n 1.\t    a \t b \t  c    \t \r\n",
            render({record("a", "b", "c")}, {1, 1, 1}, "FILE", off));
  // Hiding names sets the length to 0, though the tab before the column and the space after it are
  // still written.
  EXPECT_EQ(0, m_layout.FileLen);

  // One "_" per Chinese character, whatever its byte length.
  EXPECT_EQ("\r\n 1.\t    a \t b \t  c    \t__.txt \r\n",
            render({record("a", "b", "c", "\xE4\xB8\xAD\xE6\x96\x87.txt")}, {1, 1, 1}));
  EXPECT_EQ(7, m_layout.FileLen);
}

TEST_F(RenderTest, SortNameChoosesTheSortByTheWordItContains) {
  // The first record comes first by right context (x before y), the second by file, left and
  // centre. RIGHT-L therefore expects "2", and "none" expects it too because the input order
  // stays.
  const TArrResultStr records = {record("b", "2", "x", "b.txt"), record("a", "1", "y", "a.txt")};
  struct Case {
    std::string sort;
    std::string firstCenter;
  };
  const Case cases[] = {{"FILE", "1"},    {"LEFT-R", "1"},   {"my LEFT", "1"},
                        {"RIGHT-L", "2"}, {"CENTER-L", "1"}, {"none", "2"}};
  for (const auto& c : cases) {
    render(records, {1, 1, 1}, c.sort);
    EXPECT_EQ(c.firstCenter, m_records[0].Center) << c.sort;
  }
}

TEST_F(RenderTest, PaddingUsesDisplayWidth) {
  // A wide character takes two columns in UTF-8 and its two bytes in GBK.
  EXPECT_EQ("\r\n 1.\t    \xE4\xB8\xAD \t x  \t  y     \ta.txt \r\n",
            render({record("\xE4\xB8\xAD", "x", "y")}, {2, 2, 2}));
  EXPECT_EQ(9, m_layout.LeftLen);  // 3 spaces + " " + 2 columns + " " + 2

  // Must precede the render call, since the same bytes are measured according to the active code
  // page.
  setActiveCodePage(CodePage::Gbk);
  EXPECT_EQ("\r\n 1.\t    \xD6\xD0 \t x  \t  y     \ta.txt \r\n",
            render({record("\xD6\xD0", "x", "y")}, {2, 2, 2}));
}

TEST_F(RenderTest, ColouredDocument) {
  RenderSettings color;
  color.displayInColor = true;
  const std::string text = render({record("the", "cat", "sat")}, {5, 3, 7}, "FILE", color);
  // In RTF the space that ends a control word is consumed as its delimiter, so "\b cat" displays
  // as "cat".
  EXPECT_EQ(std::string(kHeader) +
                "\\par \\cf2\\b  1.\t\\cf2\\b0      the \t \\cf3\\b cat \t \\cf2\\b0 sat        "
                "\t \\cf2 a.txt \r\n" +
                std::string(kClosing),
            text);
  EXPECT_EQ((TLineLayout{4, 12, 4, 13, 6}), m_layout);  // the plain lengths

  color.fontSize = 18;
  EXPECT_NE(std::string::npos,
            render({record("a", "b", "c")}, {1, 1, 1}, "FILE", color).find("\\f0\\fs36\r\n"));
}

TEST_F(RenderTest, ColoursChangeInBlocksOfFiveLines) {
  TArrResultStr records;
  for (int i = 0; i < 11; ++i) {
    records.push_back(record("l", "c", "r", "a.txt", i));
  }
  RenderSettings color;
  color.displayInColor = true;
  const std::string text = render(records, {1, 1, 1}, "none", color);
  std::string colours;
  for (const auto line : splitLines(text)) {
    // Selects record lines by position: in "\par \cf2\b" the colour digit is at index 8 and a
    // backslash at index 9. The closing "\par \cf2 " has a space there and "\par }" is too short,
    // so neither is counted.
    if (line.substr(0, 5) == "\\par " && line.size() > 9 && line[9] == '\\') {
      colours += line[8];
    }
  }
  EXPECT_EQ("22222444442", colours);
}

// Many records, so that the sort runs beside a yielding caller and the lines
// are built on several threads: exactly the step-by-step rendering, with the
// gauge once per line in order.
TEST_F(RenderTest, LargeRenderingsAgreeWithTheLiteralOne) {
  // Empty, mixed-case, wide and RTF-special texts. With 7 * 7 * 7 * 3 = 1029 possible records
  // among 70000, keys repeat heavily, so the order of ties is compared too.
  static const char* const kTexts[] = {"", "the", "Cat sat", "{x}", "a\\b", "\xE4\xB8\xAD", "z"};
  static const char* const kFiles[] = {"a.txt", "B.txt", "\xE4\xB8\xAD.txt"};
  std::mt19937 rng(4);
  TArrResultStr records(70000);
  for (auto& r : records) {
    r.Left = kTexts[rng() % 7];
    r.Center = kTexts[rng() % 7];
    r.Right = kTexts[rng() % 7];
    r.FileName = kFiles[rng() % 3];
  }
  for (const char* sort : {"RIGHT-L", "CENTER-R", "FILE"}) {
    for (const bool color : {false, true}) {
      RenderSettings settings;
      settings.displayInColor = color;
      settings.showFileNames = color;
      // Rendering sorts its argument in place, so each renderer gets its own copy and the shared
      // input stays unsorted for the next round.
      TArrResultStr fast = records;
      TArrResultStr literal = records;
      testing::RecordingProgress progress;
      const std::string text =
          RenderConcordance(sort, {7, 7, 7}, fast, m_layout, false, settings, progress);
      EXPECT_EQ(reference::referenceRender(sort, {7, 7, 7}, literal, false, color, color, 11), text)
          << sort << color;
      // A plain truth check keeps a failure from printing 70000 records.
      EXPECT_TRUE(literal == fast);
      // The gauge never goes back, and ends at the last line.
      int lines = 0;
      for (const std::string& event : progress.events) {
        if (event.rfind("step ", 0) == 0) {
          const int value = std::stoi(event.substr(5));
          EXPECT_LE(lines, value);  // the last line, then the maximum with its text cleared
          lines = value;
        }
      }
      EXPECT_EQ(70000, lines);
      EXPECT_TRUE(yieldsOftenEnough(progress.yieldCount, 70000)) << progress.yieldCount;

      // The compact records, the document handed to a sink block by block:
      // the same text in the same order, none of it returned.
      DisplayRecords compact(records);
      std::string streamed;
      std::size_t pieces = 0;
      // Appends each piece during the call, so nothing depends on the view staying valid
      // afterwards.
      settings.textSink = [&](std::string_view piece) {
        streamed += piece;
        ++pieces;
      };
      EXPECT_EQ("", RenderConcordance(sort, {7, 7, 7}, compact, m_layout, false, settings));
      EXPECT_TRUE(streamed == text) << sort << color;
      // Shows that the document arrived in several blocks, not as one string passed to the sink.
      EXPECT_GT(pieces, 3u);
      EXPECT_TRUE(DisplayRecords(fast) == compact);
    }
  }
}

TEST(RtfText, EscapesSyntaxAndNonAscii) {
  struct Case {
    CodePage cp;
    std::string text;
    std::string rtf;
  };
  const Case cases[] = {
      {CodePage::Utf8, "a\\b{c}", "a\\\\b\\{c\\}"},
      {CodePage::Utf8, "\xEF\xBC\x8C", "\\u-244?"},                 // full-width comma U+FF0C
      {CodePage::Utf8, "\xC3\xA9", "\\u233?"},                      // U+00E9
      {CodePage::Utf8, "\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // a surrogate pair
      {CodePage::Utf8, "\xFF", "\\u-3?"},                           // invalid byte: U+FFFD
      {CodePage::Gbk, "\x95\x5C{", "\x95\x5C\\{"},  // a trail byte 5C is part of its character
      {CodePage::Gbk, "\\", "\\\\"},
  };
  for (const auto& c : cases) {
    std::string out;
    appendRtfText(out, c.text, c.cp);
    EXPECT_EQ(c.rtf, out) << c.text;
  }
}

TEST_F(RenderTest, TokensCannotActAsRtfSyntax) {
  RenderSettings color;
  color.displayInColor = true;
  const std::string text = render({record("}", "\\par", "{")}, {1, 4, 1}, "FILE", color);
  // Padding is measured before escaping: "}" counts as one column and gets four spaces even though
  // it is written as two characters, and "\par" exactly fills its width of 4.
  EXPECT_NE(std::string::npos,
            text.find("\\cf2\\b0    \\} \t \\cf3\\b \\\\par \t \\cf2\\b0 \\{    \t "));
}

// The last argument is a zero-based line index. Blocks of five alternate between colours 2 and 4,
// so 20 / 5 = 4 is even and gives 2 again. The centre keeps colour 3 in both.
TEST(RtfLine, ColourOfTheLineNumber) {
  EXPECT_EQ("\\par \\cf2\\b N\\cf2\\b0L\\cf3\\b C\\cf2\\b0R\\cf2 F",
            TDisplay::RtfLine("N", "L", "C", "R", "F", 0));
  EXPECT_EQ("\\par \\cf4\\b N\\cf4\\b0L\\cf3\\b C\\cf4\\b0R\\cf4 F",
            TDisplay::RtfLine("N", "L", "C", "R", "F", 5));
  EXPECT_EQ("\\par \\cf2\\b N\\cf2\\b0L\\cf3\\b C\\cf2\\b0R\\cf2 F",
            TDisplay::RtfLine("N", "L", "C", "R", "F", 20));
}

TEST(WrapRtf, HeaderLinesAndClosingEntry) {
  TStringList lines;
  lines.add("line");
  // Changes the list in place, putting the header entries before the existing line and the closing
  // entry after it.
  TDisplay::WrapRtf(lines, 11);
  EXPECT_EQ(std::string(kHeader) + "line\r\n" + std::string(kClosing), lines.text());
}

// The replacement count follows UTF-16 units, not bytes: a three-byte Chinese character gives one
// mark, a four-byte emoji two. Replacement starts just above U+0080.
TEST(MaskWideChars, OneReplacementPerUtf16Unit) {
  struct Case {
    std::string text;
    std::string masked;
  };
  const Case cases[] = {
      {"\xE4\xB8\xAD\xE6\x96\x87.txt", "__.txt"},
      {"plain.txt", "plain.txt"},
      {"\xC2\x80", "\xC2\x80"},  // U+0080 itself is kept
      {"\xC2\x81", "_"},
      {"a\xFF", "a_"},             // a byte that forms no character
      {"\xF0\x9F\x98\x80", "__"},  // two UTF-16 units
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.masked, TDisplay::MaskWideChars(c.text, '_')) << c.text;
  }
}

}  // namespace
}  // namespace velmora
