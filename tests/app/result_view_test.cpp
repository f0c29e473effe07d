// The result pane as a view over display lines: its lines against the
// engine's documents (plain, and coloured as our reader reads the coloured
// document), styles, marks, caret and selection, copy, saves byte for byte,
// a large pane replaced without touching its lines; and our RTF reader and
// writer, round trip and malformed input.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "offscreen_main.h"
#include "qt_text.h"
#include "result_pane.h"
#include "rtf_codec.h"
#include "velmora/code_page.h"
#include "velmora/display_lines.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "velmora/text.h"
#include "window_fixture.h"

using velmora::ResultPane;
using velmora::testing::readFileBytes;
using velmora::testing::writeFile;

namespace {

// Sets the left, centre and right text and the file name, and leaves whatever else TResultStr
// holds at its default. A test that needs another field has to set it on the returned record.
velmora::TResultStr hit(const char* left, const char* center, const char* right,
                        const char* file = "a.txt") {
  velmora::TResultStr r;
  r.Left = left;
  r.Center = center;
  r.Right = right;
  r.FileName = file;
  return r;
}

// The pane text the concordance renderer makes of these hits.
std::string render(const velmora::TArrResultStr& hits, bool color) {
  velmora::TArrResultStr records;
  velmora::TColumnWidths widths;
  // records and widths start empty and are filled from the hits here. The renderer below takes
  // both, so this call has to come first.
  velmora::ProjectHits("BOTH", "BOTH", "BOTH", hits, records, widths, "[_]");
  velmora::TLineLayout layout;
  velmora::RenderSettings settings;
  settings.displayInColor = color;
  return velmora::RenderConcordance("FILE", widths, records, layout, false, settings);
}

// The same hits as the window shows them: sorted records as display lines.
std::shared_ptr<const velmora::DisplayLines> displayed(const velmora::TArrResultStr& hits,
                                                       bool color, int fontSize = 11) {
  velmora::TArrResultStr records;
  velmora::TColumnWidths widths;
  velmora::ProjectHits("BOTH", "BOTH", "BOTH", hits, records, widths, "[_]");
  velmora::TLineLayout layout;
  velmora::RenderSettings settings;
  settings.displayInColor = color;
  settings.fontSize = fontSize;
  settings.documentText = false;
  // The returned text is dropped. What counts is records and widths as they stand after this call,
  // since they go into the display lines; moved below the next line, the call would get a list
  // already moved from.
  velmora::RenderConcordance("FILE", widths, records, layout, false, settings);
  // records is given up here. The result is shared and const, so one set of lines can be put on
  // two panes, as the large-pane test does with its small result.
  return std::make_shared<const velmora::DisplayLines>(std::move(records), widths, settings, false);
}

velmora::TArrResultStr sevenHits() {
  velmora::TArrResultStr hits;
  const char* nodes[] = {"make_VV0",   "makes_VVZ", "made_VVD", "make_VV0",
                         "making_VVG", "make_VV0",  "made_VVN"};
  for (int i = 0; i < 7; ++i) {
    hits.push_back(hit("we_PPIS2 will_VM", nodes[i], "a_AT1 cake_NN1 {x}_FW", "b.txt"));
  }
  return hits;
}

// The colours of the coloured document's colour table.
QColor tableColor(uint8_t entry) {
  // fromRgb gives an opaque colour whatever the top byte holds, so the result compares equal to a
  // QColor built from red, green and blue alone.
  return QColor::fromRgb(velmora::documentColorRgb(entry));
}

// Per character of a line: colour, bold and underline.
struct Style {
  QColor color;
  bool bold = false;
  bool underline = false;
  bool operator==(const Style&) const = default;
};

// Spreads each run into one entry per QChar. Two lines then compare equal when their characters
// look the same, even if one side cuts the text into more runs than the other.
std::vector<Style> stylesRead(const velmora::RichTextParagraph& paragraph) {
  std::vector<Style> out;
  for (const auto& run : paragraph) {
    // A run for which the document chose no colour has an invalid QColor; it counts as black, so
    // that it matches text set to black explicitly.
    const QColor color = run.format.color.isValid() ? run.format.color : QColor(0, 0, 0);
    for (int i = 0; i < run.text.size(); ++i) {
      out.push_back({color, run.format.bold, run.format.underline});
    }
  }
  return out;
}

// The counterpart of stylesRead() for lines not yet written as a document. Marks are kept by the
// pane and not by the display lines, so underline is false throughout.
std::vector<Style> stylesShown(const velmora::DisplayLines& lines, int line) {
  std::string text;
  std::vector<velmora::LineRun> runs;
  lines.line(line, text, &runs);
  std::vector<Style> out;
  for (const auto& run : runs) {
    // Run offsets count bytes, while the entries count QChars, so each run is decoded before it is
    // counted: a three-byte UTF-8 character such as 中 gives one entry, not three.
    const QString piece = velmora::fromBytes(std::string_view(text).substr(run.start, run.length));
    for (int i = 0; i < piece.size(); ++i) {
      out.push_back({tableColor(run.color), run.bold, false});
    }
  }
  return out;
}

// The lines of a rich-text document as our reader reads them, without the
// closing empty paragraph.
std::vector<velmora::RichTextParagraph> paragraphsOf(const std::string& rtf) {
  auto paragraphs = velmora::readRtf(rtf, velmora::activeCodePage()).paragraphs;
  // Removes every empty paragraph at the end, not just one, so a document made of nothing but
  // empty lines comes back with no paragraphs. An empty first line followed by text is kept.
  while (!paragraphs.empty() && paragraphs.back().empty()) {
    paragraphs.pop_back();
  }
  return paragraphs;
}

QString textOf(const velmora::RichTextParagraph& paragraph) {
  QString text;
  for (const auto& run : paragraph) {
    text += run.text;
  }
  return text;
}

// The nodes repeat every 3 hits and the right contexts every 7, so the lines repeat after 21: hit
// 0 has first_MD and week_NNT0_FW, hit 1 has day_NNT1 and week_NNT1_FW. The string behind c_str()
// is a temporary that lives until the push_back statement ends, long enough for hit() to read it.
velmora::TArrResultStr generatedHits(int count) {
  velmora::TArrResultStr hits;
  hits.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    hits.push_back(hit("on_II the_AT", i % 3 == 0 ? "first_MD" : "day_NNT1",
                       ("of_IO week_NNT" + std::to_string(i % 7) + "_FW").c_str(), "c.txt"));
  }
  return hits;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, so a new test needs a declaration
// here as well as a body below.
class ResultPaneTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function. The active code page is global and a failed
  // QCOMPARE returns from the test at once, so a reset at the end of the GBK test itself could be
  // skipped and leak into the next one.
  void cleanup() { velmora::setActiveCodePage(velmora::CodePage::Utf8); }
  void linesAreTheEnginesDocumentsLineByLine();
  void plainTextEndsLinesAtEveryLineEnd();
  void savesAreTheCommandLinesBytes();
  void marksAreSpansShownAndSaved();
  void nonAsciiAndGbkTextStayWhole();
  void emptyPaneSavesAnEmptyDocument();
  void caretSelectionAndCopy();
  void largePaneReplacedWithoutTouchingItsLines();
  void malformedRtfNeverCrashes();
  void readerSkipsWhatIsNotText();
};

void ResultPaneTest::linesAreTheEnginesDocumentsLineByLine() {
  for (const bool color : {false, true}) {
    ResultPane pane;
    pane.setLines(displayed(sevenHits(), color));
    QCOMPARE(pane.lineCount(), 8);  // the empty first line and one line per hit
    QCOMPARE(pane.lineText(0), QString());
    const std::string document = render(sevenHits(), color);
    if (!color) {
      const auto expected = velmora::splitLines(document);
      QCOMPARE(static_cast<int>(expected.size()), pane.lineCount());
      for (int i = 0; i < pane.lineCount(); ++i) {
        // Compared as bytes, so a difference that decoding to QString would hide still fails.
        QCOMPARE(pane.lineBytes(i), std::string(expected[static_cast<std::size_t>(i)]));
      }
      continue;
    }
    // The coloured lines are what our reader reads of the coloured document
    // (one space shorter after each "\b0"), character by character in the
    // same colours and weights.
    const auto paragraphs = paragraphsOf(document);
    // A failed QCOMPARE leaves the function, so this check also keeps the indexing in the loop
    // below within paragraphs.
    QCOMPARE(static_cast<int>(paragraphs.size()), pane.lineCount());
    for (int i = 0; i < pane.lineCount(); ++i) {
      QCOMPARE(pane.lineText(i), textOf(paragraphs[static_cast<std::size_t>(i)]));
      if (i > 0) {
        QVERIFY(stylesShown(pane.displayLines(), i) ==
                stylesRead(paragraphs[static_cast<std::size_t>(i)]));
      }
    }
    QVERIFY(pane.lineText(1).contains("{x}_FW"));  // braces of a token are text
    QCOMPARE(stylesShown(pane.displayLines(), 6).front().color, QColor(0, 128, 255));
    QCOMPARE(stylesShown(pane.displayLines(), 5).front().color, QColor(255, 1, 186));
  }
}

void ResultPaneTest::plainTextEndsLinesAtEveryLineEnd() {
  // A line end closes a line and does not open another, so "a\r\n" has one line while "a\nb" has
  // two. CR LF counts as one end: "\r\n\r\n" gives two empty lines, not four.
  const struct {
    const char* text;
    int lines;
  } cases[] = {
      {"", 0},       {"a", 1},        {"a\r\n", 1},      {"a\nb", 2},
      {"a\rb\r", 2}, {"\r\n\r\n", 2}, {"a\r\n\r\nb", 3}, {"\n", 1},
  };
  for (const auto& c : cases) {
    ResultPane pane;
    pane.loadText(c.text);
    QVERIFY2(pane.lineCount() == c.lines, c.text);
  }
}

void ResultPaneTest::savesAreTheCommandLinesBytes() {
  QTemporaryDir temp;
  for (const bool color : {false, true}) {
    ResultPane pane;
    pane.setLines(displayed(sevenHits(), color));
    // Plain text: the lines as shown, each followed by CR LF.
    QCOMPARE(pane.toPlainBytes(), color ? velmora::joinCrLf(velmora::toBytes(pane.lines()))
                                        : render(sevenHits(), false));
    if (color) {
      // Holds for a pane without marks; marks add underlines and colours that the renderer knows
      // nothing of.
      QCOMPARE(pane.toRtf(), render(sevenHits(), true));
    } else {
      // The plain lines as rich text, in black, under the same header.
      const auto paragraphs = paragraphsOf(pane.toRtf());
      QCOMPARE(static_cast<int>(paragraphs.size()), pane.lineCount());
      for (int i = 1; i < pane.lineCount(); ++i) {
        QCOMPARE(textOf(paragraphs[static_cast<std::size_t>(i)]), pane.lineText(i));
        for (const Style& style : stylesRead(paragraphs[static_cast<std::size_t>(i)])) {
          // The parentheses around Style{...} are needed: the preprocessor does not treat braces
          // as grouping, and the commas inside would split into further macro arguments.
          QCOMPARE(style, (Style{QColor(0, 0, 0), false, false}));
        }
      }
    }
    const QString plainPath = temp.path() + "/out.rtf";  // the type, not the name, decides
    QVERIFY(pane.savePlainText(plainPath).isOk());
    QCOMPARE(readFileBytes(plainPath), QByteArray::fromStdString(pane.toPlainBytes()));
    const QString rtfPath = temp.path() + "/out.txt";
    QVERIFY(pane.saveRtf(rtfPath).isOk());
    QCOMPARE(readFileBytes(rtfPath), QByteArray::fromStdString(pane.toRtf()));
  }
  // A large pane is written in parts: still the same bytes.
  const auto hits = generatedHits(70000);
  ResultPane large;
  large.setLines(displayed(hits, true, 14));
  // The steps of render() are repeated here because render() leaves the font size at its default,
  // and the pane above was built with 14. Both sides need the same settings or the headers would
  // differ.
  velmora::TArrResultStr records;
  velmora::TColumnWidths widths;
  velmora::ProjectHits("BOTH", "BOTH", "BOTH", hits, records, widths, "[_]");
  velmora::TLineLayout layout;
  velmora::RenderSettings settings;
  settings.displayInColor = true;
  settings.fontSize = 14;
  QVERIFY(large.toRtf() ==
          velmora::RenderConcordance("FILE", widths, records, layout, false, settings));

  // A save that cannot be done leaves the old file.
  ResultPane pane;
  pane.loadText("a\r\n");
  writeFile(temp.path() + "/old.txt", "old");
  // The path uses a regular file as if it were a directory, so the file cannot be created on any
  // run, whatever the user's rights are.
  QVERIFY(!pane.savePlainText(temp.path() + "/old.txt/inside").isOk());
  QCOMPARE(readFileBytes(temp.path() + "/old.txt"), QByteArray("old"));
}

void ResultPaneTest::marksAreSpansShownAndSaved() {
  for (const bool color : {false, true}) {
    ResultPane pane;
    pane.setLines(displayed(sevenHits(), color));
    const std::string line2 = pane.lineBytes(2);
    // Marks are given as line, first byte and length in bytes, so the offsets come from
    // lineBytes() and not from the decoded text.
    const auto cake = static_cast<uint32_t>(line2.find("cake"));
    const auto will = static_cast<uint32_t>(line2.find("will"));
    pane.addMarks(QColor(0, 128, 0), {{2, will, 4}, {2, cake, 4}});
    pane.addMarks(QColor(255, 0, 0), {{2, cake, 2}, {9, 0, 3}});  // no line 9: nothing
    const auto marks = pane.shownMarks();
    // Two spans turn into three shown marks: "cake" is green over 4 bytes, the red one covers its
    // first 2, and "ke" stays green. They come in the order of the line, so "will" is first. The
    // size is checked before the indexing.
    QCOMPARE(marks.size(), std::size_t{3});
    QCOMPARE(marks[0].text, QString("will"));
    QCOMPARE(marks[0].color, QColor(0, 128, 0));
    QCOMPARE(marks[1].text, QString("ca"));  // the later highlight over the earlier
    QCOMPARE(marks[1].color, QColor(255, 0, 0));
    QCOMPARE(marks[2].text, QString("ke"));
    // position counts characters of the line's text, unlike the byte offsets passed to addMarks().
    // The two agree here because the line is ASCII.
    QCOMPARE(marks[2].position, pane.lineText(2).indexOf("cake") + 2);

    // Saved: the same lines, the marks underlined in their colours, not bold.
    const auto paragraphs = paragraphsOf(pane.toRtf());
    QCOMPARE(static_cast<int>(paragraphs.size()), pane.lineCount());
    for (int i = 0; i < pane.lineCount(); ++i) {
      QCOMPARE(textOf(paragraphs[static_cast<std::size_t>(i)]), pane.lineText(i));
    }
    const auto styles = stylesRead(paragraphs[2]);
    const int at = pane.lineText(2).indexOf("cake");
    QCOMPARE(styles[static_cast<std::size_t>(at)], (Style{QColor(255, 0, 0), false, true}));
    QCOMPARE(styles[static_cast<std::size_t>(at + 2)], (Style{QColor(0, 128, 0), false, true}));
    // Four characters after the start of "cake" is the underscore before its tag, the first
    // character past the mark.
    QVERIFY(!styles[static_cast<std::size_t>(at + 4)].underline);
    if (color) {
      // The unmarked lines keep the coloured document's styles.
      QVERIFY(stylesRead(paragraphs[3]) == stylesShown(pane.displayLines(), 3));
    }
    // A new content drops the marks.
    pane.setLines(displayed(sevenHits(), color));
    QVERIFY(pane.shownMarks().empty());
  }
}

void ResultPaneTest::nonAsciiAndGbkTextStayWhole() {
  velmora::TArrResultStr hits = {hit("中文_NN1 ，_PUN", "back\\slash_NN1", "{brace}_FW é_NN1"),
                                 hit("😀_FW", "x_NN1", "y_NN1", "名字.txt")};
  ResultPane pane;
  pane.setLines(displayed(hits, true));
  // Which of the two hits comes first depends on the order of the records, so either line will do.
  QVERIFY(pane.lineText(1).contains(QString::fromUtf8("中文")) ||
          pane.lineText(2).contains(QString::fromUtf8("中文")));
  const std::string rtf = pane.toRtf();
  QVERIFY(rtf.find("\\u-244?") != std::string::npos);  // the full-width comma
  QVERIFY(std::all_of(rtf.begin(), rtf.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  QCOMPARE(rtf, render(hits, true));

  velmora::setActiveCodePage(velmora::CodePage::Gbk);
  // 0x95 0x5C is one character whose second byte is a backslash.
  const std::string line = std::string("a\x95\x5c{b}\xd6\xd0");
  ResultPane gbk;
  gbk.loadText("\r\n" + line + "\r\n");
  QCOMPARE(gbk.lineBytes(1), line);
  // The line has 8 bytes: two pairs and four single bytes, which make 6 characters.
  QCOMPARE(gbk.lineText(1).size(), 6);  // a, one character, {, b, }, one character
  // Bytes 1 and 2 are the pair 0x95 0x5C, so the mark covers exactly one character.
  gbk.addMarks(QColor(255, 0, 0), {{1, 1, 2}});
  QCOMPARE(gbk.shownMarks().front().text.size(), 1);
  const std::string saved = gbk.toRtf();
  // The pair is followed directly by the \cf that ends the mark's colour. Had the writer escaped
  // the second byte as a backslash, one more 0x5C would stand in between and the search would
  // fail.
  QVERIFY(saved.find("\x95\x5c\\cf") != std::string::npos);
  ResultPane again;
  again.loadText(saved);
  QCOMPARE(again.lineBytes(1), line);
}

void ResultPaneTest::emptyPaneSavesAnEmptyDocument() {
  ResultPane pane;
  QCOMPARE(pane.lineCount(), 0);
  QCOMPARE(pane.toPlainBytes(), std::string());
  const std::string rtf = pane.toRtf();
  QVERIFY(velmora::hasRtfHeader(rtf));
  ResultPane again;
  // Text is loaded first so that the count of 0 below shows the old lines were replaced, not that
  // the pane was empty all along.
  again.loadText("some\r\ntext\r\n");
  again.loadText(rtf);
  QCOMPARE(again.lineCount(), 0);
}

void ResultPaneTest::caretSelectionAndCopy() {
  ResultPane pane;
  pane.resize(400, 200);
  pane.show();
  // Key and mouse events and pointOf() need a window that is really laid out, so the test waits
  // for it.
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  pane.loadText("\r\n first line\r\n second line\r\n");
  pane.setFocus();
  // Positions are line and column. Column 1 skips the leading blank, and columns 1 to 6 hold
  // "second".
  pane.setSelection({2, 1}, {2, 7});
  QCOMPARE(pane.caretLine(), 2);
  QCOMPARE(pane.selectedText(), QString("second"));

  // Keys move the caret and extend the selection; Ctrl+C copies it.
  QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(pane.caretLine(), 0);
  QTest::keyClick(&pane, Qt::Key_Down);
  QTest::keyClick(&pane, Qt::Key_Right);
  QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&pane, Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(pane.selectedText(), QString("first line\n second line"));
  QCOMPARE(pane.caretLine(), 1);
  QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QString("first line\n second line"));

  // A click puts the caret where it lands; a double click selects the word.
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.pointOf({2, 3}));
  QCOMPARE(pane.caret(), (ResultPane::Position{2, 3}));
  QVERIFY(!pane.hasSelection());
  // Column 3 lies inside "first", which takes columns 1 to 5; the blanks on both sides stay out of
  // the selection.
  QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, pane.pointOf({1, 3}));
  QCOMPARE(pane.selectedText(), QString("first"));
  QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
  // Selecting all takes in the end of the last line too, hence the closing newline.
  QCOMPARE(pane.selectedText(), QString("\n first line\n second line\n"));
}

void ResultPaneTest::largePaneReplacedWithoutTouchingItsLines() {
  // What a small result costs on an empty pane...
  const auto small = displayed(sevenHits(), true);
  ResultPane empty;
  empty.resize(600, 300);
  empty.show();
  QVERIFY(QTest::qWaitForWindowExposed(&empty));
  // Showing the window may already have made lines, so the counter starts again here and covers
  // the replacement alone.
  empty.resetLinesMade();
  empty.resetFormat(11);
  empty.clear();
  empty.setLines(small);
  // repaint() paints before it returns, so the count read next is complete; update() would merely
  // queue the painting.
  empty.repaint();
  const quint64 onEmpty = empty.linesMade();
  // Without this, a counter stuck at 0 would let the final comparison pass.
  QVERIFY(onEmpty > 0);

  // ...it costs after 100k lines too: none of the old lines is made again.
  ResultPane pane;
  pane.resize(600, 300);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  pane.setLines(displayed(generatedHits(100000), true));
  QCOMPARE(pane.lineCount(), 100001);
  // One mark near the top and one near the end, so that clear() also has marks to drop far from
  // what is in sight.
  pane.addMarks(QColor(255, 0, 0), {{5, 0, 3}, {99999, 0, 3}});
  QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
  pane.repaint();
  QVERIFY(pane.linesMade() < 1000);  // only what was in sight
  pane.resetLinesMade();
  // The four steps from here to repaint() have to stay the same as on the empty pane above, or the
  // two counts no longer measure the same work.
  pane.resetFormat(11);
  pane.clear();
  pane.setLines(small);
  pane.repaint();
  QCOMPARE(pane.linesMade(), onEmpty);
}

void ResultPaneTest::malformedRtfNeverCrashes() {
  // Documents cut off inside a control word or hex pair, groups closed too often or not at all,
  // parameters negative or far out of range, an overlong control word, and a lone high byte before
  // a closing brace.
  const char* cases[] = {
      "{\\rtf",
      "{\\rtf1 \\",
      "{\\rtf1 \\u",
      "{\\rtf1 \\'",
      "{\\rtf1 \\'4",
      "{\\rtf1 \\'zz text}",
      "{\\rtf1 }}}}} after",
      "{\\rtf1 {{{{ unclosed",
      "{\\rtf1 \\bin999999999 x}",
      "{\\rtf1 \\bin-5 x}",
      "{\\rtf1 {\\colortbl;\\red999\\green-1;}\\cf7 x\\cf-3 y}",
      "{\\rtf1 \\fs-5 a\\fs99999999999999 b}",
      "{\\rtf1 \\u-99999999 a\\u99999999 b\\uc99999 c}",
      "{\\rtf1 \\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa123456789012345 x}",
      "{\\rtf1 \\*",
      "{\\rtf1 {\\*\\unknown {nested} stuff} seen}",
      "{\\rtf1 \\uc0\\u20013\\u25991}",
      "{\\rtf1 \x81}",
  };
  for (const char* text : cases) {
    ResultPane pane;
    pane.loadText(text);
    // The check asks for little; the test is that loadText() returns at all on such input.
    QVERIFY(pane.lineCount() >= 0);
  }
  // Deep nesting is read flat, not on the stack.
  std::string deep = "{\\rtf1 " + std::string(200000, '{') + "deep" + std::string(200000, '}');
  ResultPane pane;
  pane.loadText(deep);
  QCOMPARE(pane.lines(), QStringList({"deep"}));

  // Random bytes after the header.
  QRandomGenerator bytes(42);
  for (int round = 0; round < 500; ++round) {
    // No blank follows the header, so the random bytes may run on into the control word or its
    // number.
    std::string text = "{\\rtf1";
    const int count = bytes.bounded(200);
    for (int i = 0; i < count; ++i) {
      text += static_cast<char>(bytes.bounded(256));
    }
    ResultPane random;
    random.loadText(text);
    QVERIFY(random.lineCount() >= 0);
  }

  // Random documents made of RTF's own pieces.
  const char* pieces[] = {"{",    "}",         "\\par ", "\\b ",       "\\b0 ", "\\cf",  "1",
                          "-",    "\\'",       "e9",     "\\u",        "\\uc",  "\\fs",  "\\bin",
                          " ",    "x",         "\\*",    "\\colortbl", ";",     "\\red", "\\",
                          "\x95", "\\fonttbl", "\r\n",   "\\tab"};
  QRandomGenerator random(20261221);
  for (int round = 0; round < 2000; ++round) {
    std::string text = "{\\rtf1 ";
    const int count = random.bounded(60);
    for (int i = 0; i < count; ++i) {
      // The cast selects the int overload of bounded(); a size_t would be ambiguous between the
      // overloads.
      text += pieces[random.bounded(static_cast<int>(std::size(pieces)))];
    }
    // The piece 0x95 takes the following byte with it in GBK and is a stray byte in UTF-8, so the
    // same text can read as two different documents.
    for (const auto cp : {velmora::CodePage::Utf8, velmora::CodePage::Gbk}) {
      const velmora::RichTextDocument document = velmora::readRtf(text, cp);
      const velmora::RichTextDocument again = velmora::readRtf(velmora::writeRtf(document, cp), cp);
      // The written form need not match the random text, whose junk is lost in the first reading.
      // What has to hold is that a document, once read, survives writing and reading unchanged.
      QVERIFY2(again == document, text.c_str());
    }
  }
}

void ResultPaneTest::readerSkipsWhatIsNotText() {
  // Font table, generator, info, stylesheet and picture groups give no text, and an unknown word
  // goes together with its number and the blank that ends it. \par and \line both start a
  // paragraph, \'41 is the letter A by its hex code, and text after the last closing brace is
  // ignored.
  const auto document = velmora::readRtf(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\*\\generator Msftedit;}"
      "{\\info{\\title t}}{\\stylesheet{\\s0 Normal;}}\\pard\\plain\\unknownword12 a\\tab b"
      "{\\pict 0123}\\par\\emdash\\~\\'41\\line c}trailing",
      velmora::CodePage::Utf8);
  QCOMPARE(document.paragraphs.size(), std::size_t{3});
  // Index 0 is the first run, so this also shows that the tab and the skipped picture do not split
  // text of one format.
  QCOMPARE(document.paragraphs[0][0].text, QString("a\tb"));
  QCOMPARE(document.paragraphs[1][0].text, QString::fromUtf8("\u2014\u00a0A"));
  QCOMPARE(document.paragraphs[2][0].text, QString("c"));
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it
// for the test to link.
VELMORA_QTEST_MAIN(ResultPaneTest)
#include "result_view_test.moc"
