// The Count and Colligate tables from the keyboard, the keys going where a
// user's keys go: Tab and Shift+Tab leave a table, Ctrl+Tab and
// Ctrl+Shift+Tab change the page, Enter, Return and Space on a row do what
// a double click does, and Delete on Colligate rows asks what the menu's
// Delete asks.
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "colligate_page.h"
#include "command_pages.h"
#include "count_page.h"
#include "offscreen_main.h"
#include "user_keys.h"

using velmora::testing::kCommandPages;
using velmora::testing::openCommandPages;
using velmora::testing::pressAsUser;
using velmora::testing::QueryWindow;
using velmora::testing::showCommandPage;

namespace {

struct TableOfPage {
  const char* table;
  const char* details;     // the detail pane a double click fills
  const char* status;      // the detail pane's status line
  int page;                // in kCommandPages
  const char* expression;  // one that fills the table with rows
};

const TableOfPage kTables[] = {{"lsvCountResult", "rdtDetail", "edtInfoN", 1, "cat_NN1"},
                               {"lsvColligate", "rdtDetailCol", "edtInfoCol", 2, "cat"}};

// The page's command run (its table then has rows), and the table focused
// by a click on its first row.
QTableView* filledTable(QueryWindow& w, const TableOfPage& table) {
  const auto& page = kCommandPages[table.page];
  showCommandPage(w, page);
  w.combo(page.box)->setEditText(table.expression);
  QTest::mouseClick(w.button(page.run), Qt::LeftButton);
  auto* view = w.find<QTableView>(table.table);
  if (view->model()->rowCount() < 2) {
    qFatal("the table has fewer than two rows");
  }
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, 1)).center());
  QApplication::processEvents();
  return view;
}

QString shownPage(QueryWindow& w) {
  return w.window().pages()->currentWidget()->objectName();
}

// What the detail pane shows: its lines and its status line.
QString details(QueryWindow& w, const TableOfPage& table) {
  return w.find<velmora::ResultPane>(table.details)->lines().join('\n') + "\n" +
         w.edit(table.status)->text();
}

QString detailsOfDoubleClick(QueryWindow& w, const TableOfPage& table, QTableView* view, int row) {
  const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  return details(w, table);
}

}  // namespace

class TableKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void tabKeysLeaveTheTable_data();
  void tabKeysLeaveTheTable();
  void rowKeysDoWhatADoubleClickDoes_data();
  void rowKeysDoWhatADoubleClickDoes();
  void deleteAsksAsTheMenuDoes();
};

void TableKeysTest::tabKeysLeaveTheTable_data() {
  QTest::addColumn<int>("table");  // in kTables
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("page");  // the page shown after the key
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* count;      // the page after the key on the Count page
    const char* colligate;  // and on the Colligate page
  } keys[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier, "tsCount", "tsColligate"},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "tsCount", "tsColligate"},
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "tsColligate", "tsAbout"},
      {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "tsQuery",
       "tsCount"},
  };
  for (int table = 0; table < 2; ++table) {
    for (const auto& k : keys) {
      QTest::newRow(QByteArray(kTables[table].table) + ", " + k.name)
          << table << int(k.key) << int(k.modifiers) << (table == 0 ? k.count : k.colligate);
    }
  }
}

void TableKeysTest::tabKeysLeaveTheTable() {
  QFETCH(int, table);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, page);
  QueryWindow w;
  openCommandPages(w);
  QTableView* view = filledTable(w, kTables[table]);
  QCOMPARE(QApplication::focusWidget(), view);

  pressAsUser(static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
  QCOMPARE(shownPage(w), page);
  QVERIFY(QApplication::focusWidget() != nullptr);
  QVERIFY(QApplication::focusWidget() != view);
}

void TableKeysTest::rowKeysDoWhatADoubleClickDoes_data() {
  QTest::addColumn<int>("table");  // in kTables
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  for (int table = 0; table < 2; ++table) {
    const QByteArray name = kTables[table].table;
    QTest::newRow(name + ", Return") << table << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow(name + ", Enter") << table << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow(name + ", Space") << table << int(Qt::Key_Space) << int(Qt::NoModifier);
  }
}

void TableKeysTest::rowKeysDoWhatADoubleClickDoes() {
  QFETCH(int, table);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  const TableOfPage& of = kTables[table];
  const auto press = [&] {
    pressAsUser(static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
  };
  QueryWindow w;
  openCommandPages(w);
  QTableView* view = filledTable(w, of);
  const QString second = detailsOfDoubleClick(w, of, view, 1);
  const QString first = detailsOfDoubleClick(w, of, view, 0);
  QVERIFY(first != second);

  // The row the arrow keys went to, then the first row once more.
  pressAsUser(Qt::Key_Down);
  press();
  QCOMPARE(details(w, of), second);
  QCOMPARE(QApplication::focusWidget(), view);
  pressAsUser(Qt::Key_Up);
  press();
  QCOMPARE(details(w, of), first);

  // The focus come by Tab stands on a row it does not select: the key
  // opens that row all the same.
  detailsOfDoubleClick(w, of, view, 1);
  view->clearSelection();
  view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                          QItemSelectionModel::NoUpdate);
  press();
  QCOMPARE(details(w, of), first);
}

void TableKeysTest::deleteAsksAsTheMenuDoes() {
  QueryWindow w;
  openCommandPages(w);
  QTableView* view = filledTable(w, kTables[1]);
  velmora::ColligatePage* page = w.window().colligatePage();
  const std::size_t rows = page->tableModel()->rows().size();
  pressAsUser(Qt::Key_Down, Qt::ShiftModifier);  // the first two rows

  w.prompts().yesNoAnswers = {false, true};
  pressAsUser(Qt::Key_Delete);
  QCOMPARE(page->tableModel()->rows().size(), rows);
  pressAsUser(Qt::Key_Delete);
  QCOMPARE(page->tableModel()->rows().size(), rows - 2);
  QCOMPARE(w.prompts().textsOf("question"),
           QStringList(2, "2 line(s) will be deleted, are you sure?"));
  // The window given back after the deletion, the focus where it was.
  QCOMPARE(QApplication::focusWidget(), view);
  QCOMPARE(w.prompts().unexpected, 0);
}

VELMORA_QTEST_MAIN(TableKeysTest)
#include "table_keys_test.moc"
