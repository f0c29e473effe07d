// The Count page in the window: the count over small corpora against the
// engine's own run, Change Mode, the drill-down with and without "Insert",
// the save, and the row texts read when a row is built.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include "count_list_model.h"
#include "offscreen_main.h"
#include "qt_text.h"
#include "result_pane.h"
#include "velmora/commands/concordance_run.h"
#include "velmora/commands/count_run.h"
#include "velmora/count_rows.h"
#include "velmora/text.h"
#include "velmora/text_file.h"
#include "window_fixture.h"

using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

// Two tagged files: the node cat_NN1 in several contexts, one line skipped
// for its "<", one hit at a line's start and one at its end.
const char* const kAlpha =
    "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
    "The_AT Cat_NN1 ate_VVD a_AT fish_NN1 ._.\r\n"
    "<title_NN1 cat_NN1>\r\n"
    "a_AT big_JJ cat_NN1 sat_VVD ._.\r\n"
    "cat_NN1 food_NN1 is_VBZ good_JJ\r\n";
const char* const kBeta =
    "a_AT cat_NN1 ran_VVD to_II a_AT door_NN1 ._.\r\n"
    "no_AT cats_NN2 here_RL\r\n"
    "my_APPGE cat_NN1 sat_VVD on_II a_AT mat_NN1\r\n"
    "I_PPIS1 saw_VVD the_AT cat_NN1\r\n";

using CorpusFiles = std::vector<std::pair<QString, std::string>>;

struct Corpus {
  QTemporaryDir temp;
  QString folder;

  explicit Corpus(const CorpusFiles& files) {
    folder = temp.path() + "/corpus";
    QDir().mkpath(folder);
    for (const auto& [name, text] : files) {
      if (name.endsWith('/')) {
        QDir().mkpath(folder + "/" + name);
      } else {
        writeFile(folder + "/" + name, text);
      }
    }
  }

  std::vector<std::string> paths(const QStringList& names) const {
    std::vector<std::string> out;
    for (const QString& name : names) {
      out.push_back(velmora::toPathBytes(folder + "/" + name));
    }
    return out;
  }
};

// A click on a check box's indicator (a click beside its caption misses it).
void clickBox(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

class CountPageFixture : public WindowFixture {
 public:
  explicit CountPageFixture(const Corpus& corpus) {
    window().resize(1100, 800);
    show();
    prompts().folderAnswers.push_back(corpus.folder);
    QTest::mouseClick(find<QPushButton>("btnChoseDir"), Qt::LeftButton);
    window().pages()->setCurrentWidget(find<QWidget>("tsCount"));
    QApplication::processEvents();
  }

  velmora::CountPage& page() { return *window().countPage(); }
  QTableView* list() { return find<QTableView>("lsvCountResult"); }
  velmora::CountListModel* model() { return page().listModel(); }
  velmora::ResultPane* detail() { return find<velmora::ResultPane>("rdtDetail"); }
  QString status() { return find<QLineEdit>("edtInfoN")->text(); }
  QString hitLabel() { return find<QLabel>("lblInfoN1")->text(); }

  void select(const char* box, const QString& text) {
    QComboBox* combo = find<QComboBox>(box);
    combo->setCurrentIndex(combo->findText(text));
  }

  void count(const QString& expression) {
    QComboBox* box = find<QComboBox>("cbxInputStrN");
    box->setEditText(expression);
    QTest::mouseClick(find<QPushButton>("btnQueryN"), Qt::LeftButton);
  }

  void doubleClickRow(int row) {
    const QPoint at = list()->visualRect(model()->index(row, 1)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
  }

  QString cell(int row, int column) {
    return model()->data(model()->index(row, column)).toString();
  }
};

// The engine's own count of paths, with the page's defaults unless settings say otherwise.
velmora::CountRunResult engineCount(velmora::TQuery& engine, const std::vector<std::string>& paths,
                                    const std::string& expression,
                                    velmora::CountSettings settings = {}) {
  return velmora::runCount(engine, paths, expression, "[_]", settings);
}

// Every row of the list, cell by cell, against the engine's row texts.
void compareRows(CountPageFixture& f, const velmora::CountRunResult& expected,
                 std::string_view sortType) {
  QCOMPARE(f.model()->rowCount(), static_cast<int>(expected.groups.size()));
  for (int k = 0; k < f.model()->rowCount(); ++k) {
    const velmora::CountRowCells cells =
        velmora::countRowTexts(expected.groups[static_cast<std::size_t>(k)],
                               static_cast<std::size_t>(k), expected.widths, sortType);
    const std::string* texts[] = {&cells.number, &cells.freq, &cells.left, &cells.center,
                                  &cells.right};
    for (int c = 0; c < 5; ++c) {
      QCOMPARE(velmora::toBytes(f.cell(k, c)), *texts[c]);
    }
  }
}

// The detail pane as the engine renders those hits with the pane's defaults.
velmora::ConcordanceView detailView(const velmora::TArrResultStr& hits) {
  velmora::ConcordanceView view;
  velmora::renderHits(hits, "[_]", {.modes = {"WORD", "WORD", "WORD"}}, view);
  return view;
}

velmora::TArrResultStr hitsOfGroup(const velmora::HitList& engineHits,
                                   const velmora::CountRunResult& count, std::size_t group) {
  velmora::TArrResultStr hits;
  for (const uint32_t n : count.groupHits.of(group)) {
    hits.push_back(engineHits[n].record());
  }
  return hits;
}

QStringList paneLines(const std::string& text) {
  QStringList lines;
  for (const std::string_view line : velmora::splitLines(text)) {
    lines.push_back(velmora::fromBytes(line));
  }
  return lines;
}

}  // namespace

class CountPageTest : public QObject {
  Q_OBJECT

 private slots:
  void countEndToEnd();
  void noCheckedFileCountsNothing();
  void countWithoutHitsClearsTheGroups();
  void changeModeRegroupsTheHitsWithoutReading();
  void unreadableFileIsReportedAndThePageUsable();
  void drillDownReplacesOrInserts();
  void drillDownReadsTheCountsOwnHits();
  void saveWritesTheListedCells();
  void centerColumnFollowsTheSelectorOnRepaint();
  void detailPaneHighlightAndLabels();
  void rawTextKeepsTheShortcutFormsOff();
};

void CountPageTest::countEndToEnd() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");

  velmora::TQuery engine;
  const auto expected = engineCount(engine, corpus.paths({"alpha.txt", "beta.txt"}), "cat_NN1");
  QVERIFY(expected.groups.size() >= 3);
  compareRows(f, expected, "Freq.");
  QCOMPARE(f.page().CountGroups, expected.groups);
  QCOMPARE(f.page().CountWidths, expected.widths);
  const QString groups = QString::number(expected.groups.size());
  const QString hits = QString::number(expected.hitCount);
  QCOMPARE(f.hitLabel(), "    Hit(s): " + groups + " / " + hits);
  QVERIFY(f.find<QLabel>("lblInfoN1")->isEnabled());
  const QRegularExpression status(
      "^Query Time: [0-9.]+ secs\\.    Output Time: [0-9.]+ secs\\.   " + groups + " / " + hits +
      " hit\\(s\\)\\.$");
  QVERIFY2(status.match(f.status()).hasMatch(), qPrintable(f.status()));

  // The window is usable again, "Save" and "Change Mode" offered, the
  // gauge gone, and the expression joined the shared history.
  QVERIFY(f.window().isEnabled());
  QVERIFY(f.find<QPushButton>("btnSaveN")->isEnabled());
  QVERIFY(f.find<QCheckBox>("crbxReSortN")->isVisible());
  QVERIFY(f.find<QWidget>("plGaugeN")->isHidden());
  for (const char* box : {"cbxInputStrN", "cbxInputStr", "cbxNode"}) {
    QComboBox* combo = f.find<QComboBox>(box);
    QVERIFY2(combo->findText("cat_NN1") >= 0, box);
  }
  f.count("CAT_nn1");  // the same expression in other letter case
  QCOMPARE(f.find<QComboBox>("cbxInputStrN")->count(), 1);

  // Columns: "Left ", " Center " and " Right" from the widths, never below
  // their minimums nor narrower than their padded cells (here the left
  // cells need more than the 160 that the widths give); the first two keep
  // their design widths.
  const QFontMetrics metrics(f.list()->font());
  const int w = metrics.horizontalAdvance(QChar('W')) + 4;
  QCOMPARE(f.list()->columnWidth(0), 66);
  QCOMPARE(f.list()->columnWidth(1), 66);
  const int margins =
      2 * (f.list()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f.list()) + 1) + 1;
  const struct {
    int column;
    int longest;
    int least;
  } contexts[] = {{2, expected.widths.LeftWidth, 160},
                  {3, expected.widths.CenterWidth, 124},
                  {4, expected.widths.RightWidth, 160}};
  for (const auto& c : contexts) {
    const int cells = metrics.horizontalAdvance(f.cell(0, c.column)) + margins;
    QCOMPARE(f.list()->columnWidth(c.column), std::max({w * c.longest, c.least, cells}));
  }
  QVERIFY(metrics.horizontalAdvance(f.cell(0, 2)) + margins > 160);
  QCOMPARE(f.list()->font().family(), QString("Courier New"));
  QCOMPARE(f.list()->font().pixelSize(), 15);
  QVERIFY(f.list()->showGrid());
  QCOMPARE(f.list()->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(f.list()->selectionMode(), QAbstractItemView::ExtendedSelection);

  // Row colours, the bold blue frequencies, black contexts, plain numbers.
  auto* model = f.model();
  QCOMPARE(model->data(model->index(0, 3), Qt::BackgroundRole).value<QBrush>().color(),
           QColor(254, 245, 254));
  QCOMPARE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QBrush>().color(),
           QColor(247, 255, 255));
  QCOMPARE(model->data(model->index(1, 1), Qt::ForegroundRole).value<QBrush>().color(),
           QColor(0, 0, 255));
  QVERIFY(model->data(model->index(1, 1), Qt::FontRole).value<QFont>().bold());
  QCOMPARE(model->data(model->index(0, 2), Qt::ForegroundRole).value<QBrush>().color(),
           QColor(Qt::black));
  QVERIFY(!model->data(model->index(0, 0), Qt::ForegroundRole).isValid());
  QVERIFY(!model->data(model->index(0, 0), Qt::FontRole).isValid());
  QCOMPARE(f.prompts().unexpected, 0);
  QVERIFY(f.prompts().messages().isEmpty());
}

void CountPageTest::noCheckedFileCountsNothing() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}});
  CountPageFixture f(corpus);
  f.find<QListWidget>("clbFileList")->item(0)->setCheckState(Qt::Unchecked);
  QCOMPARE(f.window().state().CheckedFileCount, 0);
  // The page itself is out of reach then; the command still counts nothing.
  f.find<QComboBox>("cbxInputStrN")->setEditText("cat_NN1");
  f.page().btnQueryNClick();
  QCOMPARE(f.model()->rowCount(), 0);
  QCOMPARE(f.hitLabel(), QString("    Hit(s): 0 / 0"));
  QVERIFY(f.status().endsWith("secs.   0 / 0 hit(s)."));
  QVERIFY(!f.find<QPushButton>("btnSaveN")->isEnabled());
  QVERIFY(f.find<QCheckBox>("crbxReSortN")->isHidden());
  QVERIFY(f.prompts().messages().isEmpty());
}

void CountPageTest::countWithoutHitsClearsTheGroups() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");
  QVERIFY(f.model()->rowCount() > 0);
  f.doubleClickRow(0);
  QVERIFY(f.detail()->lineCount() > 0);

  // Enter counts; a blank expression offers no "Count" and Enter does nothing.
  QComboBox* box = f.find<QComboBox>("cbxInputStrN");
  box->setEditText("   ");
  QVERIFY(!f.find<QPushButton>("btnQueryN")->isEnabled());
  QSignalSpy commands(&f.page(), &velmora::CountPage::historyShared);
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QVERIFY(f.model()->rowCount() > 0);
  QCOMPARE(commands.count(), 0);
  box->setEditText("dog_NN1");
  QVERIFY(f.find<QPushButton>("btnQueryN")->isEnabled());
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QCOMPARE(f.model()->rowCount(), 0);
  QCOMPARE(commands.count(), 1);  // one count per key
  QVERIFY(f.page().CountGroups.empty());
  QCOMPARE(f.hitLabel(), QString("    Hit(s): 0 / 0"));
  QVERIFY(f.find<QCheckBox>("crbxReSortN")->isHidden());
  QVERIFY(!f.find<QPushButton>("btnSaveN")->isEnabled());
  QCOMPARE(f.detail()->lineCount(), 0);  // the count empties the detail pane
  QVERIFY(!f.find<QWidget>("plResult2")->isEnabled());

  // Change Mode over hits that are gone (a later search found none): the
  // box is hidden and unchecked, and everything it disabled comes back.
  f.count("cat_NN1");
  auto* changeMode = f.find<QCheckBox>("crbxReSortN");
  clickBox(changeMode);
  QVERIFY(changeMode->isChecked());
  QVERIFY(!f.find<QComboBox>("cbxInputStrN")->isEnabled());
  QVERIFY(!f.find<QWidget>("tsSettings")->isEnabled());
  f.window().state().SearchEngine->Clear();
  QTest::mouseClick(f.find<QPushButton>("btnQueryN"), Qt::LeftButton);
  QCOMPARE(f.model()->rowCount(), 0);
  QVERIFY(changeMode->isHidden());
  QVERIFY(!changeMode->isChecked());
  QVERIFY(f.find<QComboBox>("cbxInputStrN")->isEnabled());
  QVERIFY(f.find<QCheckBox>("crbxByLitN")->isEnabled());
  QVERIFY(f.find<QWidget>("tsSettings")->isEnabled());
}

void CountPageTest::changeModeRegroupsTheHitsWithoutReading() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");
  auto* changeMode = f.find<QCheckBox>("crbxReSortN");
  clickBox(changeMode);
  for (const char* name : {"cbxInputStrN", "crbxByLitN", "crbxByPOSN", "tsSettings"}) {
    QVERIFY2(!f.find<QWidget>(name)->isEnabled(), name);
  }

  velmora::TQuery engine;
  engineCount(engine, corpus.paths({"alpha.txt", "beta.txt"}), "cat_NN1");  // the same hits

  // The files go; the regrouping never reads them.
  QVERIFY(QDir(corpus.folder).removeRecursively());
  f.select("cbxLN1", "WORD");
  f.select("cbxCN1", "BOTH");
  f.select("cbxRN1", "WORD");
  f.select("cbxSortTypeN1", "RIGHT-L");
  QTest::mouseClick(f.find<QPushButton>("btnQueryN"), Qt::LeftButton);
  QVERIFY(f.prompts().messages().isEmpty());

  velmora::CountSettings regroup;
  regroup.changeMode = true;
  regroup.modes = {"WORD", "BOTH", "WORD"};
  regroup.sortType = "RIGHT-L";
  const auto expected = engineCount(engine, {}, "", regroup);
  compareRows(f, expected, "RIGHT-L");
  QCOMPARE(f.hitLabel(), "    Hit(s): " + QString::number(expected.groups.size()) + " / " +
                             QString::number(expected.hitCount));
  QVERIFY(changeMode->isChecked() && changeMode->isVisible());
  QVERIFY(!f.find<QComboBox>("cbxInputStrN")->isEnabled());

  clickBox(changeMode);
  for (const char* name : {"cbxInputStrN", "crbxByLitN", "crbxByPOSN", "tsSettings"}) {
    QVERIFY2(f.find<QWidget>(name)->isEnabled(), name);
  }
}

void CountPageTest::unreadableFileIsReportedAndThePageUsable() {
  // A folder whose name has a dot is listed like a file and cannot be read.
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}, {"broken.txt/", ""}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");
  QCOMPARE(f.prompts().textsOf("error").size(), 1);
  QVERIFY(f.prompts().textsOf("error").front().contains("broken.txt"));
  QVERIFY(f.window().isEnabled());
  QVERIFY(f.find<QWidget>("plGaugeN")->isHidden());
  QVERIFY(!f.window().timer1()->isActive());
  QCOMPARE(f.model()->rowCount(), 0);
  QVERIFY(!f.find<QPushButton>("btnSaveN")->isEnabled());
  QVERIFY(f.find<QComboBox>("cbxInputStrN")->isEnabled());
}

void CountPageTest::drillDownReplacesOrInserts() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");
  velmora::TQuery engine;
  const auto expected = engineCount(engine, corpus.paths({"alpha.txt", "beta.txt"}), "cat_NN1");
  const auto first = hitsOfGroup(engine.Hits, expected, 0);
  const auto second = hitsOfGroup(engine.Hits, expected, 1);
  QVERIFY(first.size() >= 2);

  f.doubleClickRow(0);
  QCOMPARE(f.page().CountDetails.sourceHits.records(), first);
  const auto view = detailView(first);
  QCOMPARE(f.detail()->lines(), paneLines(view.paneText));
  QCOMPARE(f.page().CountDetails.rows(), view.rows);
  QCOMPARE(f.page().CountDetails.layout, view.layout);
  QCOMPARE(f.status(), QString::number(first.size()) + " hit(s).");
  QVERIFY(f.find<QWidget>("plResult2")->isEnabled());

  // Without "Insert" the next row replaces the pane's hits.
  f.doubleClickRow(1);
  QCOMPARE(f.page().CountDetails.sourceHits.records(), second);

  // Checking "Insert" empties the hits, so the next row shows alone; the
  // rows after it add to it, and the whole is sorted anew.
  clickBox(f.find<QCheckBox>("crbxInsert"));
  QVERIFY(f.page().CountDetails.sourceHits.empty());
  QCOMPARE(f.detail()->lines(), paneLines(detailView(second).paneText));  // text stays
  f.doubleClickRow(0);
  QCOMPARE(f.page().CountDetails.sourceHits.records(), first);
  f.doubleClickRow(1);
  velmora::TArrResultStr both = first;
  both.insert(both.end(), second.begin(), second.end());
  QCOMPARE(f.page().CountDetails.sourceHits.records(), both);
  QCOMPARE(f.detail()->lines(), paneLines(detailView(both).paneText));
  QCOMPARE(f.status(), QString::number(both.size()) + " hit(s).");

  // "Display" renders the same hits in the pane's new modes.
  f.select("cbxLN2", "POS");
  QTest::mouseClick(f.find<QPushButton>("btnDisplay"), Qt::LeftButton);
  velmora::ConcordanceView pos;
  velmora::renderHits(both, "[_]", {.modes = {"POS", "WORD", "WORD"}}, pos);
  QCOMPARE(f.detail()->lines(), paneLines(pos.paneText));

  // Unchecking empties them again: one row's hits.
  clickBox(f.find<QCheckBox>("crbxInsert"));
  f.doubleClickRow(1);
  QCOMPARE(f.page().CountDetails.sourceHits.records(), second);

  // The caret line's hit in the tags goes to the status line.
  f.detail()->setFocus();
  f.detail()->setSelection({1, 0}, {1, 0});
  QTest::keyClick(f.detail(), Qt::Key_Right);
  QVERIFY2(f.status().startsWith("1.\t"), qPrintable(f.status()));
  QVERIFY(f.status().contains("NN1"));
}

void CountPageTest::drillDownReadsTheCountsOwnHits() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");
  velmora::TQuery engine;
  const auto expected = engineCount(engine, corpus.paths({"alpha.txt", "beta.txt"}), "cat_NN1");
  // A later search on the shared engine (the Query page's) finds one hit.
  velmora::TQuery& shared = *f.window().state().SearchEngine;
  shared.Clear();
  shared.Hits.push_back(engine.Hits[engine.Hits.size() - 1]);
  const int last = f.model()->rowCount() - 1;
  f.doubleClickRow(last);
  QCOMPARE(f.page().CountDetails.sourceHits.records(),
           hitsOfGroup(engine.Hits, expected, static_cast<std::size_t>(last)));
}

void CountPageTest::saveWritesTheListedCells() {
  std::string twelve;
  for (int i = 0; i < 12; ++i) {
    twelve += "the_AT cat_NN1 sat_VVD\r\n";
  }
  Corpus corpus(CorpusFiles{{"twelve.txt", twelve + "a_AT cat_NN1 ._.\r\n"}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");
  QCOMPARE(f.cell(0, 1), QString(" 12 "));

  const QString target = corpus.temp.path() + "/saved/patterns.txt";
  QDir().mkpath(QFileInfo(target).absolutePath());
  f.prompts().saveAnswers.push_back({target, 0});
  QTest::mouseClick(f.find<QPushButton>("btnSaveN"), Qt::LeftButton);
  QCOMPARE(f.prompts().saveFilters.back(), QStringList({"Plain Text Format (*.txt)"}));
  const QByteArray saved = velmora::testing::readFileBytes(target);
  QVERIFY(saved.startsWith("1.\t 12 \t"));
  QVERIFY(saved.contains("\t\r\n2.\t 1 \t"));
  QCOMPARE(saved.toStdString(),
           velmora::countSaveText(f.page().CountGroups, f.page().CountWidths, "Freq."));
  QCOMPARE(f.prompts().opened.back(), QUrl::fromLocalFile(QFileInfo(target).absolutePath()));
  QVERIFY(f.window().isEnabled());

  // No to the overwrite question: the file stays as it was.
  writeFile(target, "old");
  f.prompts().saveAnswers.push_back({target, 0});
  f.prompts().yesNoAnswers.push_back(false);
  QTest::mouseClick(f.find<QPushButton>("btnSaveN"), Qt::LeftButton);
  QCOMPARE(f.prompts().textsOf("question").back(),
           QString("patterns.txt already exists, do you want to overwrite it?"));
  QCOMPARE(velmora::testing::readFileBytes(target), QByteArray("old"));
  QVERIFY(f.window().isEnabled());

  // A cancelled dialog writes nothing either.
  f.prompts().saveAnswers.push_back({});
  QTest::mouseClick(f.find<QPushButton>("btnSaveN"), Qt::LeftButton);
  QCOMPARE(velmora::testing::readFileBytes(target), QByteArray("old"));
  QVERIFY(f.window().isEnabled());
  QCOMPARE(f.prompts().unexpected, 0);
}

void CountPageTest::centerColumnFollowsTheSelectorOnRepaint() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  CountPageFixture f(corpus);
  f.select("cbxCN1", "WORD");
  f.count("cats?_NN\\d");
  velmora::TQuery engine;
  velmora::CountSettings settings;
  settings.modes = {"POS", "WORD", "POS"};
  const auto expected =
      engineCount(engine, corpus.paths({"alpha.txt", "beta.txt"}), "cats?_NN\\d", settings);
  QVERIFY(expected.widths.CenterWidth > 3);  // "cats" pads "cat"
  compareRows(f, expected, "Freq.");

  // The rows keep their order; the node goes flush right when the row is
  // built again, and back.
  f.select("cbxSortTypeN1", "CENTER-R");
  f.list()->viewport()->repaint();
  compareRows(f, expected, "CENTER-R");
  QVERIFY(f.cell(0, 3).endsWith("cat ") || f.cell(0, 3).endsWith("cats "));
  f.select("cbxSortTypeN1", "LEFT-R");
  f.list()->viewport()->repaint();
  compareRows(f, expected, "LEFT-R");
  QCOMPARE(f.page().CountGroups, expected.groups);
}

void CountPageTest::detailPaneHighlightAndLabels() {
  Corpus corpus(CorpusFiles{{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  CountPageFixture f(corpus);
  f.count("cat_NN1");
  f.doubleClickRow(0);
  const int shown = static_cast<int>(f.page().CountDetails.sourceHits.size());

  // The detail pane's own highlight controls, with the Count page's "Case".
  f.find<QComboBox>("cbxQSearchN")->setEditText("cat");
  QTest::mouseClick(f.find<QPushButton>("btnHighlightN"), Qt::LeftButton);
  const QString summary = f.find<QLabel>("lblInfoN2")->text();
  QVERIFY2(summary.startsWith("Hit(s): " + QString::number(shown) +
                              "   \r\nMark hit(s): " + QString::number(shown) + "   \r\n"),
           qPrintable(summary));
  QVERIFY(f.window().isEnabled());
  const auto marks = f.detail()->shownMarks();
  QVERIFY(!marks.empty());
  QCOMPARE(marks.front().line, 1);
  QCOMPARE(marks.front().position, f.detail()->lineText(1).indexOf("cat"));

  // A click on either label shows its whole caption (once the summary has
  // taken its room above the pane).
  QApplication::processEvents();
  QTest::mouseClick(f.find<QLabel>("lblInfoN1"), Qt::LeftButton);
  QCOMPARE(f.prompts().textsOf("information").back(), f.hitLabel());
  QTest::mouseClick(f.find<QLabel>("lblInfoN2"), Qt::LeftButton);
  QCOMPARE(f.prompts().textsOf("information").back(), summary);

  // A new count empties the highlight box and both labels before it runs.
  f.count("cat_NN1");
  QVERIFY(f.find<QComboBox>("cbxQSearchN")->currentText().isEmpty());
  QVERIFY(f.find<QLabel>("lblInfoN2")->text().isEmpty());
  QVERIFY(f.page().CountDetails.sourceHits.empty());
}

void CountPageTest::rawTextKeepsTheShortcutFormsOff() {
  Corpus corpus(CorpusFiles{{"raw.txt", "The cat sat. Two cats ran, one cat slept.\r\n"}});
  CountPageFixture f(corpus);
  auto* rawButton = f.find<QAbstractButton>("rdoRaw");
  clickBox(rawButton);
  QVERIFY(f.window().state().SeparatorClass.empty());
  for (const char* name : {"cbxLN1", "cbxCN1", "cbxRN1"}) {
    QCOMPARE(f.find<QComboBox>(name)->currentText(), QString("BOTH"));
  }
  f.count("cat");
  QCOMPARE(f.hitLabel(), QString("    Hit(s): 2 / 2"));  // \bcat\b: not "cats"
  auto* changeMode = f.find<QCheckBox>("crbxReSortN");
  clickBox(changeMode);
  clickBox(changeMode);
  QVERIFY(f.find<QComboBox>("cbxInputStrN")->isEnabled());
  QVERIFY(!f.find<QCheckBox>("crbxByLitN")->isEnabled());
  QVERIFY(!f.find<QCheckBox>("crbxByPOSN")->isEnabled());
}

VELMORA_QTEST_MAIN(CountPageTest)
#include "count_page_test.moc"
