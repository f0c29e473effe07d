// "Show in File" driven as a user drives it: a click on a pane line, then
// Ctrl+Enter to the focused pane (or the context-menu entry) opens the hit
// in its file; Previous/Next walk the file's hits and Previous file/Next file
// the result's files; a file changed since the query is said to be so.
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "file_view_window.h"
#include "offscreen_main.h"
#include "query_window.h"
#include "user_keys.h"

using velmora::testing::pressAsUser;
using velmora::testing::QueryWindow;
using velmora::testing::writeFile;

namespace {

const std::string kAlpha =
    "the_AT cat_NN1 sat_VVD\r\n"
    "no_AT hit_NN1 here_RL\r\n"
    "a_AT cat_NN1 and_CC a_AT cat_NN1\r\n";
const std::string kBeta = "one_MC\nbig_JJ cat_NN1 ran_VVD\n";

// The pane line that shows the hit of file at line (from 0) and node token.
int paneLineOf(QueryWindow& w, const std::string& file, std::size_t line, std::size_t node) {
  const velmora::PaneConcordance& shown = w.page()->concordance();
  for (std::size_t k = 0; k < shown.rows().size(); ++k) {
    const auto hit = static_cast<std::size_t>(shown.rows()[k].HitIndex);
    if (shown.sourceHits[hit].FileName == file &&
        shown.sourceHits.placeOf(hit) == velmora::HitPlace{.line = line, .nodeToken = node}) {
      return static_cast<int>(k) + 1;
    }
  }
  return -1;
}

// A click on the pane line, then Ctrl+Enter as the user types it (back in
// the main window, when a view was opened before).
velmora::FileViewWindow* showInFileByKey(QueryWindow& w, int paneLine) {
  w.window().activateWindow();
  if (!QTest::qWaitForWindowActive(&w.window())) {
    return nullptr;
  }
  QTest::mouseClick(w.pane()->viewport(), Qt::LeftButton, {}, w.pane()->pointOf({paneLine, 2}));
  w.pane()->setFocus();
  pressAsUser(Qt::Key_Return, Qt::ControlModifier);
  return w.window().findChild<velmora::FileViewWindow*>("frmFileView");
}

QString rowText(velmora::FileViewWindow* view, int row) {
  QAbstractItemModel* model = view->linesView()->model();
  return model->data(model->index(row, 0)).toString();
}

QPushButton* button(velmora::FileViewWindow* view, const char* name) {
  return view->findChild<QPushButton*>(name);
}

}  // namespace

class FileViewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlEnterOpensTheHitAndTheButtonsWalkTheResult();
  void contextMenuOffersShowInFile();
  void changedFileIsSaidToBeSo();
  void countDetailPaneOpensItsHit();
  void newQueryLetsTheViewGoOfTheOldResult();
};

void FileViewWindowTest::ctrlEnterOpensTheHitAndTheButtonsWalkTheResult() {
  QueryWindow w;
  w.openCorpus({{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  w.query("cat_NN1");
  // The second hit of line 3 of alpha.txt: the fifth token.
  const int paneLine = paneLineOf(w, "alpha.txt", 2, 4);
  QVERIFY(paneLine > 0);
  velmora::FileViewWindow* view = showInFileByKey(w, paneLine);
  QVERIFY(view != nullptr);
  QVERIFY(view->isVisible());
  QCOMPARE(view->shownLine(), 2);
  QCOMPARE(view->placeText(), "alpha.txt    line 3    hit 3 of 3 in this file");
  QCOMPARE(view->linesView()->currentIndex().row(), 2);
  // The whole file can be scrolled, each line with its number.
  QCOMPARE(view->linesView()->model()->rowCount(), 3);
  QCOMPARE(rowText(view, 0), "1\tthe_AT cat_NN1 sat_VVD");
  QVERIFY(!button(view, "btnFileViewNext")->isEnabled());

  QTest::mouseClick(button(view, "btnFileViewPrevious"), Qt::LeftButton);
  QCOMPARE(view->placeText(), "alpha.txt    line 3    hit 2 of 3 in this file");
  QTest::mouseClick(button(view, "btnFileViewPrevious"), Qt::LeftButton);
  QCOMPARE(view->placeText(), "alpha.txt    line 1    hit 1 of 3 in this file");
  QVERIFY(!button(view, "btnFileViewPrevious")->isEnabled());
  QVERIFY(!button(view, "btnFileViewPreviousFile")->isEnabled());

  QTest::mouseClick(button(view, "btnFileViewNextFile"), Qt::LeftButton);
  QCOMPARE(view->placeText(), "beta.txt    line 2    hit 1 of 1 in this file");
  QCOMPARE(view->shownLine(), 1);
  QVERIFY(!button(view, "btnFileViewNextFile")->isEnabled());
  // Tags hidden: each token as its word.
  QTest::mouseClick(view->findChild<QCheckBox*>("crbxFileViewTags"), Qt::LeftButton, {},
                    QPoint(8, 8));
  QCOMPARE(rowText(view, 1), "2\tbig cat ran");
  QTest::mouseClick(button(view, "btnFileViewPreviousFile"), Qt::LeftButton);
  QCOMPARE(view->placeText(), "alpha.txt    line 1    hit 1 of 3 in this file");
  QCOMPARE(rowText(view, 2), "3\ta cat and a cat");
}

void FileViewWindowTest::contextMenuOffersShowInFile() {
  QueryWindow w;
  w.openCorpus({{"alpha.txt", kAlpha}});
  w.query("cat_NN1");
  auto* menu = w.window().findChild<QMenu*>("popMenuQueryCmd");
  QVERIFY(menu != nullptr);
  QCOMPARE(menu->actions().value(0)->objectName(), "itmShowInFile");
  QTest::mouseClick(w.pane()->viewport(), Qt::LeftButton, {},
                    w.pane()->pointOf({paneLineOf(w, "alpha.txt", 0, 1), 2}));
  menu->actions().value(0)->trigger();
  auto* view = w.window().findChild<velmora::FileViewWindow*>("frmFileView");
  QVERIFY(view != nullptr);
  QCOMPARE(view->placeText(), "alpha.txt    line 1    hit 1 of 3 in this file");
}

void FileViewWindowTest::changedFileIsSaidToBeSo() {
  QueryWindow w;
  w.openCorpus({{"alpha.txt", kAlpha}});
  w.query("cat_NN1");
  writeFile(w.corpusFolder() + "/alpha.txt", "new_JJ\n" + kAlpha);
  velmora::FileViewWindow* view = showInFileByKey(w, paneLineOf(w, "alpha.txt", 0, 1));
  QVERIFY(view != nullptr);
  QCOMPARE(view->shownLine(), -1);
  QVERIFY(view->messageText().contains("has changed since the query"));
  QVERIFY(!view->linesView()->isVisible());
}

void FileViewWindowTest::countDetailPaneOpensItsHit() {
  QueryWindow w;
  w.openCorpus({{"alpha.txt", kAlpha}, {"beta.txt", kBeta}});
  w.window().pages()->setCurrentWidget(w.widget("tsCount"));
  w.combo("cbxInputStrN")->setEditText("big_JJ cat_NN1");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  auto* list = w.find<QTableView>("lsvCountResult");
  const QPoint row = list->visualRect(list->model()->index(0, 1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
  auto* detail = w.find<velmora::ResultPane>("rdtDetail");
  QTest::mouseClick(detail->viewport(), Qt::LeftButton, {}, detail->pointOf({1, 2}));
  detail->setFocus();
  pressAsUser(Qt::Key_Enter, Qt::ControlModifier);
  auto* view = w.window().findChild<velmora::FileViewWindow*>("frmFileView");
  QVERIFY(view != nullptr);
  QCOMPARE(view->placeText(), "beta.txt    line 2    hit 1 of 1 in this file");
}

void FileViewWindowTest::newQueryLetsTheViewGoOfTheOldResult() {
  QueryWindow w;
  w.openCorpus({{"alpha.txt", kAlpha}});
  w.query("cat_NN1");
  velmora::FileViewWindow* view = showInFileByKey(w, paneLineOf(w, "alpha.txt", 0, 1));
  QVERIFY(view != nullptr);
  w.query("a_AT");
  QTest::mouseClick(button(view, "btnFileViewNext"), Qt::LeftButton);
  QVERIFY(view->messageText().contains("another result"));
  QVERIFY(!button(view, "btnFileViewNext")->isEnabled());
  // A line of the new result opens as before.
  view = showInFileByKey(w, paneLineOf(w, "alpha.txt", 2, 3));
  QCOMPARE(view->placeText(), "alpha.txt    line 3    hit 2 of 2 in this file");
}

VELMORA_QTEST_MAIN(FileViewWindowTest)
#include "file_view_window_test.moc"
