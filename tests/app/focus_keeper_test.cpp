// The keyboard focus through the commands that disable the window or the
// box that has the focus: a run ends with the focus in the page's
// expression box, a highlight or a save with the focus where it was, so the
// next keys (typing, Ctrl+Tab) reach the window without a Tab first.
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "command_pages.h"
#include "offscreen_main.h"
#include "user_keys.h"

using velmora::testing::kCommandPages;
using velmora::testing::openCommandPages;
using velmora::testing::pressAsUser;
using velmora::testing::QueryWindow;
using velmora::testing::showCommandPage;
using velmora::testing::typeAsUser;

namespace {

QString shownPage(QueryWindow& w) {
  return w.window().pages()->currentWidget()->objectName();
}

// The next keys reach the focused box, and Ctrl+Tab changes the page.
void keysReachTheWindow(QueryWindow& w, QWidget* focused, const QString& page) {
  QCOMPARE(QApplication::focusWidget(), focused);
  if (auto* box = qobject_cast<QComboBox*>(focused)) {
    const QString before = box->currentText();
    typeAsUser("x");
    QCOMPARE(box->currentText(), before + "x");
  }
  pressAsUser(Qt::Key_Tab, Qt::ControlModifier);
  QVERIFY(shownPage(w) != page);
}

}  // namespace

class FocusKeeperTest : public QObject {
  Q_OBJECT

 private slots:
  void runEndsWithTheFocusInTheBox_data();
  void runEndsWithTheFocusInTheBox();
  void highlightKeepsTheFocusInItsBox_data();
  void highlightKeepsTheFocusInItsBox();
  void saveKeepsTheFocusOnItsButton();
};

void FocusKeeperTest::runEndsWithTheFocusInTheBox_data() {
  QTest::addColumn<int>("page");  // in kCommandPages
  for (int page = 0; page < 3; ++page) {
    QTest::newRow(kCommandPages[page].box) << page;
  }
}

void FocusKeeperTest::runEndsWithTheFocusInTheBox() {
  QFETCH(int, page);
  const auto& controls = kCommandPages[page];
  QueryWindow w;
  openCommandPages(w);
  showCommandPage(w, controls);
  typeAsUser("cat_NN1");
  pressAsUser(Qt::Key_Return);
  QCOMPARE(w.items(controls.box), QStringList({"cat_NN1"}));  // the command ran
  keysReachTheWindow(w, w.combo(controls.box), controls.page);
}

void FocusKeeperTest::highlightKeepsTheFocusInItsBox_data() {
  QTest::addColumn<int>("page");  // in kCommandPages
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("summary");
  QTest::newRow("Query") << 0 << "cbxQSearch"
                         << "lblInfo";
  QTest::newRow("Count details") << 1 << "cbxQSearchN"
                                 << "lblInfoN2";
}

void FocusKeeperTest::highlightKeepsTheFocusInItsBox() {
  QFETCH(int, page);
  QFETCH(QString, box);
  QFETCH(QString, summary);
  const auto& controls = kCommandPages[page];
  QueryWindow w;
  openCommandPages(w);
  showCommandPage(w, controls);
  typeAsUser("cat_NN1");
  pressAsUser(Qt::Key_Return);
  if (page == 1) {
    // The first pattern's hits into the detail pane, from the keyboard.
    QWidget* table = w.widget("lsvCountResult");
    table->setFocus(Qt::TabFocusReason);
    pressAsUser(Qt::Key_Return);
  }
  QComboBox* find = w.combo(qPrintable(box));
  find->setFocus(Qt::TabFocusReason);
  typeAsUser("cat");
  pressAsUser(Qt::Key_Return);
  const QString marks = w.label(qPrintable(summary))->text();
  QVERIFY2(marks.contains("Mark hit(s): "), qPrintable(marks));
  keysReachTheWindow(w, find, controls.page);
}

void FocusKeeperTest::saveKeepsTheFocusOnItsButton() {
  QueryWindow w;
  openCommandPages(w);
  showCommandPage(w, kCommandPages[0]);
  typeAsUser("cat_NN1");
  pressAsUser(Qt::Key_Return);
  QTemporaryDir out;
  w.prompts().saveAnswers.push_back({out.path() + "/hits.txt", 0});
  QPushButton* save = w.button("btnSave");
  save->setFocus(Qt::TabFocusReason);
  pressAsUser(Qt::Key_Space);
  QVERIFY(QFile::exists(out.path() + "/hits.txt"));
  keysReachTheWindow(w, save, "tsQuery");
}

VELMORA_QTEST_MAIN(FocusKeeperTest)
#include "focus_keeper_test.moc"
