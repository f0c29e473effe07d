// The three rendered panes as a reader uses them: the detail panes'
// "Display", search-and-mark with its scopes, summary, colours, "Show
// Selection" and Enter, the caret line's hit in the status line, tag hints
// and their time-outs, and the summary label's whole caption.
#include <QApplication>
#include <QHelpEvent>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "color_box.h"
#include "offscreen_main.h"
#include "query_window.h"
#include "velmora/commands/concordance_run.h"
#include "velmora/highlight.h"
#include "velmora/highlight_colors.h"
#include "velmora/pane_info.h"

using velmora::PaneConcordance;
using velmora::ResultPane;
using velmora::testing::QueryWindow;

namespace {

// The controls of one rendered pane, by their names.
struct PaneNames {
  const char* page;
  const char* pane;
  const char* expression;
  const char* scope;
  const char* color;
  const char* showSelection;
  const char* highlight;
  const char* summary;
  const char* status;
  const char* showPos;
  const char* caseBox;
  const char* left;
  const char* center;
  const char* right;
  const char* sort;
};

const PaneNames kQuery = {
    "tsQuery",           "rdtResult",    "cbxQSearch", "cbxSearchRange", "ccbxQColor",
    "crbxShowSelection", "btnHighlight", "lblInfo",    "edtInfo",        "crbxPOS",
    "crbxCaseSen",       "cbxL",         "cbxC",       "cbxR",           "cbxSortType"};
const PaneNames kCount = {"tsCount",         "rdtDetail",    "cbxQSearchN",
                          "cbxSearchRangeN", "ccbxQColorN",  "crbxShowSelectionN",
                          "btnHighlightN",   "lblInfoN2",    "edtInfoN",
                          "crbxPOSN",        "crbxCaseSenN", "cbxLN2",
                          "cbxCN2",          "cbxRN2",       "cbxSortTypeN2"};
const PaneNames kColligate = {
    "tsColligate",    "rdtDetailCol",    "cbxQSearchCol", "cbxSearchRangeCol", "ccbxQColorCol",
    "crbxShowSelCol", "btnHighlightCol", "lblInfoCol",    "edtInfoCol",        "crbxPosCol",
    "crbxColCase",    "cbxLCol",         "cbxCCol",       "cbxRCol",           "cbxSortTypeCol"};

const PaneNames& namesOf(const QString& which) {
  return which == "query" ? kQuery : which == "count" ? kCount : kColligate;
}

// Four hits of cat_NN1, the contexts in words: the, The, big, cats...
std::vector<std::pair<QString, std::string>> highlightCorpus() {
  return {
      {"alpha.txt",
       "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
       "The_AT dog_NN1 saw_VVD the_AT cat_NN1 ._.\r\n"
       "<title_NN1 cat_NN1>\r\n"
       "she_PPHS1 makes_VVZ the_AT cat_NN1 happy_JJ ._.\r\n"},
      {"beta.txt", "the_AT big_JJ cat_NN1 ran_VVD\r\n"},
  };
}

// One pane of the window, filled with the four hits of cat_NN1 shown in
// words: the Query pane by a query, a detail pane by its "Display".
class PaneDriver {
 public:
  PaneDriver(QueryWindow& w, const QString& which, bool inColor = false)
      : m_w(w), m_names(namesOf(which)), m_which(which) {
    m_w.openCorpus(highlightCorpus());
    m_w.check("crbxShowColor")->setChecked(inColor);
    QTabWidget* tabs = m_w.window().pages();
    QWidget* page = m_w.widget(m_names.page);
    tabs->setTabVisible(tabs->indexOf(page), true);
    if (which == "query") {
      for (const char* mode : {m_names.left, m_names.center, m_names.right}) {
        m_w.combo(mode)->setCurrentText("WORD");
      }
      m_w.query("cat_NN1");
    } else {
      // As a drill-down would have left it: hits in hand, the panel enabled.
      m_w.query("cat_NN1");
      concordance().sourceHits = m_w.page()->concordance().sourceHits;
      m_w.widget(which == "count" ? "plResult2" : "plColDetails")->setEnabled(true);
      tabs->setCurrentWidget(page);
      QTest::mouseClick(m_w.button(which == "count" ? "btnDisplay" : "btnDisplayCol"),
                        Qt::LeftButton);
    }
    tabs->setCurrentWidget(page);
    QApplication::processEvents();
  }

  PaneConcordance& concordance() {
    if (m_which == "query") {
      return const_cast<PaneConcordance&>(m_w.page()->concordance());
    }
    if (m_which == "count") {
      return m_w.window().countPage()->CountDetails;
    }
    return m_w.window().colligatePage()->ColligateDetails;
  }

  ResultPane* pane() const { return m_w.find<ResultPane>(m_names.pane); }
  const PaneNames& names() const { return m_names; }

  void highlight(const QString& expression, const QString& scope = "ALL") {
    m_w.combo(m_names.scope)->setCurrentText(scope);
    m_w.combo(m_names.expression)->setEditText(expression);
    QTest::mouseClick(m_w.button(m_names.highlight), Qt::LeftButton);
  }
  QString summary() const { return m_w.label(m_names.summary)->text(); }
  QString status() const { return m_w.edit(m_names.status)->text(); }
  velmora::ColorBox* colorBox() const { return m_w.find<velmora::ColorBox>(m_names.color); }

  // The marked characters of the pane: each run of underlined text with its
  // line, its first character and its colour.
  struct Mark {
    int line;
    int position;
    QString text;
    QColor color;
  };
  std::vector<Mark> marks() const {
    std::vector<Mark> out;
    for (const auto& mark : pane()->shownMarks()) {
      out.push_back({mark.line, mark.position, mark.text, mark.color});
    }
    return out;
  }

  // Puts the caret at the middle of the first occurrence of text on a line
  // and clicks there (select: double click, which selects the word).
  void clickOn(int line, const QString& text, bool doubleClick = false) {
    const int at = pane()->lineText(line).indexOf(text);
    QVERIFY2(at >= 0, qPrintable(text + " not on line " + QString::number(line)));
    const QPoint point = pane()->pointOf({line, at + static_cast<int>(text.size()) / 2});
    if (doubleClick) {
      // The test's double click ends with the second press; a hand lifts
      // the button after it.
      QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, point);
      QTest::mouseRelease(pane()->viewport(), Qt::LeftButton, {}, point);
    } else {
      QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, point);
    }
  }

  void select(int line, const QString& text) {
    const int at = pane()->lineText(line).indexOf(text);
    QVERIFY(at >= 0);
    pane()->setSelection({line, at}, {line, at + static_cast<int>(text.size())});
  }

  // The first pane line that holds text.
  int lineWith(const QString& text) const {
    for (int line = 0; line < pane()->lineCount(); ++line) {
      if (pane()->lineText(line).contains(text)) {
        return line;
      }
    }
    return -1;
  }

 private:
  QueryWindow& m_w;
  const PaneNames& m_names;
  QString m_which;
};

void addPaneRows() {
  QTest::addColumn<QString>("which");
  QTest::newRow("Query pane") << "query";
  QTest::newRow("Count details") << "count";
  QTest::newRow("Colligate details") << "colligate";
}

QColor colorAt(int index) {
  const auto& entry = velmora::kHighlightColors[static_cast<std::size_t>(index)];
  return QColor(entry.red, entry.green, entry.blue);
}

}  // namespace

class ResultPaneTest : public QObject {
  Q_OBJECT

 private slots:
  void displayRendersThePanesOwnHits_data() { addPaneRows(); }
  void displayRendersThePanesOwnHits();
  void highlightMarksTheScopeAndSummarizes_data() { addPaneRows(); }
  void highlightMarksTheScopeAndSummarizes();
  void highlightScopesInAColouredPane_data() { addPaneRows(); }
  void highlightScopesInAColouredPane();
  void blankAndInvalidExpressions_data() { addPaneRows(); }
  void blankAndInvalidExpressions();
  void coloursGoRoundAndTheCustomOneComesAfterTheLast();
  void showSelectionAndEnter_data() { addPaneRows(); }
  void showSelectionAndEnter();
  void highlightLeavesThePagesUsable();
  void caretLineInTheStatusLine_data() { addPaneRows(); }
  void caretLineInTheStatusLine();
  void showPosEmptiesOnlyTheQueryStatusLine();
  void tagHints_data() { addPaneRows(); }
  void tagHints();
  void hintTimeOuts();
  void summaryLabelShowsItsWholeCaption();
};

void ResultPaneTest::displayRendersThePanesOwnHits() {
  QFETCH(QString, which);
  if (which == "query") {
    return;  // the Query pane renders through its command
  }
  QueryWindow w;
  PaneDriver d(w, which);
  QCOMPARE(d.pane()->lineCount(), 5);
  // Other modes and sort: the same hits anew, as the engine renders them.
  w.combo(d.names().left)->setCurrentText("POS");
  w.combo(d.names().sort)->setCurrentText("LEFT-R");
  QTest::mouseClick(w.button(which == "count" ? "btnDisplay" : "btnDisplayCol"), Qt::LeftButton);
  velmora::ConcordanceView view;
  velmora::renderHits(d.concordance().sourceHits, "[_]",
                      {.modes = {"POS", "WORD", "WORD"}, .sortName = "LEFT-R"}, view);
  QCOMPARE(d.pane()->toPlainBytes(), view.paneText);
  QCOMPARE(d.concordance().rows().size(), std::size_t{4});
  QCOMPARE(d.concordance().layout, view.layout);

  // No hits: "Display" leaves the pane as it is.
  d.concordance().sourceHits.clear();
  QTest::mouseClick(w.button(which == "count" ? "btnDisplay" : "btnDisplayCol"), Qt::LeftButton);
  QCOMPARE(d.pane()->toPlainBytes(), view.paneText);
}

void ResultPaneTest::highlightMarksTheScopeAndSummarizes() {
  QFETCH(QString, which);
  QueryWindow w;
  PaneDriver d(w, which);
  QCOMPARE(d.pane()->lineCount(), 5);  // the empty first line and four hits

  // "the" in every column: the and The, merged in one entry.
  d.highlight("the");
  std::vector<PaneDriver::Mark> marks = d.marks();
  QCOMPARE(marks.size(), std::size_t{6});
  for (const auto& mark : marks) {
    QCOMPARE(mark.text.toLower(), QString("the"));
    QCOMPARE(mark.color, QColor(Qt::red));
  }
  QVERIFY2(d.summary().startsWith("Hit(s): 4   \r\nMark hit(s): 6   \r\n     "),
           qPrintable(d.summary()));
  QVERIFY2(d.summary().endsWith("he(6)"), qPrintable(d.summary()));
  QCOMPARE(d.colorBox()->currentIndex(), velmora::kStartColorIndex + 1);  // lime next

  // The node column only: the centre of every line, in the next colour.
  d.highlight("cat", "CENTER");
  int inCenter = 0;
  for (const auto& mark : d.marks()) {
    if (mark.color == QColor(0, 255, 0)) {
      QCOMPARE(mark.text, QString("cat"));
      ++inCenter;
    }
  }
  QCOMPARE(inCenter, 4);
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 4   \r\n     cat(4)"));

  // A word of the contexts only: nothing in the centre, the "(0)" form.
  d.highlight("mat", "CENTER");
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): mat(0)"));
  d.highlight("mat", "RIGHT");
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 1   \r\n     mat(1)"));
  d.highlight("big", "RIGHT");
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): big(0)"));
  d.highlight("big", "LEFT");
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 1   \r\n     big(1)"));
  // Line numbers are never marked.
  d.highlight("1");
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 1(0)"));
  d.highlight("beta", "FILE");
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 1   \r\n     beta(1)"));

  // The page's "Case" makes the marks case-sensitive.
  w.check(d.names().caseBox)->setChecked(true);
  d.highlight("The");
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 1   \r\n     The(1)"));
}

void ResultPaneTest::highlightScopesInAColouredPane() {
  QFETCH(QString, which);
  QueryWindow w;
  PaneDriver d(w, which, true);
  QVERIFY(d.concordance().inColor);
  QCOMPARE(d.pane()->lineCount(), 5);
  struct Case {
    const char* expression;
    const char* scope;
    int marks;
  };
  for (const Case& c :
       {Case{"cat", "CENTER", 4}, Case{"the", "LEFT", 5}, Case{"sat", "RIGHT", 1},
        Case{"alpha", "FILE", 3}, Case{"beta", "FILE", 1}, Case{"big", "RIGHT", 0}}) {
    d.highlight(c.expression, c.scope);
    const QString expected = c.marks == 0
                                 ? QString("Hit(s): 4   \r\nMark hit(s): %1(0)").arg(c.expression)
                                 : QString("Hit(s): 4   \r\nMark hit(s): %1   \r\n     %2(%1)")
                                       .arg(c.marks)
                                       .arg(c.expression);
    QCOMPARE(d.summary(), expected);
  }
  // Exactly the matched characters carry the mark.
  for (const auto& mark : d.marks()) {
    QVERIFY2(QStringList({"cat", "the", "sat", "alpha", "beta"}).contains(mark.text.toLower()),
             qPrintable(mark.text));
  }
}

void ResultPaneTest::blankAndInvalidExpressions() {
  QFETCH(QString, which);
  QueryWindow w;
  PaneDriver d(w, which);
  d.highlight("   ");
  QCOMPARE(w.prompts().messages(), QStringList{"The input box cannot be blank!"});
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): (0)"));
  QCOMPARE(d.colorBox()->currentIndex(), velmora::kStartColorIndex + 1);

  w.prompts().forget();
  d.highlight("(a");
  QCOMPARE(w.prompts().messages(), QStringList{"An error occured! Expression=(a"});
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): (a(0)"));
  QCOMPARE(d.colorBox()->currentIndex(), velmora::kStartColorIndex + 2);
  QVERIFY(d.marks().empty());

  // Enter in a blank box does nothing at all.
  w.prompts().forget();
  QComboBox* box = w.combo(d.names().expression);
  box->setEditText("  ");
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QVERIFY(w.prompts().messages().isEmpty());
  QCOMPARE(d.colorBox()->currentIndex(), velmora::kStartColorIndex + 2);
  // Enter with an expression marks as the button does.
  box->setEditText("sat");
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 1   \r\n     sat(1)"));
  QCOMPARE(d.colorBox()->currentIndex(), velmora::kStartColorIndex + 3);
}

void ResultPaneTest::coloursGoRoundAndTheCustomOneComesAfterTheLast() {
  QueryWindow w;
  PaneDriver d(w, "query");
  const int n = static_cast<int>(velmora::kHighlightColors.size());
  d.colorBox()->setCustomColor(QColor(1, 2, 3));
  for (int k = 0; k < n; ++k) {
    const int index = (velmora::kStartColorIndex + k) % n;
    QCOMPARE(d.colorBox()->currentIndex(), index);
    d.highlight("sat", "RIGHT");
    const QColor expected = index == velmora::kCustomColorIndex ? QColor(1, 2, 3) : colorAt(index);
    QCOMPARE(d.marks().front().color, expected);
  }
  QCOMPARE(d.colorBox()->currentIndex(), velmora::kStartColorIndex);  // red again
}

void ResultPaneTest::showSelectionAndEnter() {
  QFETCH(QString, which);
  QueryWindow w;
  PaneDriver d(w, which);
  QComboBox* box = w.combo(d.names().expression);
  const int line = d.lineWith("sat");
  d.select(line, "sat");
  QCOMPARE(box->currentText(), QString("sat"));
  QTest::keyClick(d.pane(), Qt::Key_Return);
  QCOMPARE(d.summary(), QString("Hit(s): 4   \r\nMark hit(s): 1   \r\n     sat(1)"));
  QCOMPARE(d.marks().size(), std::size_t{1});
  QVERIFY(w.check(d.names().showSelection)->isChecked());  // restored after marking

  // Unchecked: a selection leaves the box alone and Enter does nothing.
  w.check(d.names().showSelection)->setChecked(false);
  d.select(d.lineWith("ran"), "ran");
  QCOMPARE(box->currentText(), QString("sat"));
  QTest::keyClick(d.pane(), Qt::Key_Return);
  QCOMPARE(d.marks().size(), std::size_t{1});
  QCOMPARE(d.colorBox()->currentIndex(), velmora::kStartColorIndex + 1);
}

void ResultPaneTest::highlightLeavesThePagesUsable() {
  QueryWindow w;
  {
    PaneDriver d(w, "query");
    d.highlight("the");
    for (const char* name : {"plQSearch", "plDisplay", "plQuery"}) {
      QVERIFY2(w.widget(name)->isEnabled(), name);
    }
    QVERIFY(!w.widget("plGauge")->isVisible());
    QVERIFY(!w.window().timer1()->isActive());
    d.highlight("(");  // and after an error
    QVERIFY(w.widget("plQuery")->isEnabled());
  }
  PaneDriver count(w, "count");
  count.highlight("(");
  QVERIFY(w.window().isEnabled());
  QVERIFY(w.label("lblInfoN2")->isEnabled());
}

void ResultPaneTest::caretLineInTheStatusLine() {
  QFETCH(QString, which);
  QueryWindow w;
  PaneDriver d(w, which);
  const PaneConcordance& shown = d.concordance();
  QVERIFY(w.check(d.names().showPos)->isChecked());

  // The third concordance line, in tags although the pane shows words.
  d.clickOn(3, std::string(shown.rows()[2].Center).c_str());
  const std::string expected =
      velmora::DescribeHitLine(shown.sourceHits, shown.rows(), 2, "POS", "[_]");
  QCOMPARE(d.status(), QString::fromStdString(expected));
  QVERIFY2(d.status().startsWith("3.\t") && d.status().contains("     NN1    ") &&
               d.status().endsWith("\t"),
           qPrintable(d.status()));

  // In words with "Show POS" unchecked, at the next key release.
  w.check(d.names().showPos)->setChecked(false);
  QTest::keyClick(d.pane(), Qt::Key_Down);
  QCOMPARE(d.pane()->caretLine(), 4);
  QVERIFY2(d.status().startsWith("4.\t") && d.status().contains("     cat    "),
           qPrintable(d.status()));

  // The empty first line and the empty line after the last: nothing.
  QTest::keyClick(d.pane(), Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(d.status(), QString());
  QTest::keyClick(d.pane(), Qt::Key_Down);
  QVERIFY(!d.status().isEmpty());
  QTest::keyClick(d.pane(), Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(d.pane()->caretLine(), 5);
  QCOMPARE(d.status(), QString());

  // A later search on a shared engine leaves the pane describing its own hits.
  w.window().state().SearchEngine->Clear();
  w.window().state().NodeEngine->Clear();
  QTest::keyClick(d.pane(), Qt::Key_Up);
  QVERIFY2(d.status().startsWith("4.\t"), qPrintable(d.status()));
}

void ResultPaneTest::showPosEmptiesOnlyTheQueryStatusLine() {
  QueryWindow w;
  PaneDriver query(w, "query");
  query.clickOn(1, "cat");
  QVERIFY(!query.status().isEmpty());
  w.check("crbxPOS")->click();
  QCOMPARE(query.status(), QString());

  PaneDriver count(w, "count");
  count.clickOn(1, "cat");
  const QString before = count.status();
  QVERIFY(!before.isEmpty());
  w.check("crbxPOSN")->click();
  QCOMPARE(count.status(), before);  // changes at the next click only
  count.clickOn(1, "cat");
  QVERIFY(count.status() != before);
}

void ResultPaneTest::tagHints() {
  QFETCH(QString, which);
  QueryWindow w("NN1\tsingular common noun@(cat, table)\r\nVVD\t  \r\n");
  PaneDriver d(w, which);
  // Tags in the left column, so that a tag stands in the pane on its own.
  w.combo(d.names().left)->setCurrentText("POS");
  if (which == "query") {
    w.clickQuery();
  } else {
    QTest::mouseClick(w.button(which == "count" ? "btnDisplay" : "btnDisplayCol"), Qt::LeftButton);
  }
  ResultPane* pane = d.pane();
  const int line = d.lineWith(" NN1 ");
  QVERIFY(line > 0);

  d.clickOn(line, "NN1", true);
  QCOMPARE(pane->selectedText(), QString("NN1"));
  QCOMPARE(pane->hintText(), QString("NN1 :@singular common noun@(cat, table)"));
  QVERIFY(pane->hintShown());
  // Any selection change takes the hint away.
  d.clickOn(line, "cat");
  QCOMPARE(pane->hintText(), QString());
  QVERIFY(!pane->hintShown());

  // A tag without a description, and a word in lower case: no hint.
  const int vvd = d.lineWith(" VVD ");
  d.clickOn(vvd, "VVD", true);
  QCOMPARE(pane->hintText(), QString("VVD :@"));
  QVERIFY(!pane->hintShown());
  d.clickOn(line, "cat", true);
  QCOMPARE(pane->hintText(), QString());
  QVERIFY(!pane->hintShown());

  // "Enable Tag Hint" off: none at all.
  w.check("crbxShowTagHint")->click();
  d.clickOn(line, "NN1", true);
  QCOMPARE(pane->selectedText(), QString("NN1"));
  QVERIFY(!pane->hintShown());
}

void ResultPaneTest::hintTimeOuts() {
  QueryWindow w;
  struct Case {
    QString hint;
    int timeout;
  };
  QPushButton* button = w.button("btnHighlight");
  for (const Case& c : {Case{"Search in results", 800}, Case{"Create Cluster List(s)", 5000},
                        Case{"NN1 :@noun", 5000}}) {
    button->setToolTip(c.hint);
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &event);
    QCOMPARE(button->toolTipDuration(), c.timeout);
  }
}

void ResultPaneTest::summaryLabelShowsItsWholeCaption() {
  QueryWindow w;
  PaneDriver d(w, "query");
  d.highlight("the");
  w.prompts().forget();
  QTest::mouseClick(w.label("lblInfo"), Qt::LeftButton);
  QCOMPARE(w.prompts().textsOf("information"), QStringList{d.summary()});
}

VELMORA_QTEST_MAIN(ResultPaneTest)
#include "result_pane_test.moc"
