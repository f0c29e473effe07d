// The three expression boxes as a keyboard uses them: typing offers the
// history entries that start with the typed text in a list under the box,
// and what runs is the typed text unless an entry is taken from the list
// (the arrow keys or a click). The keys go where a user's keys go, to the
// open list while it is open.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "command_pages.h"
#include "offscreen_main.h"
#include "user_keys.h"

using velmora::testing::CommandPage;
using velmora::testing::kCommandPages;
using velmora::testing::openCommandPages;
using velmora::testing::pressAsUser;
using velmora::testing::QueryWindow;
using velmora::testing::showCommandPage;
using velmora::testing::typeAsUser;

namespace {

// What the page's command found for an expression run by its button.
QString resultOfClicked(QueryWindow& w, const CommandPage& page, const QString& expression) {
  showCommandPage(w, page);
  w.combo(page.box)->setEditText(expression);
  QTest::mouseClick(w.button(page.run), Qt::LeftButton);
  QApplication::processEvents();
  return w.label(page.result)->text();
}

// The entries the open list offers; empty when no list is open.
QStringList offeredEntries() {
  QStringList entries;
  if (auto* list = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget())) {
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      entries.push_back(list->model()->index(row, 0).data().toString());
    }
  }
  return entries;
}

void clickOfferedEntry(int row) {
  auto* list = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
  QVERIFY(list != nullptr);
  const QRect entry = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
  QApplication::processEvents();
}

}  // namespace

class ExpressionBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void whatRunsIsWhatWasTypedOrTaken_data();
  void whatRunsIsWhatWasTypedOrTaken();
  void listOffersEntriesSpelledAsTyped();
};

void ExpressionBoxTest::whatRunsIsWhatWasTypedOrTaken_data() {
  QTest::addColumn<int>("pageIndex");  // in kCommandPages
  QTest::addColumn<QString>("take");   // how an entry is taken: "" (none), "Down", "click"
  QTest::addColumn<QString>("ran");
  for (int page = 0; page < 3; ++page) {
    const QByteArray name = kCommandPages[page].box;
    QTest::newRow(name + ", typed") << page << QString() << "cat";
    QTest::newRow(name + ", Down") << page << "Down"
                                   << "cat_NN1";
    QTest::newRow(name + ", click") << page << "click"
                                    << "cat_NN1";
  }
}

void ExpressionBoxTest::whatRunsIsWhatWasTypedOrTaken() {
  QFETCH(int, pageIndex);
  const CommandPage* page = &kCommandPages[pageIndex];
  QFETCH(QString, take);
  QFETCH(QString, ran);
  QueryWindow w({}, "cat_NN1\r\nmake\r\n");
  openCommandPages(w);

  showCommandPage(w, *page);
  typeAsUser("cat");
  QCOMPARE(offeredEntries(), QStringList({"cat_NN1"}));
  QCOMPARE(w.combo(page->box)->currentText(), QString("cat"));
  if (take == "Down") {
    pressAsUser(Qt::Key_Down);
  } else if (take == "click") {
    clickOfferedEntry(0);
    QCOMPARE(offeredEntries(), QStringList());
  }
  pressAsUser(Qt::Key_Return);
  QCOMPARE(offeredEntries(), QStringList());  // the list closed
  QCOMPARE(w.combo(page->box)->currentText(), ran);
  const QString found = w.label(page->result)->text();

  // The same as the expression run by the button, and not what the other
  // one finds.
  const QString other = ran == "cat" ? "cat_NN1" : "cat";
  QVERIFY2(found != resultOfClicked(w, *page, other), qPrintable(found));
  QCOMPARE(found, resultOfClicked(w, *page, ran));
}

void ExpressionBoxTest::listOffersEntriesSpelledAsTyped() {
  // An entry of another letter case is not offered: taken with "Case"
  // checked, it would search for another expression.
  QueryWindow w({}, "Cat_NN1\r\ncat_NN2\r\ncats\r\nthe cat\r\n");
  openCommandPages(w);
  showCommandPage(w, kCommandPages[0]);
  typeAsUser("cat");
  QCOMPARE(offeredEntries(), QStringList({"cat_NN2", "cats"}));
  pressAsUser(Qt::Key_Escape);
  QCOMPARE(offeredEntries(), QStringList());
  QCOMPARE(w.combo("cbxInputStr")->currentText(), QString("cat"));
}

VELMORA_QTEST_MAIN(ExpressionBoxTest)
#include "expression_box_test.moc"
