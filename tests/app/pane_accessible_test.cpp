// A result pane as a screen reader reads it, through Qt's accessibility
// interface only: the line and character at the caret, the selection, words
// and lines around an offset, boxes and points, and a pane of a million
// lines that makes only the lines around its caret. (The events that tell a
// reader the caret moved reach no handler without a platform's assistive
// bridge, so they are checked on a real display.)
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include "offscreen_main.h"
#include "query_window.h"
#include "result_pane.h"

using velmora::ResultPane;

namespace {

// Four lines; the last has no line end, so the caret has four lines too.
constexpr const char* kFourLines = "first line\nsecond line here\n\nlast one";

// Qt keeps the interface in its own cache, so callers must not delete it. A missing one ends the
// run through qFatal, which is why callers use the result without a null check.
QAccessibleInterface* accessible(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  if (face == nullptr) {
    qFatal("no accessible interface");
  }
  return face;
}

// An object can be accessible without offering text, in which case textInterface() is null; that
// ends the run here as well.
QAccessibleTextInterface* textOf(QObject* object) {
  QAccessibleTextInterface* text = accessible(object)->textInterface();
  if (text == nullptr) {
    qFatal("no accessible text");
  }
  return text;
}

// Keys to the focused widget, as a user's typing arrives.
void press(const QString& keys) {
  // One QKeySequence holds at most four key combinations, separated by commas, so longer input
  // needs several calls. An empty string sends nothing, which the "at the start" row uses.
  QTest::keySequence(QApplication::focusWidget(), QKeySequence(keys));
}

// A shown, focused pane with text.
struct ShownPane {
  // The order matters: a widget becomes QApplication::focusWidget() only in an active window, and
  // press() sends its keys there. So the window is shown and active before the pane takes focus.
  explicit ShownPane(std::string_view text) {
    pane.resize(400, 200);
    pane.show();
    pane.activateWindow();
    if (!QTest::qWaitForWindowActive(&pane)) {
      qFatal("pane not active");
    }
    pane.loadText(text);
    pane.setFocus();
  }
  ResultPane pane;
};

// Lets callers leave out the offsets, though textAtOffset() itself needs both pointers. Pass both
// or neither: end is written whenever start is given.
QString textAt(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType type,
               int* start = nullptr, int* end = nullptr) {
  int from = 0;
  int to = 0;
  const QString out = text->textAtOffset(offset, type, &from, &to);
  if (start != nullptr) {
    *start = from;
    *end = to;
  }
  return out;
}

}  // namespace

class PaneAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  void aPaneIsReadOnlyMultiLineText();
  void caretLineAndCharacter_data();
  void caretLineAndCharacter();
  void selectionIsReadAsSelected_data();
  void selectionIsReadAsSelected();
  void aReaderMovesTheCaretAndSelects();
  void unitsAroundAnOffset_data();
  void unitsAroundAnOffset();
  void boxesAndPointsAgree();
  void aMillionLinesMakeOnlyTheLinesAroundTheCaret();
  void theQueryPaneReadsItsConcordance();
  void aTaggedLineIsReadWithItsCategory();
};

void PaneAccessibleTest::aPaneIsReadOnlyMultiLineText() {
  ShownPane shown(kFourLines);
  shown.pane.setAccessibleName("Query results");
  QAccessibleInterface* face = accessible(&shown.pane);
  QCOMPARE(face->role(), QAccessible::EditableText);
  QCOMPARE(face->text(QAccessible::Name), QString("Query results"));
  QVERIFY(face->state().readOnly);
  QVERIFY(face->state().multiLine);
  QVERIFY(face->state().focused);
  // The line ends count as characters: 11 + 17 + 1 + 8 = 37.
  QCOMPARE(face->textInterface()->characterCount(), 37);
  // An end offset of -1 stands for the end of the text.
  QCOMPARE(face->textInterface()->text(0, -1), QString(kFourLines));

  // The interface fetched before the change is used again, so it has to read the pane as it is now
  // and not a copy of the old text.
  shown.pane.clear();
  QCOMPARE(face->textInterface()->characterCount(), 0);
  QCOMPARE(face->textInterface()->cursorPosition(), 0);
  QCOMPARE(textAt(face->textInterface(), 0, QAccessible::LineBoundary), QString());
}

void PaneAccessibleTest::caretLineAndCharacter_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("character");
  QTest::addColumn<QString>("where");
  QTest::newRow("at the start") << ""
                                << "first line\n"
                                << "f"
                                << "Line 1 of 4.";
  // Three steps right in "second" put the caret before its fourth letter, "o".
  QTest::newRow("in a line") << "Down, Right, Right, Right"
                             << "second line here\n"
                             << "o"
                             << "Line 2 of 4.";
  // At the end of a line the character at the caret is the line end itself, and the caret still
  // belongs to that line and not to the next.
  QTest::newRow("at a line end") << "Down, End"
                                 << "second line here\n"
                                 << "\n"
                                 << "Line 2 of 4.";
  // The line holds nothing but its line end, so the line and the character read the same.
  QTest::newRow("on an empty line") << "Down, Down"
                                    << "\n"
                                    << "\n"
                                    << "Line 3 of 4.";
  // The caret is at offset 37, one past the last character. There is no character to read, but the
  // line is still the last one.
  QTest::newRow("at the end") << "Ctrl+End"
                              << "last one"
                              << ""
                              << "Line 4 of 4.";
  QTest::newRow("back home") << "Ctrl+End, Ctrl+Home"
                             << "first line\n"
                             << "f"
                             << "Line 1 of 4.";
}

void PaneAccessibleTest::caretLineAndCharacter() {
  QFETCH(QString, keys);
  QFETCH(QString, line);
  QFETCH(QString, character);
  QFETCH(QString, where);
  ShownPane shown(kFourLines);
  press(keys);
  QAccessibleTextInterface* text = textOf(&shown.pane);
  const int caret = text->cursorPosition();
  QCOMPARE(textAt(text, caret, QAccessible::LineBoundary), line);
  QCOMPARE(textAt(text, caret, QAccessible::CharBoundary), character);
  // The same character through the plain range call. At the end of the text the range 37 to 38
  // lies past the last character and has to give an empty string.
  QCOMPARE(text->text(caret, caret + 1), character);
  // The description may say more before the position, so only its ending is compared; the value is
  // the position alone.
  QVERIFY(accessible(&shown.pane)->text(QAccessible::Description).endsWith(where));
  QCOMPARE(accessible(&shown.pane)->text(QAccessible::Value), where);
}

void PaneAccessibleTest::selectionIsReadAsSelected_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("selected");
  QTest::newRow("none") << "Down"
                        << "";
  QTest::newRow("a line") << "Shift+End"
                          << "first line";
  // One step right and three selecting steps cover columns 1 to 4 of "first", the letters "irs".
  QTest::newRow("characters") << "Right, Shift+Right, Shift+Right, Shift+Right"
                              << "irs";
  QTest::newRow("across lines") << "Right, Shift+Down, Shift+End"
                                << "irst line\nsecond line here";
  // The caret ends at offset 0, before the anchor at 27. The text must still read forwards, so
  // start has to be the smaller offset.
  QTest::newRow("backwards") << "Down, End, Shift+Up, Shift+Home"
                             << "first line\nsecond line here";
  QTest::newRow("everything") << "Ctrl+A" << kFourLines;
}

void PaneAccessibleTest::selectionIsReadAsSelected() {
  QFETCH(QString, keys);
  QFETCH(QString, selected);
  ShownPane shown(kFourLines);
  press(keys);
  QAccessibleTextInterface* text = textOf(&shown.pane);
  QCOMPARE(text->selectionCount(), selected.isEmpty() ? 0 : 1);
  int start = -1;
  int end = -1;
  // Also asked when nothing is selected: the offsets that come back must then cover no text.
  text->selection(0, &start, &end);
  QCOMPARE(text->text(start, end), selected);
  QCOMPARE(shown.pane.selectedText(), selected);
}

void PaneAccessibleTest::aReaderMovesTheCaretAndSelects() {
  ShownPane shown(kFourLines);
  QAccessibleTextInterface* text = textOf(&shown.pane);
  text->setSelection(0, 18, 27);  // "line here" of the second line
  QCOMPARE(shown.pane.selectedText(), QString("line here"));
  text->removeSelection(0);
  QVERIFY(!shown.pane.hasSelection());
  text->setCursorPosition(30);
  QCOMPARE(shown.pane.caret(), (ResultPane::Position{3, 1}));
  text->addSelection(29, 33);
  QCOMPARE(shown.pane.selectedText(), QString("last"));
}

void PaneAccessibleTest::unitsAroundAnOffset_data() {
  // The boundary type travels through the table as an int, which needs no metatype registration,
  // and is cast back in the test.
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("offset");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("at");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("atStart");
  // Offsets: "first line\n" 0..10, "second line here\n" 11..27, "\n" 28,
  // "last one" 29..36.
  QTest::newRow("line") << int(QAccessible::LineBoundary) << 15 << "first line\n"
                        << "second line here\n"
                        << "\n"
                        << 11;
  QTest::newRow("first line") << int(QAccessible::LineBoundary) << 0 << ""
                              << "first line\n"
                              << "second line here\n"
                              << 0;
  // Offset 37 is past the last character but still counts as part of the last line, with nothing
  // after it.
  QTest::newRow("last line") << int(QAccessible::LineBoundary) << 37 << "\n"
                             << "last one"
                             << "" << 29;
  // Offset 19 is inside "line", which starts at 18. The blanks on either side are units of their
  // own, so before and after are " " and not the neighbouring words.
  QTest::newRow("word") << int(QAccessible::WordBoundary) << 19 << " "
                        << "line"
                        << " " << 18;
  QTest::newRow("character") << int(QAccessible::CharBoundary) << 18 << " "
                             << "l"
                             << "i" << 18;
  QTest::newRow("everything") << int(QAccessible::NoBoundary) << 5 << "" << kFourLines << "" << 0;
}

void PaneAccessibleTest::unitsAroundAnOffset() {
  QFETCH(int, type);
  QFETCH(int, offset);
  QFETCH(QString, before);
  QFETCH(QString, at);
  QFETCH(QString, after);
  QFETCH(int, atStart);
  ShownPane shown(kFourLines);
  QAccessibleTextInterface* text = textOf(&shown.pane);
  const auto boundary = static_cast<QAccessible::TextBoundaryType>(type);
  int start = -1;
  int end = -1;
  QCOMPARE(text->textBeforeOffset(offset, boundary, &start, &end), before);
  QCOMPARE(text->textAtOffset(offset, boundary, &start, &end), at);
  // Checked before the next call, which writes its own range into the same two variables.
  QCOMPARE(start, atStart);
  // The end offset is exclusive, so the difference is the length of the unit.
  QCOMPARE(end - start, at.size());
  QCOMPARE(text->textAfterOffset(offset, boundary, &start, &end), after);
}

void PaneAccessibleTest::boxesAndPointsAgree() {
  ShownPane shown(kFourLines);
  QAccessibleTextInterface* text = textOf(&shown.pane);
  // Offsets from the three lines that have text. The line ends are left out.
  for (const int offset : {0, 4, 11, 20, 29, 35}) {
    const QRect box = text->characterRect(offset);
    QVERIFY2(!box.isEmpty(), qPrintable(QString::number(offset)));
    // Aims a quarter of the width left of the centre: a point in the right half could be taken as
    // the gap after the character, giving offset + 1.
    QCOMPARE(text->offsetAtPoint(box.center() - QPoint(box.width() / 4, 0)), offset);
  }
  QVERIFY(text->characterRect(11).top() > text->characterRect(0).top());
  // A point outside the pane has no character, which is reported as -1 and not as the nearest
  // offset.
  QCOMPARE(text->offsetAtPoint(shown.pane.mapToGlobal(QPoint(-5, -5))), -1);
}

void PaneAccessibleTest::aMillionLinesMakeOnlyTheLinesAroundTheCaret() {
  std::string text;
  for (int i = 0; i < 1000000; ++i) {
    // Every line ends in a line end, so the caret has one more, empty line after them; that is why
    // the count below is 1000001.
    text += "line " + std::to_string(i) + "\n";
  }
  ShownPane shown(text);
  QAccessibleTextInterface* face = textOf(&shown.pane);
  // Resets the count after loading and showing, so it covers only what the keys and the reader's
  // questions cause.
  shown.pane.resetLinesMade();
  // What a reader asks as the user goes to the end and selects upwards.
  press("Ctrl+End, Up, Shift+Up, Shift+Up");
  const int caret = face->cursorPosition();
  QCOMPARE(textAt(face, caret, QAccessible::LineBoundary), QString("line 999997\n"));
  int start = 0;
  int end = 0;
  face->selection(0, &start, &end);
  QCOMPARE(face->text(start, end), QString("line 999997\nline 999998\n"));
  QVERIFY(face->characterCount() > 0);
  QCOMPARE(accessible(&shown.pane)->text(QAccessible::Value), QString("Line 999998 of 1000001."));
  // Select all: the selection is read near the caret, at the end.
  press("Ctrl+A");
  face->selection(0, &start, &end);
  QVERIFY(face->text(start, end).endsWith("line 999999\n"));
  // Fewer than 5000 of the million lines may be made, even with everything selected. Building the
  // whole text for one answer would go far beyond that.
  QVERIFY2(shown.pane.linesMade() < 5000, qPrintable(QString::number(shown.pane.linesMade())));
}

void PaneAccessibleTest::theQueryPaneReadsItsConcordance() {
  velmora::testing::QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  ResultPane* pane = w.pane();
  pane->setFocus();
  press("Down");  // line 0 is empty: the first hit is on line 1
  QAccessibleTextInterface* text = textOf(pane);
  const QString line = textAt(text, text->cursorPosition(), QAccessible::LineBoundary);
  // lineText() gives the line without its line end, while a reader gets the line end too, so it is
  // added for the comparison.
  QCOMPARE(line, pane->lineText(1) + "\n");
  QVERIFY2(line.contains(" cat "), qPrintable(line));
  QCOMPARE(accessible(pane)->text(QAccessible::Name), QString("Query results"));
}

void PaneAccessibleTest::aTaggedLineIsReadWithItsCategory() {
  velmora::testing::QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  ResultPane* pane = w.pane();
  QVERIFY(pane->lineCount() >= 3);
  pane->setFocus();
  press("Down");
  press("2");  // line 1 takes category 2
  const QString shownLine = pane->lineText(1);
  // The category is not part of the text the pane gives for the line; the words below come only
  // through the accessible text.
  QVERIFY(!shownLine.contains("category"));
  QAccessibleTextInterface* text = textOf(pane);
  int start = 0;
  int end = 0;
  // The words stand between the line's own text and its line end, so offsets on later lines shift
  // by their length.
  QCOMPARE(textAt(text, text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
           shownLine + ", category: Category 2\n");

  // The caret never stands in the category's words: End is the pane's line end,
  // and an offset in them puts the caret there too.
  press("End");
  QCOMPARE(text->cursorPosition(), start + shownLine.size());
  // end is exclusive and the line end is at end - 1, so end - 2 is the last character of "Category
  // 2". The caret goes to the column after the line's own text.
  text->setCursorPosition(end - 2);
  QCOMPARE(pane->caret(), (ResultPane::Position{1, static_cast<int>(shownLine.size())}));
  press("Down");
  // Moving down from a line with added words must land on the next line, which has no category and
  // reads as shown.
  QCOMPARE(textAt(text, text->cursorPosition(), QAccessible::LineBoundary),
           pane->lineText(2) + "\n");

  // A cleared line is read as shown again.
  press("Up");
  press("0");
  QCOMPARE(textAt(text, text->cursorPosition(), QAccessible::LineBoundary), shownLine + "\n");
}

VELMORA_QTEST_MAIN(PaneAccessibleTest)
#include "pane_accessible_test.moc"
