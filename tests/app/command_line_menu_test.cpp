// "Copy Command Line" in the window: the context menu of each result copies
// a command that, pasted into a shell with velmora-cli on the PATH, prints
// byte for byte what the result's Save writes, the window's actions after
// the run (highlights, Change Mode, table edits) included; a result the
// command cannot rebuild disables the entry and says why.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "colligate_page.h"
#include "command_line_copy.h"
#include "command_line_menu.h"
#include "offscreen_main.h"
#include "query_window.h"

using velmora::testing::copyCommandLine;
using velmora::testing::MenuEntry;
using velmora::testing::QueryWindow;
using velmora::testing::readFileBytes;
using velmora::testing::runInShell;

namespace {

// File names a shell would misread, checked beside a plain one.
std::vector<std::pair<QString, std::string>> awkwardCorpus() {
  const std::string text =
      "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
      "a_AT big_JJ Cat_NN1 sat_VVD on_II a_AT chair_NN1 ._.\r\n"
      "my_APPGE cat_NN1 ran_VVD to_II the_AT door_NN1\r\n";
  return {{"it's $(touch ran).txt", text},
          {"tab\there `id`.txt", text},
          {"plain.txt", "the_AT cat_NN1 is_VBZ here_RL\r\n"}};
}

// Copies the command line of target's result, runs it and returns its
// output; copied, when given, receives the line.
QByteArray copiedOutput(QWidget* target, const QString& workFolder, QString* copied = nullptr) {
  const MenuEntry entry = copyCommandLine(target);
  if (!entry.enabled) {
    qWarning() << "disabled:" << entry.toolTip;
    return "disabled";
  }
  if (copied != nullptr) {
    *copied = entry.copied;
  }
  if (!entry.copied.startsWith("velmora-cli ")) {
    qWarning() << "copied:" << entry.copied;
    return "nothing copied";
  }
  return runInShell(entry.copied, workFolder, QStringLiteral(VELMORA_CLI_PATH));
}

void clickBox(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

QByteArray save(QueryWindow& w, QPushButton* button, const QString& path, int filterIndex = 0) {
  w.prompts().saveAnswers.push_back({path, filterIndex});
  QTest::mouseClick(button, Qt::LeftButton);
  return readFileBytes(path);
}

}  // namespace

class CommandLineMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void queryCommandPrintsWhatSaveWrites_data();
  void queryCommandPrintsWhatSaveWrites();
  void queryCommandFollowsMarksAndChangeMode();
  void queryCommandRepeatsTheHighlights();
  void countCommandPrintsWhatSaveWrites();
  void countChangeModeCommandRepeatsTheSearch();
  void colligateCommandPrintsWhatSaveWritesAfterSorts();
  void colligateCommandRepeatsTheEdits();
  void keywordsCommandPrintsWhatSaveWrites();
  void plotCommandPrintsTheSavedFigures();
};

void CommandLineMenuTest::queryCommandPrintsWhatSaveWrites_data() {
  QTest::addColumn<QString>("filter");  // "": the folder stands for the corpus
  QTest::addColumn<QString>("sort");
  QTest::addColumn<bool>("literal");
  QTest::addColumn<bool>("color");  // the coloured pane, saved as rich text
  QTest::newRow("whole folder") << QString() << QString("RIGHT-L") << false << false;
  QTest::newRow("filtered files, literal, sorted by file")
      << QString("it|tab") << QString("FILE") << true << false;
  QTest::newRow("in colour, no file names") << QString() << QString("CENTER-L") << false << true;
}

void CommandLineMenuTest::queryCommandPrintsWhatSaveWrites() {
  QFETCH(QString, filter);
  QFETCH(QString, sort);
  QFETCH(bool, literal);
  QFETCH(bool, color);
  QueryWindow w;
  w.openCorpus(awkwardCorpus());
  if (color) {
    w.window().pages()->setCurrentWidget(w.widget("tsSettings"));
    clickBox(w.check("crbxShowColor"));
    clickBox(w.check("crbxShowFileName"));
    w.window().pages()->setCurrentWidget(w.page());
  }
  if (!filter.isEmpty()) {
    w.window().pages()->setCurrentWidget(w.widget("tsSettings"));
    w.typeInto(w.edit("edtFilterStr"), filter);
    QTest::mouseClick(w.button("btnFilter"), Qt::LeftButton);
    QCOMPARE(w.checkedPaths().size(), std::size_t{2});
    w.window().pages()->setCurrentWidget(w.page());
  }
  w.combo("cbxSortType")->setCurrentText(sort);
  if (literal) {
    clickBox(w.check("crbxByLit"));
  }
  w.query(literal ? "cat" : "cat_\\S+");
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSave"), out.path() + "/pane", color ? 1 : 0);
  QVERIFY2(saved.count(color ? "cat" : "\tit's $(touch ran).txt") >= 3, saved.constData());
  QString line;
  QCOMPARE(copiedOutput(w.pane(), out.path(), &line), saved);
  QCOMPARE(copyCommandLine(w.pane()).toolTip.contains("rich text"), color);
  QVERIFY(!QFile::exists(out.path() + "/ran"));
  // The folder when it lists exactly the checked files, else the files.
  QCOMPARE(line.endsWith(" " + w.corpusFolder()), filter.isEmpty());
  QCOMPARE(line.contains("plain.txt"), false);
}

void CommandLineMenuTest::queryCommandFollowsMarksAndChangeMode() {
  QueryWindow w;
  w.openCorpus(awkwardCorpus());
  const MenuEntry empty = copyCommandLine(w.pane());
  QVERIFY(!empty.enabled);
  QCOMPARE(empty.toolTip, QString("The pane shows no result."));
  w.query("cat_\\S+");
  QVERIFY(copyCommandLine(w.pane()).enabled);

  // The plain text Save writes shows no marks: the command stays that of the run.
  w.typeInto(w.combo("cbxQSearch"), "cat");
  QTest::mouseClick(w.button("btnHighlight"), Qt::LeftButton);
  QVERIFY(!w.pane()->markLayers().empty());
  const MenuEntry marked = copyCommandLine(w.pane());
  QVERIFY(marked.enabled);
  QVERIFY2(marked.toolTip.contains("plain text"), qPrintable(marked.toolTip));
  QVERIFY(!marked.copied.contains("--highlight"));

  // Change Mode shows the hits anew unsearched, sorted with the Case box
  // checked since: the command repeats the search with its own case.
  clickBox(w.check("crbxReSort"));
  clickBox(w.check("crbxCaseSen"));
  w.combo("cbxL")->setCurrentText("WORD");
  w.combo("cbxSortType")->setCurrentText("CENTER-R");
  w.clickQuery();
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSave"), out.path() + "/pane");
  QVERIFY2(saved.contains("Cat"), saved.constData());
  QString line;
  QCOMPARE(copiedOutput(w.pane(), out.path(), &line), saved);
  QVERIFY2(line.contains("--case") && line.contains("--search-case=no"), qPrintable(line));
}

// Each highlight of the coloured pane, in order, with its colour (the box
// moves on from red after each) and scope; one run after the Case box
// changed cannot be said.
void CommandLineMenuTest::queryCommandRepeatsTheHighlights() {
  QueryWindow w;
  w.openCorpus(awkwardCorpus());
  w.window().pages()->setCurrentWidget(w.widget("tsSettings"));
  clickBox(w.check("crbxShowColor"));
  w.window().pages()->setCurrentWidget(w.page());
  w.query("cat_\\S+");
  w.typeInto(w.combo("cbxQSearch"), "VVD");
  QTest::mouseClick(w.button("btnHighlight"), Qt::LeftButton);
  w.combo("cbxSearchRange")->setCurrentText("LEFT");
  w.combo("cbxQSearch")->setEditText(QString());
  w.typeInto(w.combo("cbxQSearch"), "AT|it's");
  QTest::mouseClick(w.button("btnHighlight"), Qt::LeftButton);
  QCOMPARE(w.pane()->markLayers().size(), std::size_t{2});
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSave"), out.path() + "/pane.rtf", 1);
  QVERIFY2(saved.contains("\\ul "), saved.constData());
  QString line;
  QCOMPARE(copiedOutput(w.pane(), out.path(), &line), saved);
  QVERIFY2(line.contains("--highlight=VVD '--highlight=AT|it'\\''s' --highlight-color=lime "
                         "--highlight-scope=LEFT"),
           qPrintable(line));

  clickBox(w.check("crbxCaseSen"));
  w.combo("cbxQSearch")->setEditText(QString());
  w.typeInto(w.combo("cbxQSearch"), "JJ");  // in the left context, as the scope still says
  QTest::mouseClick(w.button("btnHighlight"), Qt::LeftButton);
  QVERIFY(w.check("crbxCaseSen")->isChecked());
  QCOMPARE(w.pane()->markLayers().size(), std::size_t{3});
  const MenuEntry changed = copyCommandLine(w.pane());
  QVERIFY(!changed.enabled);
  QVERIFY2(changed.toolTip.contains("Case"), qPrintable(changed.toolTip));
}

void CommandLineMenuTest::countCommandPrintsWhatSaveWrites() {
  QueryWindow w;
  w.openCorpus(awkwardCorpus());
  w.window().pages()->setCurrentWidget(w.widget("tsCount"));
  w.combo("cbxSortTypeN1")->setCurrentText("CENTER-L");
  w.combo("cbxInputStrN")->setEditText("cat_\\S+");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  auto* list = w.find<QTableView>("lsvCountResult");
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSaveN"), out.path() + "/count.txt");
  QVERIFY2(saved.contains("NN1"), saved.constData());
  QCOMPARE(copiedOutput(list, out.path()), saved);

  // Save writes the node column as the sort selector shows it now.
  w.combo("cbxSortTypeN1")->setCurrentText("Freq.");
  const MenuEntry resorted = copyCommandLine(list);
  QVERIFY(!resorted.enabled);
  QVERIFY2(resorted.toolTip.contains("sort"), qPrintable(resorted.toolTip));
}

// Change Mode groups the last search's hits, whichever page searched, with
// the page's modes, Case box and sort: the command repeats that search.
void CommandLineMenuTest::countChangeModeCommandRepeatsTheSearch() {
  QueryWindow w;
  w.openCorpus(awkwardCorpus());
  w.window().pages()->setCurrentWidget(w.widget("tsCount"));
  w.combo("cbxInputStrN")->setEditText("cat_\\S+");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  clickBox(w.check("crbxReSortN"));
  clickBox(w.check("crbxCaseSenN"));
  w.combo("cbxCN1")->setCurrentText("WORD");
  w.combo("cbxSortTypeN1")->setCurrentText("CENTER-L");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  auto* list = w.find<QTableView>("lsvCountResult");
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSaveN"), out.path() + "/count.txt");
  QVERIFY2(saved.contains(" Cat "), saved.constData());  // found ignoring case, grouped apart
  QString line;
  QCOMPARE(copiedOutput(list, out.path(), &line), saved);
  QVERIFY2(line.contains("--case") && line.contains("--search-case=no"), qPrintable(line));

  // The Query page searches the shared engine; Change Mode groups its hits.
  w.window().pages()->setCurrentWidget(w.page());
  w.query("sat_\\S+");
  w.window().pages()->setCurrentWidget(w.widget("tsCount"));
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  const QByteArray regrouped = save(w, w.button("btnSaveN"), out.path() + "/sat.txt");
  QVERIFY2(regrouped.contains(" sat "), regrouped.constData());
  QCOMPARE(copiedOutput(list, out.path(), &line), regrouped);
  QVERIFY2(line.contains("sat_"), qPrintable(line));
}

void CommandLineMenuTest::colligateCommandPrintsWhatSaveWritesAfterSorts() {
  QueryWindow w;
  w.window().pages()->setCurrentWidget(w.widget("tsSettings"));
  clickBox(w.check("crbxShowHiddenTools"));
  w.openCorpus(awkwardCorpus());
  w.window().pages()->setCurrentWidget(w.widget("tsColligate"));
  w.combo("cbxLeftSpan")->setCurrentIndex(3);
  w.combo("cbxRightSpan")->setCurrentIndex(2);
  w.combo("cbxNode")->setEditText("cat");
  QTest::mouseClick(w.button("btnCol"), Qt::LeftButton);
  auto* table = w.find<QTableView>("lsvColligate");
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSaveCol"), out.path() + "/table.xls");
  QVERIFY(saved.contains("sat"));
  QCOMPARE(copiedOutput(table, out.path()), saved);

  // Header clicks re-sort the rows Save writes: descending, then ascending.
  for (const int column : {2, 4}) {
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(table->horizontalHeader()->sectionViewportPosition(column) + 5, 5));
  }
  const QByteArray sorted = save(w, w.button("btnSaveCol"), out.path() + "/sorted.xls");
  QVERIFY(sorted != saved);
  QString line;
  QCOMPARE(copiedOutput(table, out.path(), &line), sorted);
  QVERIFY2(line.contains("'--sort-rows=f(c)=desc' --sort-rows=MI=asc"), qPrintable(line));
}

// Merge, rename and delete through the table's menu, with names a shell and
// the option values would misread: the command applies them in order.
void CommandLineMenuTest::colligateCommandRepeatsTheEdits() {
  QueryWindow w;
  w.window().pages()->setCurrentWidget(w.widget("tsSettings"));
  clickBox(w.check("crbxShowHiddenTools"));
  w.openCorpus(awkwardCorpus());
  w.window().pages()->setCurrentWidget(w.widget("tsColligate"));
  w.combo("cbxLeftSpan")->setCurrentIndex(3);
  w.combo("cbxRightSpan")->setCurrentIndex(2);
  w.combo("cbxNode")->setEditText("cat");
  QTest::mouseClick(w.button("btnCol"), Qt::LeftButton);
  velmora::ColligatePage& page = *w.window().colligatePage();
  auto* table = w.find<QTableView>("lsvColligate");
  const auto select = [&](std::vector<std::string> collocates) {
    table->clearSelection();
    for (const std::string& collocate : collocates) {
      const velmora::CollocateRows& rows = page.tableModel()->rows();
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].cells[1] == collocate + " ") {
          table->selectionModel()->select(page.tableModel()->index(static_cast<int>(i), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
      }
    }
    QCOMPARE(table->selectionModel()->selectedRows().size(), qsizetype(collocates.size()));
  };
  const auto choose = [&](const char* item) {
    page.popMenuColPopup();
    w.find<QAction>(item)->trigger();
  };
  select({"sat", "on"});
  w.prompts().inputAnswers.push_back(QString("sat,on=\\"));
  choose("itmMerge");
  select({"sat,on=\\"});
  w.prompts().inputAnswers.push_back(QString("it's $(touch ran)"));
  choose("itmRename");
  select({"big", "my"});
  w.prompts().yesNoAnswers.push_back(true);
  choose("itmDelete");
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSaveCol"), out.path() + "/table.xls");
  QVERIFY2(saved.contains("\tit's $(touch ran) \t") && !saved.contains("\tbig "),
           saved.constData());
  QString line;
  QCOMPARE(copiedOutput(table, out.path(), &line), saved);
  QVERIFY(line.contains("--merge="));
  QVERIFY(!QFile::exists(out.path() + "/ran"));

  // A run that ends early empties the table, which no command prints.
  w.combo("cbxNode")->setEditText("nothing");
  QTest::mouseClick(w.button("btnCol"), Qt::LeftButton);
  QVERIFY(page.tableModel()->rows().empty());
  QVERIFY(!copyCommandLine(table).enabled);
}

// The keyword table, sorted by another measure, against a reference folder.
void CommandLineMenuTest::keywordsCommandPrintsWhatSaveWrites() {
  QueryWindow w;
  w.openCorpus(awkwardCorpus());
  QTemporaryDir reference;
  velmora::testing::writeFile(reference.path() + "/-one's.txt",
                              "the_AT dog_NN1 sat_VVD by_II the_AT rug_NN1 ._.\r\n");
  w.window().pages()->setCurrentWidget(w.widget("tsKeywords"));
  auto* table = w.find<QTableView>("lsvKeywords");
  const MenuEntry empty = copyCommandLine(table);
  QVERIFY(!empty.enabled);
  w.prompts().folderAnswers.push_back(reference.path());
  QTest::mouseClick(w.button("btnKwReference"), Qt::LeftButton);
  w.combo("cbxKwSort")->setCurrentText("G2");
  QTest::mouseClick(w.button("btnKw"), Qt::LeftButton);
  QTemporaryDir out;
  const QByteArray saved = save(w, w.button("btnSaveKw"), out.path() + "/keywords.tsv");
  QVERIFY2(saved.contains("sort=G2"), saved.constData());
  QCOMPARE(copiedOutput(table, out.path()), saved);
}

void CommandLineMenuTest::plotCommandPrintsTheSavedFigures() {
  QueryWindow w;
  w.openCorpus(awkwardCorpus());
  clickBox(w.check("crbxByLit"));
  w.query("cat");
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  auto* plot = w.widget("pbxPlot");
  QTemporaryDir out;
  const QByteArray figures = save(w, w.button("btnSavePlot"), out.path() + "/figures.txt", 2);
  QVERIFY(figures.contains("plain.txt"));
  QCOMPARE(copiedOutput(plot, out.path()), figures);
}

VELMORA_QTEST_MAIN(CommandLineMenuTest)
#include "command_line_menu_test.moc"
