// The Query page end to end on small corpora: the command with its status
// texts and history, "Change  Mode", the shortcut forms and the word
// boundary, Save, and an unreadable corpus file.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "offscreen_main.h"
#include "query_window.h"
#include "user_keys.h"
#include "velmora/commands/query_run.h"
#include "velmora/memory_budget.h"

using velmora::testing::pressAsUser;
using velmora::testing::QueryWindow;
using velmora::testing::readFileBytes;
using velmora::testing::writeFile;

namespace {

// The concordance the engine renders for the same search, as the pane's
// plain text must be.
std::string engineRendering(const std::vector<std::string>& paths, std::string_view typed,
                            const velmora::DisplayChoice& choice,
                            const velmora::RenderSettings& settings = {}) {
  // The reference runs on an engine of its own, so it cannot pick up hits or state from the one
  // the window's pages share.
  velmora::TQuery engine;
  velmora::QuerySettings query;
  // Only the modes, the sort, the case flag and the render settings are passed on. The rest stays
  // at the QuerySettings defaults, so the comparison holds only while the page's untouched
  // controls mean the same as those defaults.
  query.modes = choice.modes;
  query.sortType = choice.sortName;
  query.caseSensitive = choice.caseSensitive;
  query.render = settings;
  // The separator is fixed to "[_]", which suits word_TAG text. Raw text runs with an empty
  // separator class, so a raw corpus cannot be compared through this helper.
  return velmora::runQuery(engine, paths, typed, "[_]", query).view.paneText;
}

// Query Time: 0.012 secs.    Output Time: 0 secs.   3 hit(s).
const QRegularExpression kStatusShape(
    "^Query Time: (0|[1-9][0-9]*)(\\.[0-9]*[1-9])? secs\\.    Output Time: "
    "(0|[1-9][0-9]*)(\\.[0-9]*[1-9])? secs\\.   ([0-9]+) hit\\(s\\)\\.$");

}  // namespace

// Drives the Query page through its real controls and checks what the pane, the labels, the status
// line and the other pages show afterwards. Each test builds its own QueryWindow and corpus, so no
// window state passes from one to the next. Where the displayed text matters, it is compared with
// engineRendering, which searches the same files apart from the window. Answers to dialogs are
// queued in prompts() before the click that opens them. A failed check leaves its test at once, so
// later checks may rely on earlier ones.
class QueryPageTest : public QObject {
  Q_OBJECT

 private slots:
  void queryEndToEnd();
  void colouredPaneCountsItsConcordanceLines();
  void historyIsSharedAndKeepsEachExpressionOnce();
  void everyBoxKeepsTheEnginesHistoryRule();
  void enterAndTheQueryButtonFollowTheExpression();
  void dataTypeChecksShowPosAsAClickWould();
  // Qt Test calls this before the slot of the same name to fill its table. It is not run as a test
  // of its own.
  void shortcutFormsAndWordBoundary_data();
  void shortcutFormsAndWordBoundary();
  void literalAndPosExcludeEachOther();
  void changeModeRedisplaysWithoutSearching();
  void changeModeWithNoHitsLeftUnchecksItself();
  void changeModeKeepsTheShortcutFormsOffForRawText();
  void noHitsHidesTheResultControls();
  void saveWritesTheTypeChosen();
  void saveAsksBeforeOverwriting();
  void saveFailureIsReportedAndTheWindowUsable();
  void unreadableFileStopsTheCommand();
  void runawayExpressionIsReported();
  void resultPastTheBudgetIsRefusedWithAMessage();
  void queryKeepsItsOwnHits();
  void waysInDuringAQueryStartNothing();
  void longMarkSummaryNeverWidensTheWindow();
};

void QueryPageTest::queryEndToEnd() {
  QueryWindow w;
  w.openSampleCorpus();
  // The spy must exist before the query, or the start signal would be missed.
  QSignalSpy running(w.page(), &velmora::QueryPage::commandRunning);
  w.query("cat_NN1");

  const velmora::DisplayChoice choice;  // "POS", "WORD", "POS", "RIGHT-L"
  const std::string expected = engineRendering(w.checkedPaths(), "cat_NN1", choice);
  QCOMPARE(w.pane()->toPlainBytes(), expected);
  const int hits = 3;  // the <title> line is skipped
  QCOMPARE(static_cast<int>(w.page()->concordance().rows().size()), hits);
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 3"));
  QVERIFY(w.label("lblInfo")->isVisible());
  const QString status = w.edit("edtInfo")->text();
  // The shape allows no trailing zero in a fraction: "0.012" passes, "0.010" and "0." do not.
  const auto match = kStatusShape.match(status);
  QVERIFY2(match.hasMatch(), qPrintable(status));
  // Each time takes two groups, the whole seconds and the optional fraction, so the hit count is
  // the fifth.
  QCOMPARE(match.captured(5), QString("3"));

  // Usable again, with the controls a result brings.
  QVERIFY(w.button("btnQuery")->isEnabled());
  QVERIFY(w.button("btnSave")->isEnabled());
  QVERIFY(w.combo("cbxInputStr")->isEnabled());
  QVERIFY(w.widget("plDisplay")->isEnabled());
  QVERIFY(w.widget("tsSettings")->isEnabled());
  QVERIFY(w.widget("tsCount")->isEnabled());
  QVERIFY(!w.widget("plGauge")->isVisible());
  QVERIFY(!w.window().timer1()->isActive());
  QVERIFY(w.check("crbxReSort")->isVisible());
  QVERIFY(w.widget("plQSearch")->isVisible());
  // The Count and Colligate pages waited for the shared engine.
  QCOMPARE(running.count(), 2);
  // The argument tells the phases apart: true when the command starts, false when it is over. A
  // missing second signal would leave the other pages waiting.
  QCOMPARE(running.at(0).at(0).toBool(), true);
  QCOMPARE(running.at(1).at(0).toBool(), false);
}

void QueryPageTest::colouredPaneCountsItsConcordanceLines() {
  QueryWindow w;
  w.openSampleCorpus();
  w.check("crbxShowColor")->setChecked(true);
  w.query("cat_NN1");
  velmora::RenderSettings settings;
  settings.displayInColor = true;
  const std::string rendered = engineRendering(w.checkedPaths(), "cat_NN1", {}, settings);
  // In colour the rendering is RTF, which the pane does not show as it stands. The same RTF is
  // therefore loaded into a second pane and the plain text of the two is compared.
  QVERIFY(rendered.starts_with("{\\rtf1"));
  velmora::ResultPane reference;
  reference.loadText(rendered);
  QCOMPARE(w.pane()->toPlainBytes(), reference.toPlainBytes());
  QVERIFY(w.page()->concordance().inColor);
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 3"));
  // The leading blanks belong to the check: without them "13 hit(s)." would pass as well.
  QVERIFY(w.edit("edtInfo")->text().endsWith("   3 hit(s)."));
}

void QueryPageTest::historyIsSharedAndKeepsEachExpressionOnce() {
  QueryWindow w;
  w.openSampleCorpus();
  // This text is typed but never run. It must not enter the history, and the update of the shared
  // lists must not overwrite it.
  w.combo("cbxInputStrN")->setEditText("typed on the Count page");
  w.query("  cat_NN1 ");
  w.query("make");
  // A repeat neither adds an entry nor moves the old one: "cat_NN1" stays first, in the spelling
  // it was first run with and without the blanks around it.
  w.query("CAT_nn1");  // the same expression in other letter case
  const QStringList history = {"cat_NN1", "make"};
  QCOMPARE(w.items("cbxInputStr"), history);
  QCOMPARE(w.items("cbxInputStrN"), history);
  QCOMPARE(w.items("cbxNode"), history);
  // The box keeps the spelling just typed even though its list holds the other one.
  QCOMPARE(w.combo("cbxInputStr")->currentText(), QString("CAT_nn1"));
  QCOMPARE(w.combo("cbxInputStrN")->currentText(), QString("typed on the Count page"));
}

void QueryPageTest::everyBoxKeepsTheEnginesHistoryRule() {
  QueryWindow w;
  w.openSampleCorpus();
  // Typed on the Query page, then on the Count page: only ASCII letters
  // fold, so "über" is a new expression after "Über", and "CAT_nn1" is not
  // one after "cat_NN1".
  w.typeInto(w.combo("cbxInputStr"), QString::fromUtf8("\xC3\x9C"
                                                       "ber"));
  w.pressEnter();
  w.window().pages()->setCurrentWidget(w.window().countPage());
  QComboBox* countBox = w.combo("cbxInputStrN");
  // The literal is split because a \x escape takes every hex digit that follows, and the "b" and
  // "e" of "ber" are hex digits.
  w.typeInto(countBox, QString::fromUtf8("\xC3\xBC"
                                         "ber"));
  w.pressEnter();
  // Enter leaves the typed text in the box, as the last check shows, so it is cleared before the
  // next expression is typed.
  countBox->clearEditText();
  w.typeInto(countBox, " cat_NN1 ");
  w.pressEnter();
  countBox->clearEditText();
  w.typeInto(countBox, "CAT_nn1");
  w.pressEnter();
  const QStringList history = {QString::fromUtf8("\xC3\x9C"
                                                 "ber"),
                               QString::fromUtf8("\xC3\xBC"
                                                 "ber"),
                               "cat_NN1"};
  // Four expressions were entered on the Count page and one on the Query page, but three entries
  // remain only if the blanks are trimmed and "CAT_nn1" is folded into "cat_NN1".
  QCOMPARE(w.items("cbxInputStrN"), history);
  QCOMPARE(w.items("cbxInputStr"), history);
  QCOMPARE(w.items("cbxNode"), history);
  QCOMPARE(countBox->currentText(), QString("CAT_nn1"));  // what was typed stays
}

void QueryPageTest::dataTypeChecksShowPosAsAClickWould() {
  QueryWindow w;
  w.openCorpus({{"raw.txt", "The cat sat. Two cats ran, one cat slept.\r\n"}});
  QCheckBox* showPos = w.check("crbxPOS");
  // A check box reacts only on its indicator and text, so the click goes near the left edge. The
  // centre of a wide box could miss both.
  QTest::mouseClick(showPos, Qt::LeftButton, {}, QPoint(8, showPos->height() / 2));
  QVERIFY(!showPos->isChecked());
  w.query("cat");
  // The status line must hold something first, or finding it empty later would prove nothing.
  QVERIFY(!w.edit("edtInfo")->text().isEmpty());
  // Raw text checks "Show POS" again, and its click handler empties the
  // status line as the user's click does.
  w.window().pages()->setCurrentWidget(w.window().settingsPage());
  auto* rawButton = w.find<QWidget>("rdoRaw");
  QTest::mouseClick(rawButton, Qt::LeftButton, {}, QPoint(8, rawButton->height() / 2));
  QVERIFY(showPos->isChecked());
  // The box is both checked and locked: the user cannot turn it off while the text is raw.
  QVERIFY(!showPos->isEnabled());
  QCOMPARE(w.edit("edtInfo")->text(), QString());
}

void QueryPageTest::enterAndTheQueryButtonFollowTheExpression() {
  QueryWindow w;
  w.openSampleCorpus();
  QComboBox* box = w.combo("cbxInputStr");
  QVERIFY(!w.button("btnQuery")->isEnabled());
  // Blanks alone do not count as an expression, so the button stays disabled and Enter must
  // neither run a query nor add to the history.
  QTest::keyClicks(box->lineEdit(), "   ");
  QVERIFY(!w.button("btnQuery")->isEnabled());
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QVERIFY(w.edit("edtInfo")->text().isEmpty());  // nothing ran
  QCOMPARE(box->count(), 0);
  // The test does not clear the three blanks, so the expression follows them in the box. The three
  // hits below show that they do not become part of the search.
  QTest::keyClicks(box->lineEdit(), "cat_NN1");
  QVERIFY(w.button("btnQuery")->isEnabled());
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 3"));
}

void QueryPageTest::shortcutFormsAndWordBoundary_data() {
  QTest::addColumn<QString>("expression");
  // An empty form leaves both shortcut boxes unchecked, and the expression is searched as typed.
  QTest::addColumn<QString>("form");  // "", "Literal" or "POS"
  QTest::addColumn<int>("leftSpan");
  QTest::addColumn<int>("rightSpan");
  QTest::addColumn<bool>("raw");
  QTest::addColumn<QStringList>("nodes");

  // \bmake\b: the "_" after make is a word character, so no boundary.
  QTest::newRow("bare word, spans 0") << "make"
                                      << "" << 0 << 0 << false << QStringList();
  // With the tag inside the expression the match ends after "VV0", before a blank, so the boundary
  // holds. "makes_VVZ" is left out because "make" must be followed by "_".
  QTest::newRow("word with any tag, spans 0") << "make_\\S+"
                                              << "" << 0 << 0 << false << QStringList{"make_VV0"};
  // Literal supplies the tag itself: the plain word finds "make_VV0", where the first row finds
  // nothing, and does not reach "makes_VVZ".
  QTest::newRow("Literal, spans 0") << "make"
                                    << "Literal" << 0 << 0 << false << QStringList{"make_VV0"};
  // Not wrapped: the start of make_VV0 and of makes_VVZ, the node is make.
  QTest::newRow("bare word, spans 5 and 0") << "make"
                                            << "" << 5 << 0 << false << QStringList{"make", "make"};
  // Here the tags are typed and the words are left open, so "VV0 AT1" finds two neighbouring
  // tokens with those tags.
  QTest::newRow("POS form") << "VV0 AT1"
                            << "POS" << 5 << 5 << false << QStringList{"make_VV0 a_AT1"};
  QTest::newRow("Literal with two words")
      << "make a"
      << "Literal" << 5 << 5 << false << QStringList{"make_VV0 a_AT1"};
  // Raw text is always wrapped, whatever the spans.
  QTest::newRow("raw, spans 5 and 0") << "cat"
                                      << "" << 5 << 0 << true << QStringList{"cat", "cat"};
}

void QueryPageTest::shortcutFormsAndWordBoundary() {
  QFETCH(QString, expression);
  QFETCH(QString, form);
  QFETCH(int, leftSpan);
  QFETCH(int, rightSpan);
  QFETCH(bool, raw);
  QFETCH(QStringList, nodes);

  QueryWindow w;
  if (raw) {
    // "cat" occurs three times as plain letters, once inside "cats". The two nodes expected for
    // this text therefore show that the word boundary was applied.
    w.openCorpus({{"raw.txt", "The cat sat. Two cats ran, one cat slept.\r\n"}});
    auto* rawButton = w.find<QWidget>("rdoRaw");
    QTest::mouseClick(rawButton, Qt::LeftButton, {}, QPoint(8, rawButton->height() / 2));
    // The empty separator class confirms that the click reached the button. Otherwise the row
    // would be searched as tagged text.
    QVERIFY(w.window().state().SeparatorClass.empty());
  } else {
    w.openSampleCorpus();
  }
  // The span is used as the list index, so this relies on entry n standing for a span of n words.
  w.combo("cbxLeftRangeNum")->setCurrentIndex(leftSpan);
  w.combo("cbxRightRangeNum")->setCurrentIndex(rightSpan);
  if (!form.isEmpty()) {
    // click() is used because setChecked() would not emit clicked(), and a handler bound to the
    // click would not run.
    w.check(form == "Literal" ? "crbxByLit" : "crbxByPOS")->click();
  }
  // By default the centre shows the word alone. "BOTH" makes the nodes carry their tags, which the
  // expected lists need to tell "make_VV0" from a bare "make".
  w.combo("cbxC")->setCurrentText("BOTH");
  w.query(expression);

  QStringList shown;
  for (const auto& row : w.page()->concordance().rows()) {
    shown.push_back(QString::fromStdString(std::string(row.Center)));
  }
  // Both lists are sorted so that the pane's order does not matter. Duplicates still count:
  // {"cat", "cat"} needs exactly two hits.
  shown.sort();
  nodes.sort();
  QCOMPARE(shown, nodes);
}

void QueryPageTest::literalAndPosExcludeEachOther() {
  QueryWindow w;
  w.openSampleCorpus();
  QCheckBox* literal = w.check("crbxByLit");
  QCheckBox* pos = w.check("crbxByPOS");
  literal->click();
  QVERIFY(literal->isChecked() && !pos->isChecked());
  pos->click();
  QVERIFY(pos->isChecked() && !literal->isChecked());
  literal->click();
  QVERIFY(literal->isChecked() && !pos->isChecked());
  // Unlike radio buttons, the pair may both be off: clicking the checked one clears it and does
  // not bring the other back.
  literal->click();
  QVERIFY(!literal->isChecked() && !pos->isChecked());
}

void QueryPageTest::changeModeRedisplaysWithoutSearching() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  const std::vector<std::string> paths = w.checkedPaths();
  // The spy starts after the query, so it counts only what Change Mode itself sends.
  QSignalSpy emptied(w.page(), &velmora::QueryPage::countDetailHitsEmptied);

  QCheckBox* changeMode = w.check("crbxReSort");
  QCOMPARE(changeMode->text(), QString("Change  Mode"));
  changeMode->click();
  // Entering Change Mode already empties the Count page's detail hits, before anything is
  // displayed again.
  QCOMPARE(emptied.count(), 1);
  QVERIFY(!w.combo("cbxInputStr")->isEnabled());
  QVERIFY(!w.check("crbxByLit")->isEnabled());
  QVERIFY(!w.check("crbxByPOS")->isEnabled());
  QVERIFY(!w.widget("tsSettings")->isEnabled());

  // Without its files the corpus cannot be searched again: a re-display
  // reads none.
  const std::string expected =
      engineRendering(paths, "cat_NN1", {{"WORD", "BOTH", "POS"}, "CENTER-L", false});
  // The expected text has to be rendered before this loop, because engineRendering reads these
  // same files.
  for (const std::string& path : paths) {
    QVERIFY(QFile::remove(QString::fromStdString(path)));
  }
  // Only the left mode, the centre mode and the sort change. The right side keeps its default
  // "POS", which is why the expected choice names it.
  w.combo("cbxL")->setCurrentText("WORD");
  w.combo("cbxC")->setCurrentText("BOTH");
  w.combo("cbxSortType")->setCurrentText("CENTER-L");
  w.clickQuery();
  // An attempt to search would meet the removed files and report an error, so an empty message
  // list shows that none was made.
  QVERIFY2(w.prompts().messages().isEmpty(), qPrintable(w.prompts().messages().join("\n")));
  QCOMPARE(w.pane()->toPlainBytes(), expected);
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 3"));
  QVERIFY(!w.combo("cbxInputStr")->isEnabled());  // still in Change Mode
  QVERIFY(changeMode->isVisible() && changeMode->isChecked());

  changeMode->click();
  // One more than after the first click: the re-display and the leaving of Change Mode together
  // send a single signal.
  QCOMPARE(emptied.count(), 2);
  QVERIFY(w.combo("cbxInputStr")->isEnabled());
  QVERIFY(w.check("crbxByLit")->isEnabled());
  QVERIFY(w.widget("tsSettings")->isEnabled());
}

void QueryPageTest::changeModeWithNoHitsLeftUnchecksItself() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  QCheckBox* changeMode = w.check("crbxReSort");
  changeMode->click();
  // A count on the shared engine that found nothing.
  w.window().state().SearchEngine->Clear();
  // In Change Mode this click displays the shared engine's hits again, and there are none now. A
  // real search would have found the three once more.
  w.clickQuery();
  QCOMPARE(w.pane()->lineCount(), 0);
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 0"));
  // Hidden, so it must not stay checked: the page is usable again.
  QVERIFY(!changeMode->isVisible());
  QVERIFY(!changeMode->isChecked());
  QVERIFY(w.combo("cbxInputStr")->isEnabled());
  QVERIFY(w.check("crbxByLit")->isEnabled());
  QVERIFY(w.widget("tsSettings")->isEnabled());
  QVERIFY(!w.widget("plQSearch")->isVisible());
}

void QueryPageTest::changeModeKeepsTheShortcutFormsOffForRawText() {
  QueryWindow w;
  w.openCorpus({{"raw.txt", "The cat sat. Two cats ran, one cat slept.\r\n"}});
  auto* rawButton = w.find<QWidget>("rdoRaw");
  QTest::mouseClick(rawButton, Qt::LeftButton, {}, QPoint(8, rawButton->height() / 2));
  w.query("cat");
  QCheckBox* changeMode = w.check("crbxReSort");
  // In and out again. Leaving Change Mode gives the controls back for tagged text, and that step
  // must not enable the two shortcut forms here.
  changeMode->click();
  changeMode->click();
  // Raw text has no tags to expand a word or tag sequence into.
  QVERIFY(!w.check("crbxByLit")->isEnabled());
  QVERIFY(!w.check("crbxByPOS")->isEnabled());
  QVERIFY(w.combo("cbxInputStr")->isEnabled());
}

void QueryPageTest::noHitsHidesTheResultControls() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  // The first query brought the result controls up, so their absence below shows that this one hid
  // them.
  w.query("zebra");
  QCOMPARE(w.pane()->lineCount(), 0);
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 0"));
  QVERIFY(w.edit("edtInfo")->text().endsWith("   0 hit(s)."));
  QVERIFY(!w.check("crbxReSort")->isVisible());
  QVERIFY(!w.widget("plQSearch")->isVisible());
  // An expression that does not compile: no hits and no message.
  w.query("(cat");
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 0"));
  QVERIFY(w.prompts().messages().isEmpty());
}

void QueryPageTest::saveWritesTheTypeChosen() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  // The expected bytes are taken from the pane before the first save, one set for each file type.
  const QByteArray plain = QByteArray::fromStdString(w.pane()->toPlainBytes());
  const QByteArray rich = QByteArray::fromStdString(w.pane()->toRtf());
  QTemporaryDir out;

  struct Case {
    const char* name;
    // The position in the dialog's list of types, checked further down: 0 is plain text, 1 is rich
    // text.
    int filterIndex;
    // A reference, so "plain" and "rich" have to outlive the table.
    const QByteArray& content;
  };
  const Case cases[] = {
      {"plain.txt", 0, plain},
      {"plain named rich.rtf", 0, plain},  // the file type decides
      {"rich.txt", 1, rich},
      {"no extension", 1, rich},  // nothing is added to the name
  };
  for (const Case& c : cases) {
    const QString path = out.path() + "/" + c.name;
    // Each click uses up one queued answer, so the answer is pushed just before its click.
    w.prompts().saveAnswers.push_back({path, c.filterIndex});
    QTest::mouseClick(w.button("btnSave"), Qt::LeftButton);
    QCOMPARE(readFileBytes(path), c.content);
    QVERIFY(w.window().isEnabled());
  }
  QVERIFY(!QFile::exists(out.path() + "/no extension.rtf"));
  // The pane text begins with an empty line, and the saved file keeps it.
  QVERIFY(plain.startsWith("\r\n"));
  QVERIFY(rich.startsWith("{\\rtf"));
  QCOMPARE(w.prompts().textsOf("save").first(), QString("Save file"));
  QCOMPARE(w.prompts().saveFilters.first(),
           QStringList({"Plain Text Format (*.txt)", "Rich Text Format (*.rtf)"}));
  // One for each of the four saves: a successful save opens the folder, not the file.
  QCOMPARE(w.prompts().opened.size(), 4);
  QCOMPARE(w.prompts().opened.last(), QUrl::fromLocalFile(out.path()));
  QVERIFY(w.prompts().textsOf("question").isEmpty());
  QCOMPARE(w.prompts().unexpected, 0);
}

void QueryPageTest::saveAsksBeforeOverwriting() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  QTemporaryDir out;
  const QString path = out.path() + "/result.txt";
  writeFile(path, "old");

  w.prompts().saveAnswers.push_back({path, 0});
  // The two answers serve one click: the dialog returns the path first, then the question about
  // the existing file is answered No.
  w.prompts().yesNoAnswers.push_back(false);
  QTest::mouseClick(w.button("btnSave"), Qt::LeftButton);
  QCOMPARE(w.prompts().textsOf("question"),
           QStringList{"result.txt already exists, do you want to overwrite it?"});
  // No must leave the old bytes alone, which also means the file may not be opened for writing
  // before the answer is known.
  QCOMPARE(readFileBytes(path), QByteArray("old"));
  QVERIFY(w.prompts().opened.isEmpty());
  QVERIFY(w.window().isEnabled());

  w.prompts().saveAnswers.push_back({path, 0});
  w.prompts().yesNoAnswers.push_back(true);
  QTest::mouseClick(w.button("btnSave"), Qt::LeftButton);
  QCOMPARE(readFileBytes(path), QByteArray::fromStdString(w.pane()->toPlainBytes()));
  QVERIFY(w.window().isEnabled());

  // Cancelled: nothing asked, nothing written, nothing opened.
  w.prompts().forget();
  // An empty answer stands for a cancelled dialog. The record was cleared just before, so the
  // checks below see this click alone.
  w.prompts().saveAnswers.push_back({});
  QTest::mouseClick(w.button("btnSave"), Qt::LeftButton);
  QVERIFY(w.prompts().textsOf("question").isEmpty());
  QVERIFY(w.prompts().opened.isEmpty());
  QVERIFY(w.window().isEnabled());
}

void QueryPageTest::saveFailureIsReportedAndTheWindowUsable() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  QTemporaryDir out;
  // The parent folder does not exist, so the file cannot be created. The failure has to give one
  // error, and no folder is opened.
  w.prompts().saveAnswers.push_back({out.path() + "/no such folder/result.txt", 0});
  QTest::mouseClick(w.button("btnSave"), Qt::LeftButton);
  QCOMPARE(w.prompts().textsOf("error").size(), 1);
  QVERIFY(w.prompts().opened.isEmpty());
  QVERIFY(w.window().isEnabled());
}

void QueryPageTest::unreadableFileStopsTheCommand() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");  // a result that the failed command must not leave behind
  const std::vector<std::string> paths = w.checkedPaths();
  // The other files stay readable, yet the command must not show the hits of part of the corpus as
  // if they were the whole result.
  QVERIFY(QFile::remove(QString::fromStdString(paths.back())));
  w.query("the");

  const QStringList errors = w.prompts().textsOf("error");
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors.first().contains("beta.txt"), qPrintable(errors.first()));
  QCOMPARE(w.pane()->lineCount(), 0);
  QVERIFY(w.page()->concordance().rows().empty());
  // A failed command leaves the label empty. "Hit(s): 0" would claim that the search ran and found
  // nothing.
  QVERIFY(w.label("lblInfo")->text().isEmpty());
  QVERIFY(w.edit("edtInfo")->text().isEmpty());
  QVERIFY(!w.check("crbxReSort")->isVisible());
  // The page is usable again.
  QVERIFY(w.button("btnQuery")->isEnabled());
  QVERIFY(w.combo("cbxInputStr")->isEnabled());
  QVERIFY(w.widget("plDisplay")->isEnabled());
  QVERIFY(w.widget("tsSettings")->isEnabled());
  QVERIFY(w.widget("tsCount")->isEnabled());
  QVERIFY(!w.widget("plGauge")->isVisible());
  QVERIFY(!w.window().timer1()->isActive());
}

void QueryPageTest::runawayExpressionIsReported() {
  QueryWindow w;
  // The first line holds a match, "aab". In the second the 20000 letters are followed by "c", so
  // the nested + signs can divide them in a vast number of ways before the match fails.
  w.openCorpus({{"long.txt", "x_X aab_Y c_Y\r\n" + std::string(20000, 'a') + "c_Y b_Y\r\n"}});
  w.query("(a+)+b");
  const QStringList errors = w.prompts().textsOf("error");
  QCOMPARE(errors.size(), 1);
  // The message has to name the file as well as the limit, so the user can tell where the
  // expression ran away.
  QVERIFY2(errors.first().contains("limit") && errors.first().contains("long.txt"),
           qPrintable(errors.first()));
  // The match in the first line is not shown either: the result is dropped as a whole.
  QCOMPARE(w.pane()->lineCount(), 0);
  QVERIFY(w.button("btnQuery")->isEnabled());
  QVERIFY(w.widget("tsSettings")->isEnabled());
}

// A result whose hits and records would pass the memory budget is refused
// before it is held: one message, an empty pane, the page usable again.
void QueryPageTest::resultPastTheBudgetIsRefusedWithAMessage() {
  QueryWindow w;
  std::string text;
  // "the_AT" stands twice on each of the 2000 lines, which makes 4000 hits.
  for (int line = 0; line < 2000; ++line) {
    text += "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1\r\n";
  }
  w.openCorpus({{"many.txt", text}});
  // 64 << 10 is 65536 bytes, about 16 for each of the 4000 hits, too little to hold them with
  // their records.
  velmora::setMemoryBudget(64 << 10);
  w.query("the_AT");
  // The budget belongs to the process, not to this window. It is reset before the first check,
  // since a failed check leaves the test and would pass the small budget on to the tests after it.
  velmora::setMemoryBudget(0);
  const QStringList errors = w.prompts().textsOf("error");
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors.first().contains("the budget of 64 KiB"), qPrintable(errors.first()));
  QCOMPARE(w.pane()->lineCount(), 0);
  QVERIFY(w.page()->concordance().sourceHits.empty());
  QVERIFY(w.button("btnQuery")->isEnabled());
  // Within the budget the same query shows every hit.
  w.query("the_AT");
  // Messages add up over the test, so a count still at 1 means that the second query reported
  // nothing.
  QCOMPARE(w.prompts().textsOf("error").size(), 1);
  QCOMPARE(w.pane()->lineCount(), 4001);  // the empty first line and a line per hit
}

void QueryPageTest::queryKeepsItsOwnHits() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  const auto before = w.page()->concordance().sourceHits;
  // A count on the shared engine replaces its hits.
  w.window().state().SearchEngine->Clear();
  // The page must not depend on the engine's hits for what it already shows. Compare Change Mode,
  // which does read them from the engine when it displays again.
  QCOMPARE(w.page()->concordance().sourceHits.size(), before.size());
  QCOMPARE(w.page()->concordance().sourceHits[0].Center, before[0].Center);
}

// A slot that runs inside the query (as one does in a yield) finds the
// page busy: a second click or an Enter starts no nested query, whose
// clean-up would give the controls back while the first still runs.
void QueryPageTest::waysInDuringAQueryStartNothing() {
  QueryWindow w;
  w.openSampleCorpus();
  // Slots run in the order they were connected. The spy comes before the lambda, so its count
  // already includes the signal the lambda is handling.
  QSignalSpy running(w.page(), &velmora::QueryPage::commandRunning);
  bool tried = false;
  QObject::connect(w.page(), &velmora::QueryPage::commandRunning, w.page(), [&](bool started) {
    // Only the first start is acted on. The end signal is ignored, and "tried" keeps a nested
    // start from calling the lambda's body again without end.
    if (!started || tried) {
      return;
    }
    tried = true;
    // The handlers are called directly because a disabled button would swallow a simulated click,
    // and the page's own busy check would go untested.
    w.page()->btnQueryClick();
    w.page()->cbxInputStrKeyPress();
    // A nested query would have sent its own start by now and made this 2. A failed check here
    // leaves only the lambda, though Qt Test still records the failure.
    QCOMPARE(running.count(), 1);
    QVERIFY(!w.widget("plDisplay")->isEnabled());
    QVERIFY(!w.button("btnQuery")->isEnabled());
    QVERIFY(!w.widget("tsSettings")->isEnabled());
    QVERIFY(!w.widget("tsCount")->isEnabled());
  });
  w.query("cat_NN1");
  // Without this, a signal that never came would let the test pass with the checks inside the
  // lambda not run.
  QVERIFY(tried);
  // One start and one end, for the outer query alone.
  QCOMPARE(running.count(), 2);
  QCOMPARE(static_cast<int>(w.page()->concordance().rows().size()), 3);
  QVERIFY(w.widget("plDisplay")->isEnabled());
  QVERIFY(w.button("btnQuery")->isEnabled());
}

// Enter on a pane whose every line is selected marks the whole selection;
// the summary label cuts its lines instead of widening the window past the
// screen.
void QueryPageTest::longMarkSummaryNeverWidensTheWindow() {
  QueryWindow w;
  w.fixture().show();
  std::string line;
  // The words run from "a" to "l", 20 letters each except the sixth, "f", with 200. With "_NN "
  // after each, a line comes to 11 * 20 + 200 + 12 * 4 = 468 characters.
  for (int word = 0; word < 12; ++word) {
    line += std::string(word == 5 ? 200 : 20, static_cast<char>('a' + word)) + "_NN ";
  }
  w.openCorpus({{QStringLiteral("long.txt"), line + "\r\n" + line + "\r\n"}});
  w.query("f+_NN");
  // Measured after the query, so that the controls a result brings are already counted in the
  // width.
  const int width = w.window().width();
  velmora::ResultPane* pane = w.pane();
  // Keys go to the focused widget, so the window is activated, the pane focused and the events
  // handled before the first key is sent.
  w.window().activateWindow();
  pane->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  pressAsUser(Qt::Key_A, Qt::ControlModifier);
  pressAsUser(Qt::Key_Return);
  QVERIFY(w.label("lblInfo")->text().contains("Mark hit(s): "));
  // Guards the test itself: if the full summary fitted into the window, the width check below
  // would pass without proving anything.
  QVERIFY2(w.label("lblInfo")->sizeHint().width() > width, "the summary is not long enough");
  QCOMPARE(w.window().width(), width);
  // The current width alone is not enough: a larger minimum could still force the window wider at
  // the next layout.
  QVERIFY(w.window().minimumSizeHint().width() <= width);
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class. Without it the Q_OBJECT members have no definition and the program does not link.
VELMORA_QTEST_MAIN(QueryPageTest)
#include "query_page_test.moc"
