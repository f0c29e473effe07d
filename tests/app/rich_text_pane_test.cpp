// The result pane: loading rendered concordances, its lines and count, marks,
// saving, and our RTF reader and writer, round trip and malformed input.
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "offscreen_main.h"
#include "rich_text_pane.h"
#include "rtf_codec.h"
#include "velmora/code_page.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "velmora/text.h"
#include "window_fixture.h"

using velmora::RichTextPane;
using velmora::testing::readFileBytes;
using velmora::testing::writeFile;

namespace {

// Takes plain C strings so that the tests can write a hit in one line; the file name matters just
// to tests that override its default.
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
  // Turns the raw hits into records and measures the column widths; the renderer is then given the
  // same two objects.
  velmora::ProjectHits("BOTH", "BOTH", "BOTH", hits, records, widths, "[_]");
  velmora::TLineLayout layout;
  velmora::RenderSettings settings;
  // The one setting that varies: true makes the renderer return an RTF document, false plain lines
  // ended by CR LF. The font size stays at its default, which a test below relies on.
  settings.displayInColor = color;
  return velmora::RenderConcordance("FILE", widths, records, layout, false, settings);
}

// All the nodes begin with "ma" and have a tag starting with VV, which the colour test uses to
// find the node on a line without knowing which hit is there.
velmora::TArrResultStr sevenHits() {
  velmora::TArrResultStr hits;
  const char* nodes[] = {"make_VV0",   "makes_VVZ", "made_VVD", "make_VV0",
                         "making_VVG", "make_VV0",  "made_VVN"};
  for (int i = 0; i < 7; ++i) {
    hits.push_back(hit("we_PPIS2 will_VM", nodes[i], "a_AT1 cake_NN1 {x}_FW", "b.txt"));
  }
  return hits;
}

// The format of the character at a column of a line.
QTextCharFormat formatAt(const RichTextPane& pane, int line, int column) {
  QTextCursor cursor(pane.document()->findBlockByNumber(line));
  // charFormat() describes the character before the cursor, hence the + 1: for column 4 the cursor
  // goes behind the fifth character of the block.
  cursor.setPosition(cursor.position() + column + 1);
  return cursor.charFormat();
}

// The coloured rendering pads its columns differently once read back, so texts of the two
// renderings are compared without blanks and tabs.
QString withoutBlanks(QString text) {
  text.remove(' ');
  text.remove('\t');
  return text;
}

}  // namespace

class RichTextPaneTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test, also after one that failed and returned early, so the GBK page set by
  // one test does not reach the next.
  void cleanup() { velmora::setActiveCodePage(velmora::CodePage::Utf8); }
  void plainRenderingGivesItsLinesAndCount();
  void plainTextEndsLinesAtEveryLineEnd();
  void colouredRenderingKeepsColoursAndStyles();
  void roundTripKeepsTextColoursAndStyles();
  void roundTripEscapesAndKeepsNonAsciiText();
  void gbkKeepsDoubleByteCharactersWhole();
  void emptyPaneSavesAnEmptyDocument();
  void markColoursAndUnderlinesAByteRange();
  void caretLineAndSelection();
  void savesPlainTextAndRtf();
  void malformedRtfNeverCrashes();
  void readerSkipsWhatIsNotText();
};

void RichTextPaneTest::plainRenderingGivesItsLinesAndCount() {
  RichTextPane pane;
  const std::string text = render(sevenHits(), false);
  pane.loadText(text);
  QCOMPARE(pane.lineCount(), 8);  // the empty first line and one line per hit
  QCOMPARE(pane.lines().first(), QString());
  const auto expected = velmora::splitLines(text);
  for (int i = 0; i < pane.lineCount(); ++i) {
    QCOMPARE(pane.lineBytes(i), std::string(expected[static_cast<std::size_t>(i)]));
  }
  // Loading and writing plain text is the identity here, down to the CR LF after the last line.
  QCOMPARE(pane.toPlainBytes(), text);
}

void RichTextPaneTest::plainTextEndsLinesAtEveryLineEnd() {
  // Each row is a text and its expected count. CR, LF and CR LF each end one line, a text without
  // a final line end still counts its last line, and the empty text has none.
  const struct {
    const char* text;
    int lines;
  } cases[] = {
      {"", 0},       {"a", 1},        {"a\r\n", 1},      {"a\nb", 2},
      {"a\rb\r", 2}, {"\r\n\r\n", 2}, {"a\r\n\r\nb", 3}, {"\n", 1},
  };
  for (const auto& c : cases) {
    RichTextPane pane;
    pane.loadText(c.text);
    QVERIFY2(pane.lineCount() == c.lines, c.text);
  }
}

void RichTextPaneTest::colouredRenderingKeepsColoursAndStyles() {
  RichTextPane plain;
  plain.loadText(render(sevenHits(), false));
  RichTextPane pane;
  const std::string rtf = render(sevenHits(), true);
  QVERIFY(velmora::hasRtfHeader(rtf));
  pane.loadText(rtf);
  // The document's first paragraph is empty and its closing one is not a line.
  QCOMPARE(pane.document()->blockCount(), 9);
  QCOMPARE(pane.lineCount(), 8);  // as in the plain rendering
  QCOMPARE(pane.lines()[0], QString());
  for (int i = 1; i <= 7; ++i) {
    QCOMPARE(withoutBlanks(pane.lines()[i]), withoutBlanks(plain.lines()[i]));
  }
  const QColor pink(255, 1, 186);
  const QColor skyBlue(0, 128, 255);
  const QString line1 = pane.lines()[1];
  // Column 0 is a blank, so the line's first visible character is looked up at column 1.
  QTextCharFormat number = formatAt(pane, 1, 1);
  QCOMPARE(number.foreground().color(), pink);
  // fontWeight() returns int and QCOMPARE wants the same type on both sides, so the enum value is
  // converted.
  QCOMPARE(number.fontWeight(), int(QFont::Bold));
  QTextCharFormat left = formatAt(pane, 1, line1.indexOf("will"));
  QCOMPARE(left.foreground().color(), pink);
  QCOMPARE(left.fontWeight(), int(QFont::Normal));
  QTextCharFormat node = formatAt(pane, 1, line1.indexOf(QRegularExpression("ma[a-z]+_VV")));
  QCOMPARE(node.foreground().color(), QColor(0, 0, 0));
  QCOMPARE(node.fontWeight(), int(QFont::Bold));
  // render() sets no font size, so this is the default carried through the document; RTF counts in
  // half points, so 11 points are written as 22.
  QCOMPARE(node.fontPointSize(), 11.0);
  QCOMPARE(formatAt(pane, 6, 1).foreground().color(), skyBlue);  // lines 6 to 10
  QCOMPARE(formatAt(pane, 5, 1).foreground().color(), pink);
  QVERIFY(line1.contains("{x}_FW"));  // braces of a token are text
}

void RichTextPaneTest::roundTripKeepsTextColoursAndStyles() {
  for (const bool color : {true, false}) {
    RichTextPane first;
    first.loadText(render(sevenHits(), color));
    const QTextCursor mark(first.document()->findBlockByNumber(2));
    first.markBytes(2, 5, 4, QColor(0, 128, 0));
    RichTextPane second;
    second.loadText(first.toRtf());
    QCOMPARE(second.lines(), first.lines());
    QCOMPARE(second.lineCount(), first.lineCount());
    // Compares runs with their formats, which equal lines() alone would not prove.
    QVERIFY(second.toDocument() == first.toDocument());
    QCOMPARE(formatAt(second, 2, 5).foreground().color(), QColor(0, 128, 0));
    QVERIFY(formatAt(second, 2, 5).fontUnderline());
    // And once more: the writer's own output reads back to itself.
    QCOMPARE(second.toRtf(), first.toRtf());
  }
}

void RichTextPaneTest::roundTripEscapesAndKeepsNonAsciiText() {
  velmora::TArrResultStr hits = {hit("中文_NN1 ，_PUN", "back\\slash_NN1", "{brace}_FW é_NN1"),
                                 hit("😀_FW", "x_NN1", "y_NN1", "名字.txt")};
  RichTextPane first;
  first.loadText(render(hits, true));
  QVERIFY(first.lines()[1].contains(QString::fromUtf8("中文")));
  QVERIFY(first.lines()[1].contains("back\\slash"));
  const std::string rtf = first.toRtf();
  QVERIFY(rtf.find("\\u-244?") != std::string::npos);  // the full-width comma
  // With UTF-8 as the code page, whatever lies beyond ASCII leaves the writer as an escape, so the
  // saved document does not depend on the reader's code page.
  QVERIFY(std::all_of(rtf.begin(), rtf.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  RichTextPane second;
  second.loadText(rtf);
  QCOMPARE(second.lines(), first.lines());
  QVERIFY(second.toDocument() == first.toDocument());
}

void RichTextPaneTest::gbkKeepsDoubleByteCharactersWhole() {
  // Set before the panes load anything, since the same bytes would be decoded differently under
  // UTF-8.
  velmora::setActiveCodePage(velmora::CodePage::Gbk);
  // 0x95 0x5C is one character whose second byte is a backslash.
  const std::string line = std::string("a\x95\x5c{b}\xd6\xd0");
  RichTextPane first;
  first.loadText("\r\n" + line + "\r\n");
  QCOMPARE(first.lineBytes(1), line);
  QCOMPARE(first.lines()[1].size(), 6);  // a, one character, {, b, }, one character
  const std::string rtf = first.toRtf();
  // The braces get a backslash in front, while the 0x5C inside the pair is left as it is. An
  // escaper working byte by byte would double it and break the character.
  QVERIFY(rtf.find("a\x95\x5c\\{b\\}\xd6\xd0") != std::string::npos);
  RichTextPane second;
  second.loadText(rtf);
  QCOMPARE(second.lineBytes(1), line);
  QVERIFY(second.toDocument() == first.toDocument());
}

void RichTextPaneTest::emptyPaneSavesAnEmptyDocument() {
  RichTextPane pane;
  QCOMPARE(pane.lineCount(), 0);
  QCOMPARE(pane.toPlainBytes(), std::string());
  const std::string rtf = pane.toRtf();
  QVERIFY(velmora::hasRtfHeader(rtf));
  // The search includes the CR so that \pard, which merely starts with the same letters, does not
  // count as a paragraph mark.
  QVERIFY(rtf.find("\\par\r") == std::string::npos);
  RichTextPane again;
  again.loadText("some\r\ntext\r\n");
  // The pane holds two lines by now, so a count of 0 shows that loading the empty document
  // replaces the content.
  again.loadText(rtf);
  QCOMPARE(again.lineCount(), 0);
}

void RichTextPaneTest::markColoursAndUnderlinesAByteRange() {
  RichTextPane pane;
  pane.loadText("\r\n ab，cd x\r\n");
  // " ab，cd x": "，" takes bytes 3 to 5, so "cd" is bytes 6 and 7.
  pane.markBytes(1, 6, 2, QColor(255, 0, 0));
  // The comma takes three bytes but one column, so byte 6 is column 4: blank, a, b, comma, c.
  const QTextCharFormat c = formatAt(pane, 1, 4);
  QCOMPARE(c.foreground().color(), QColor(255, 0, 0));
  QVERIFY(c.fontUnderline());
  QCOMPARE(c.fontWeight(), int(QFont::Normal));
  QVERIFY(formatAt(pane, 1, 5).fontUnderline());
  // Columns 3 and 6, the comma and the blank around "cd", show that the mark neither starts early
  // nor runs on.
  QVERIFY(!formatAt(pane, 1, 3).fontUnderline());
  QVERIFY(!formatAt(pane, 1, 6).fontUnderline());
  pane.markBytes(1, 100, 5, QColor(0, 0, 255));  // past the end: nothing
  pane.markBytes(7, 0, 5, QColor(0, 0, 255));    // no such line: nothing
  QCOMPARE(pane.lines()[1], QString::fromUtf8(" ab，cd x"));
}

void RichTextPaneTest::caretLineAndSelection() {
  RichTextPane pane;
  pane.loadText("\r\n first line\r\n second line\r\n");
  QTextCursor cursor(pane.document()->findBlockByNumber(2));
  // Moves the anchor along past the leading blank; the next step keeps it there and selects the
  // six letters of "second".
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 1);
  cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 6);
  pane.setTextCursor(cursor);
  QCOMPARE(pane.caretLine(), 2);
  QCOMPARE(pane.selectedText(), QString("second"));
  pane.moveCursor(QTextCursor::Start);
  QCOMPARE(pane.caretLine(), 0);
}

void RichTextPaneTest::savesPlainTextAndRtf() {
  QTemporaryDir temp;
  RichTextPane pane;
  // A coloured document is loaded, so the plain save has formatting to leave out.
  pane.loadText(render(sevenHits(), true));
  const QString plainPath = temp.path() + "/out.rtf";  // the type, not the name, decides
  QVERIFY(pane.savePlainText(plainPath).isOk());
  const QByteArray plain = readFileBytes(plainPath);
  QCOMPARE(plain, QByteArray::fromStdString(pane.toPlainBytes()));
  // The file starts with the CR LF of the empty first line, followed by the blank that opens the
  // first hit's line.
  QVERIFY(plain.startsWith("\r\n "));
  QCOMPARE(plain.count("\r\n"), 8);
  QVERIFY(!plain.contains("\\par"));

  const QString rtfPath = temp.path() + "/out.txt";
  QVERIFY(pane.saveRtf(rtfPath).isOk());
  RichTextPane reread;
  reread.loadText(readFileBytes(rtfPath).toStdString());
  // Checks the saved file by what it reads back to, colours and styles included, and not by its
  // bytes.
  QVERIFY(reread.toDocument() == pane.toDocument());

  // A save that cannot be done leaves the old file.
  writeFile(temp.path() + "/old.txt", "old");
  QFile::remove(temp.path() + "/sub");
  // old.txt is a file and not a directory, so nothing can be created below it and the save has to
  // report an error.
  const velmora::Status status = pane.savePlainText(temp.path() + "/old.txt/inside");
  QVERIFY(!status.isOk());
  QCOMPARE(readFileBytes(temp.path() + "/old.txt"), QByteArray("old"));
}

void RichTextPaneTest::malformedRtfNeverCrashes() {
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
    RichTextPane pane;
    pane.loadText(text);
    // A count of any size will do; what is tested is that the pane gets through the input.
    QVERIFY(pane.lineCount() >= 0);
  }
  // Deep nesting is read flat, not on the stack.
  std::string deep = "{\\rtf1 " + std::string(200000, '{') + "deep" + std::string(200000, '}');
  RichTextPane pane;
  pane.loadText(deep);
  QCOMPARE(pane.lines(), QStringList({"deep"}));

  // Random bytes after the header.
  QRandomGenerator bytes(42);
  for (int round = 0; round < 500; ++round) {
    std::string text = "{\\rtf1";
    const int count = bytes.bounded(200);
    for (int i = 0; i < count; ++i) {
      // bounded(256) gives 0 to 255, so zero bytes occur too; loadText() gets a std::string, which
      // keeps them and knows its length.
      text += static_cast<char>(bytes.bounded(256));
    }
    RichTextPane random;
    random.loadText(text);
    QVERIFY(random.lineCount() >= 0);
  }

  // Random documents made of RTF's own pieces.
  const char* pieces[] = {"{",    "}",         "\\par ", "\\b ",       "\\b0 ", "\\cf",  "1",
                          "-",    "\\'",       "e9",     "\\u",        "\\uc",  "\\fs",  "\\bin",
                          " ",    "x",         "\\*",    "\\colortbl", ";",     "\\red", "\\",
                          "\x95", "\\fonttbl", "\r\n",   "\\tab"};
  // The seed is fixed, and a failure prints the text itself, so a failing document can be copied
  // into the cases above.
  QRandomGenerator random(20261221);
  for (int round = 0; round < 2000; ++round) {
    std::string text = "{\\rtf1 ";
    const int count = random.bounded(60);
    for (int i = 0; i < count; ++i) {
      text += pieces[random.bounded(static_cast<int>(std::size(pieces)))];
    }
    for (const auto cp : {velmora::CodePage::Utf8, velmora::CodePage::Gbk}) {
      const velmora::RichTextDocument document = velmora::readRtf(text, cp);
      // Reader and writer are given the same code page; bytes written under one and read under the
      // other would not give the same text.
      const velmora::RichTextDocument again = velmora::readRtf(velmora::writeRtf(document, cp), cp);
      QVERIFY2(again == document, text.c_str());
    }
  }
}

void RichTextPaneTest::readerSkipsWhatIsNotText() {
  const auto document = velmora::readRtf(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\*\\generator Msftedit;}"
      "{\\info{\\title t}}{\\stylesheet{\\s0 Normal;}}\\pard\\plain\\unknownword12 a\\tab b"
      "{\\pict 0123}\\par\\emdash\\~\\'41\\line c}trailing",
      velmora::CodePage::Utf8);
  // Checked first, as the lines below index three paragraphs. The three come from the start of the
  // text, the \par and the \line.
  QCOMPARE(document.paragraphs.size(), std::size_t{3});
  // The blank after \tab ends the control word and is not text, so the tab is followed directly by
  // "b".
  QCOMPARE(document.paragraphs[0][0].text, QString("a\tb"));
  QCOMPARE(document.paragraphs[1][0].text, QString::fromUtf8("\u2014\u00a0A"));
  QCOMPARE(document.paragraphs[2][0].text, QString("c"));
}

// Has to stay at the end with the moc include, which needs the full class declaration above it.
VELMORA_QTEST_MAIN(RichTextPaneTest)
#include "rich_text_pane_test.moc"
