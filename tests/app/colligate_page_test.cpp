// The Colligate page in the window: runs whose saved table is byte for byte
// what velmora-cli colligate prints, the button's enabled rules, the column
// sort, the edits followed by Save, the drill-down with and without
// "Insert", the held stages of a second run, and the opt-in that shows the
// page, kept across a restart.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "colligate_page.h"
#include "frequency_list_panel.h"
#include "offscreen_main.h"
#include "qt_text.h"
#include "velmora/collocate_table.h"
#include "velmora/grouping.h"
#include "velmora/text.h"
#include "window_fixture.h"

using velmora::testing::readFileBytes;
using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

// Two tagged files around the node cat: repeated neighbours (the, sat,
// on), letter-case variants, a number, a hit at a line's start, and lines
// without the node, so that the scores differ.
const char* const kAlpha =
    "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
    "The_AT Cat_NN1 ate_VVD a_AT fish_NN1 ._.\r\n"
    "a_AT big_JJ cat_NN1 sat_VVD on_II 3_MC chairs_NN2 ._.\r\n"
    "cat_NN1 food_NN1 is_VBZ good_JJ ,_,\r\n";
// Here the, a, sat and ate also stand in lines that lack cat, so a word's count in the whole
// corpus can exceed its count near the node.
const char* const kBeta =
    "a_AT cat_NN1 ran_VVD to_II a_AT door_NN1 ._.\r\n"
    "no_AT cats_NN2 here_RL\r\n"
    "my_APPGE cat_NN1 sat_VVD on_II a_AT mat_NN1\r\n"
    "I_PPIS1 saw_VVD the_AT cat_NN1\r\n"
    "the_AT dog_NN1 sat_VVD by_II the_AT rug_NN1 ._.\r\n"
    "a_AT dog_NN1 ate_VVD a_AT bone_NN1 ._.\r\n"
    "the_AT bird_NN1 sang_VVD to_II the_AT sun_NN1 ._.\r\n";

// A click on a check box's indicator (a click beside its caption misses it).
void clickBox(QAbstractButton* box) {
  // The point lies eight pixels from the left edge at half height. Each call toggles the box, so
  // two calls in a row bring back the first state.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Drives the page as a user would, finding widgets by object name and queueing dialog answers
// before the click that asks for them. A run needs optIn, chooseCorpus and openPage first, in that
// order, because the tab is hidden until the opt-in and disabled until a file is checked.
class ColligateFixture : public WindowFixture {
 public:
  // Fixtures given the same program folder share its settings files, which is how the restart test
  // carries a choice from one window to the next.
  explicit ColligateFixture(const QString& programFolder = {}) : WindowFixture(programFolder) {
    // Rows and headers are clicked at pixel positions, so the window gets a roomy size before it
    // is shown.
    window().resize(1100, 800);
    show();
  }

  // Leaves the Settings page in front, so a test calls openPage again before it touches the table.
  void chooseCorpus(const QString& folder) {
    window().pages()->setCurrentWidget(find<QWidget>("tsSettings"));
    prompts().folderAnswers.push_back(folder);
    QTest::mouseClick(find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  }
  // This is a toggle: a second call, or a call in a window that starts with the tools shown, hides
  // them again.
  void optIn() {
    window().pages()->setCurrentWidget(find<QWidget>("tsSettings"));
    clickBox(find<QCheckBox>("crbxShowHiddenTools"));
  }
  void openPage() {
    window().pages()->setCurrentWidget(find<QWidget>("tsColligate"));
    // Handles the pending events, so that the page just brought to the front is laid out before a
    // test clicks in it by position.
    QApplication::processEvents();
  }

  velmora::ColligatePage& page() { return *window().colligatePage(); }
  QTableView* table() { return find<QTableView>("lsvColligate"); }
  // A reference to the model's own rows in the order shown, not a copy. A test that needs old
  // values after an edit has to copy the row first.
  const velmora::CollocateRows& rows() { return page().tableModel()->rows(); }
  QString info() { return find<QLabel>("lbColInfo")->text(); }
  QString status() { return find<QLineEdit>("edtInfoCol")->text(); }

  void select(const char* box, const QString& text) {
    QComboBox* combo = find<QComboBox>(box);
    const int at = combo->findText(text);
    // findText gives -1 for a text the box lacks. Setting that index would clear the choice, so
    // the check comes first and names the missing text.
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
  }
  // The spans are passed as list indexes. This works because the entries start at "0" and rise by
  // one, so index 3 is span 3.
  void setSpans(int left, int right) {
    find<QComboBox>("cbxLeftSpan")->setCurrentIndex(left);
    find<QComboBox>("cbxRightSpan")->setCurrentIndex(right);
  }
  // Types the node without picking a list entry, then clicks. Tests read rows() straight
  // afterwards, so they rely on the run being finished when the click returns. On a disabled
  // button the click does nothing.
  void run(const QString& node) {
    find<QComboBox>("cbxNode")->setEditText(node);
    QTest::mouseClick(find<QPushButton>("btnCol"), Qt::LeftButton);
  }
  // The rows whose collocate cells are these, selected (indexes in table order).
  void selectRows(const std::vector<int>& indexes) {
    // Without clearing, the rows of an earlier call would stay selected, since the Select flag
    // below only adds. The Rows flag widens each index in column 0 to its whole row.
    table()->clearSelection();
    for (const int row : indexes) {
      table()->selectionModel()->select(page().tableModel()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // An item of the popup menu, chosen as the menu opens on the selection.
  void choose(const char* item) {
    // The popup handler sets which items are enabled from the current selection, and trigger()
    // does nothing on a disabled item, so the handler has to run first.
    page().popMenuColPopup();
    find<QAction>(item)->trigger();
  }
  // Finds a collocate by its exact text, letter case included. The cell holds the word and one
  // blank, so "the" finds "the " but not "The ". Gives -1 when no row matches.
  int rowOf(const std::string& collocate) {
    for (std::size_t i = 0; i < rows().size(); ++i) {
      if (rows()[i].cells[1] == collocate + " ") {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  void doubleClickRow(int row) {
    // visualRect is in viewport coordinates, so the events go to the viewport and not to the table
    // itself. The row must be on screen.
    const QPoint at = table()->visualRect(page().tableModel()->index(row, 1)).center();
    // An item view accepts a double click only on the index pressed just before, so a plain click
    // on the same spot comes first.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, at);
  }
  // Save to path; returns the bytes written.
  QByteArray save(const QString& path) {
    // The answer waits in the queue before the click that asks for it. The file is read right
    // after the click, so saving has to be complete by then.
    prompts().saveAnswers.push_back({path, 0});
    QTest::mouseClick(find<QPushButton>("btnSaveCol"), Qt::LeftButton);
    return readFileBytes(path);
  }
};

// Tests declare this before the fixture. Locals are destroyed in reverse order, so the window goes
// first and the temporary folder is removed after it.
struct Corpus {
  QTemporaryDir temp;
  QString folder;
  Corpus() {
    // Nothing here creates this sub-folder, so writeFile is relied on to make it.
    folder = temp.path() + "/corpus";
    writeFile(folder + "/alpha.txt", kAlpha);
    writeFile(folder + "/beta.txt", kBeta);
  }
};

// Runs the command-line program and returns its standard output as raw bytes. Any failure gives a
// short text that equals no table, so the caller's comparison fails while the program's error
// output goes to the log.
QByteArray cliColligate(const QStringList& arguments) {
  QProcess cli;
  cli.start(QStringLiteral(VELMORA_CLI_PATH), QStringList{"colligate"} + arguments);
  // Waits at most 60 seconds. A program that cannot be started also ends up in this branch.
  if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
    qWarning() << cli.readAllStandardError();
    return "cli failed";
  }
  return cli.readAllStandardOutput();
}

}  // namespace

class ColligatePageTest : public QObject {
  Q_OBJECT

 private slots:
  void savedTableIsWhatTheCommandLinePrints_data();
  void savedTableIsWhatTheCommandLinePrints();
  void buttonNeedsANodeAndASpan();
  void headerClicksSortDescendingThenAscending();
  void columnsFitTheirWidestNumber();
  void editsThenSave();
  void doubleClickShowsTheHitsWithAndWithoutInsert();
  void secondRunReusesHeldStages();
  void leftOutCollocatesAreCountedInTheStatusLine();
  void optInShowsTheToolsAndSurvivesARestart();
};

// Every row states one set of choices twice, as widget values and as command-line options. The two
// must be kept in step by hand; where an option is left out, the program's default has to equal
// the widget value.
void ColligatePageTest::savedTableIsWhatTheCommandLinePrints_data() {
  QTest::addColumn<QString>("node");
  QTest::addColumn<QString>("collMode");
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("right");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<QStringList>("cliOptions");
  QTest::newRow("word, 3 and 3") << "cat"
                                 << "WORD" << 3 << 3 << "None" << 0.0 << false
                                 << QStringList{"--span-left", "3", "--span-right", "3"};
  // A left span of 0 shows that one side alone is enough, and the case option is paired with the
  // ticked case box.
  QTest::newRow("both, right only, case")
      << "cat"
      << "BOTH" << 0 << 2 << "None" << 0.0 << true
      << QStringList{"--coll-mode", "BOTH", "--span-left", "0", "--span-right", "2", "--case"};
  // No right span is passed, although the window uses 5, so this row also holds the program to a
  // default right span of 5.
  QTest::newRow("pos, min f(n,c) 2")
      << "cat"
      << "POS" << 4 << 5 << "Min f(n,c)" << 2.0 << false
      << QStringList{"--coll-mode", "POS", "--span-left", "4", "--min", "Min f(n,c)", "2"};
  // A fractional minimum checks that 1.5 means the same in the spin box and as an argument, here
  // with another node and another score.
  QTest::newRow("min MI 1.5") << "sat"
                              << "WORD" << 2 << 2 << "Min MI" << 1.5 << false
                              << QStringList{"--span-left", "2",      "--span-right", "2",
                                             "--min",       "Min MI", "1.5"};
}

// Sets up the page through its widgets, runs it, saves the table, then runs the command-line
// program on the same folder and compares the two results byte for byte.
void ColligatePageTest::savedTableIsWhatTheCommandLinePrints() {
  QFETCH(QString, node);
  QFETCH(QString, collMode);
  QFETCH(int, left);
  QFETCH(int, right);
  QFETCH(QString, filter);
  QFETCH(double, minimum);
  QFETCH(bool, caseSensitive);
  QFETCH(QStringList, cliOptions);
  Corpus corpus;
  ColligateFixture f;
  // The opt-in comes first because the tab is hidden without it, then the folder, because the tab
  // is disabled while no file is checked.
  f.optIn();
  f.chooseCorpus(corpus.folder);
  f.openPage();
  f.select("cbxCollMode", collMode);
  f.setSpans(left, right);
  f.select("cbxMinValue", filter);
  // The minimum can be edited only while a filter is chosen. With "None" the box is disabled and
  // the value set below is 0.
  QCOMPARE(f.find<QDoubleSpinBox>("edtMinValue")->isEnabled(), filter != "None");
  f.find<QDoubleSpinBox>("edtMinValue")->setValue(minimum);
  f.find<QCheckBox>("crbxColCase")->setChecked(caseSensitive);
  f.run(node);

  // Two empty tables could agree without showing anything, so the run must give rows before the
  // files are compared.
  QVERIFY(!f.rows().empty());
  QVERIFY(f.window().isEnabled());
  QVERIFY(!f.find<QWidget>("ggColPro")->isVisible());
  QVERIFY(f.find<QLabel>("lbColInfo")->isVisible());
  // The number before "hits" is the count of table rows, not the count of places in the corpus.
  QVERIFY2(f.info().endsWith(QString("   %1 hits").arg(f.rows().size())), qPrintable(f.info()));
  QVERIFY2(f.status().endsWith(" seconds used!"), qPrintable(f.status()));
  QVERIFY(f.find<QPushButton>("btnSaveCol")->isEnabled());
  QCOMPARE(f.table()->contextMenuPolicy(), Qt::CustomContextMenu);

  // A folder of its own keeps the saved table out of the corpus folder, which the command-line
  // program reads afterwards.
  QTemporaryDir out;
  const QByteArray saved = f.save(out.path() + "/table.xls");
  const QByteArray printed = cliColligate(cliOptions + QStringList{node, corpus.folder});
  QCOMPARE(saved, printed);
  // Saving also asks for one file to be opened; the prompts record the request.
  QCOMPARE(f.prompts().opened.size(), 1);
  QCOMPARE(f.prompts().saveFilters.back(), QStringList{"Excel 97-2003 Format (*.xls)"});

  // The node typed joined the history the three boxes share.
  QVERIFY(f.find<QComboBox>("cbxInputStr")->findText(node) >= 0);
  // Only the node was typed, on this page, yet the boxes of the other pages must offer it too.
  QVERIFY(f.find<QComboBox>("cbxInputStrN")->findText(node) >= 0);
}

// A run can be started by the button or by Enter in the node box. Both ways must refuse a blank
// node and a pair of zero spans.
void ColligatePageTest::buttonNeedsANodeAndASpan() {
  Corpus corpus;
  ColligateFixture f;
  f.optIn();
  f.chooseCorpus(corpus.folder);
  f.openPage();
  auto* button = f.find<QPushButton>("btnCol");
  auto* node = f.find<QComboBox>("cbxNode");
  node->setEditText("cat");
  QVERIFY(!button->isEnabled());  // both spans "0"
  // One span above 0, on either side, is enough. The right side is tried here and the left side
  // further down.
  f.setSpans(0, 1);
  QVERIFY(button->isEnabled());
  // A node of blanks alone counts as no node.
  node->setEditText("  ");
  QVERIFY(!button->isEnabled());
  // Enter does not pass through the button, so its handler has to check the conditions for itself.
  QTest::keyClick(node, Qt::Key_Return);
  QVERIFY(f.rows().empty());
  node->setEditText("cat");
  f.setSpans(0, 0);
  QTest::keyClick(node, Qt::Key_Return);
  QVERIFY(f.rows().empty());
  QVERIFY(!f.find<QLabel>("lbColInfo")->isVisible());
  f.setSpans(2, 0);
  node->setFocus();
  QTest::keyClick(node, Qt::Key_Return);
  QVERIFY(!f.rows().empty());

  // A node without hits ends quietly: the table empty, the label hidden,
  // Save as it was.
  node->setEditText("zebra");
  QTest::keyClick(node, Qt::Key_Return);
  QVERIFY(f.rows().empty());
  QVERIFY(!f.find<QLabel>("lbColInfo")->isVisible());
  // The earlier run enabled Save, and a run without hits leaves it so even though the table is now
  // empty.
  QVERIFY(f.find<QPushButton>("btnSaveCol")->isEnabled());
  QVERIFY(f.prompts().messages().isEmpty());
  QVERIFY(f.window().isEnabled());
}

void ColligatePageTest::headerClicksSortDescendingThenAscending() {
  Corpus corpus;
  ColligateFixture f;
  f.optIn();
  f.chooseCorpus(corpus.folder);
  f.openPage();
  f.setSpans(3, 3);
  f.run("cat");
  QVERIFY(f.rows().size() > 3);
  QHeaderView* header = f.table()->horizontalHeader();
  auto clickHeader = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  };
  auto numbersOf = [&](int column) {
    std::vector<double> values;
    for (const auto& row : f.rows()) {
      values.push_back(std::strtod(row.cells[column].c_str(), nullptr));
    }
    return values;
  };
  auto numberedInOrder = [&] {
    for (std::size_t i = 0; i < f.rows().size(); ++i) {
      if (f.rows()[i].cells[0] != " " + velmora::decimal(static_cast<long long>(i + 1))) {
        return false;
      }
    }
    return true;
  };
  // The header's arrow shows the sort of the rows, and none before one.
  QVERIFY(header->isSortIndicatorShown());
  QCOMPARE(header->sortIndicatorSection(), -1);
  clickHeader(4);  // MI: the first click sorts descending
  std::vector<double> mi = numbersOf(4);
  QVERIFY(std::is_sorted(mi.rbegin(), mi.rend()));
  QVERIFY(mi.front() > mi.back());
  QVERIFY(numberedInOrder());
  QCOMPARE(header->sortIndicatorSection(), 4);
  QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
  clickHeader(2);  // f(c): the second click, on any column, ascending
  std::vector<double> fc = numbersOf(2);
  QVERIFY(std::is_sorted(fc.begin(), fc.end()));
  QVERIFY(fc.front() < fc.back());
  QVERIFY(numberedInOrder());
  QCOMPARE(f.page().ColSortClicks, 2);
  QCOMPARE(f.page().ColSortColumn, 2);
  QCOMPARE(header->sortIndicatorSection(), 2);
  QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
  // The saved file follows the order shown.
  QTemporaryDir out;
  const QByteArray saved = f.save(out.path() + "/sorted.xls");
  velmora::TStatCounts counts = f.window().state().CollocateStats->Counts;
  QCOMPARE(saved, QByteArray::fromStdString(velmora::collocateFileText(f.rows(), counts)));
}

void ColligatePageTest::columnsFitTheirWidestNumber() {
  Corpus corpus;
  ColligateFixture f;
  f.optIn();
  f.chooseCorpus(corpus.folder);
  f.openPage();
  f.setSpans(3, 3);
  f.run("cat");
  QVERIFY(f.rows().size() > 3);
  QTableView* table = f.table();
  const QFontMetrics metrics(table->font());
  std::vector<int> laidOut;
  for (int column = 0; column < static_cast<int>(velmora::kCollocateColumns); ++column) {
    laidOut.push_back(table->columnWidth(column));
  }

  // The counts of a corpus of hundreds of millions of tokens, in a table
  // whose header was sorted: every digit shows, and the arrow goes with the
  // old order.
  QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(table->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
  velmora::CollocateRows rows = f.rows();
  const std::string count = "1234567890";
  const std::string collocate(120, 'w');
  rows[1].cells[1] = collocate + " ";
  rows[1].cells[2] = count;
  rows[2].cells[3] = "987654321";
  f.page().tableModel()->setRows(rows);
  QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), -1);
  const int countColumn = table->columnWidth(2);
  QVERIFY2(countColumn > metrics.horizontalAdvance(QString::fromStdString(count)),
           qPrintable(QString::number(countColumn)));
  QVERIFY(countColumn > laidOut[2]);
  QFont bold = table->font();
  bold.setBold(true);
  QVERIFY(table->columnWidth(3) > QFontMetrics(bold).horizontalAdvance("987654321"));
  // The collocate column keeps its width and shows a cut collocate whole
  // in its tooltip; the other columns keep theirs.
  QCOMPARE(table->columnWidth(1), laidOut[1]);
  QCOMPARE(f.page().tableModel()->index(1, 1).data(Qt::ToolTipRole).toString(),
           QString::fromStdString(collocate));
  for (const int column : {4, 5, 6, 7, 8, 9}) {
    QCOMPARE(table->columnWidth(column), laidOut[static_cast<std::size_t>(column)]);
  }

  // A new table of small counts goes back to the laid-out widths.
  f.run("cat");
  QCOMPARE(table->columnWidth(2), laidOut[2]);
}

// Applies merge, rename and delete to one table in turn. Each step changes the row count or the
// positions that the next one starts from, so the order of the steps matters.
void ColligatePageTest::editsThenSave() {
  Corpus corpus;
  ColligateFixture f;
  f.optIn();
  f.chooseCorpus(corpus.folder);
  f.openPage();
  f.setSpans(3, 3);
  f.run("cat");
  const std::size_t before = f.rows().size();
  const int the = f.rowOf("the");
  const int a = f.rowOf("a");
  const int sat = f.rowOf("sat");
  const int on = f.rowOf("on");
  QVERIFY(the >= 0 && a >= 0 && sat >= 0 && on >= 0);
  // These are copies, because the merge below changes the table and the sums are checked against
  // the old cells.
  const velmora::CollocateRow theRow = f.rows()[the];
  const velmora::CollocateRow aRow = f.rows()[a];
  QAction* del = f.find<QAction>("itmDelete");
  QAction* merge = f.find<QAction>("itmMerge");
  QAction* rename = f.find<QAction>("itmRename");

  // The menu's items follow the number of selected rows.
  f.selectRows({the});
  f.page().popMenuColPopup();
  QVERIFY(del->isEnabled() && !merge->isEnabled() && rename->isEnabled());
  f.selectRows({the, a});
  f.page().popMenuColPopup();
  QVERIFY(del->isEnabled() && merge->isEnabled() && !rename->isEnabled());

  // Merging under the name of a third collocate is refused.
  f.prompts().inputAnswers.push_back(QString("sat"));
  // The two rows selected above are still selected, so this merge acts on them.
  f.choose("itmMerge");
  QCOMPARE(f.prompts().textsOf("information"), QStringList{"This name has been used!"});
  QCOMPARE(f.rows().size(), before);

  // Merged as "The" (a member's name in another case): one row where the
  // first selected one was, with the sums.
  f.selectRows({the, a});
  // The blanks around the name are dropped: " The " ends up in the cell as "The" and the usual
  // single blank.
  f.prompts().inputAnswers.push_back(QString(" The "));
  f.choose("itmMerge");
  QCOMPARE(f.rows().size(), before - 1);
  // The merged row takes the upper of the two places: with rows 2 and 5 it stands at 2, and the
  // rows after 5 move up by one.
  const int merged = std::min(the, a);
  const velmora::CollocateRow& row = f.rows()[merged];
  QCOMPARE(row.cells[1], std::string("The "));
  QCOMPARE(std::stoi(row.cells[2]), std::stoi(theRow.cells[2]) + std::stoi(aRow.cells[2]));
  QCOMPARE(std::stoi(row.cells[3]), std::stoi(theRow.cells[3]) + std::stoi(aRow.cells[3]));
  QVERIFY(f.info().endsWith(QString("   %1 hits").arg(before - 1)));

  // Rename: to a used name refused, to the same name in another case
  // quietly nothing, to a new name done.
  const int satNow = f.rowOf("sat");
  f.selectRows({satNow});
  // Drops the refusal recorded during the merge, so that the messages counted below come from
  // renaming alone.
  f.prompts().forget();
  // One answer for each of the three renames below, used in this order.
  f.prompts().inputAnswers = {QString("on"), QString("SAT"), QString("perched")};
  f.choose("itmRename");
  QCOMPARE(f.prompts().textsOf("information"), QStringList{"This name has been used!"});
  f.choose("itmRename");
  // Still one message: "SAT" differs from the row's own name only in case, so it is neither
  // refused nor applied.
  QCOMPARE(f.prompts().textsOf("information").size(), 1);
  QCOMPARE(f.rows()[satNow].cells[1], std::string("sat "));
  f.choose("itmRename");
  QCOMPARE(f.rows()[satNow].cells[1], std::string("perched "));

  // Delete: No changes nothing; Yes removes the rows and renumbers.
  f.selectRows({0, 1});
  f.prompts().yesNoAnswers = {false, true};
  f.choose("itmDelete");
  QCOMPARE(f.rows().size(), before - 1);
  f.choose("itmDelete");
  // The merge took one row and this deletion two, which gives before - 3. The refused deletion
  // took none.
  QCOMPARE(f.rows().size(), before - 3);
  QCOMPARE(f.rows()[0].cells[0], std::string(" 1"));
  QCOMPARE(f.rows().back().cells[0], " " + velmora::decimal(static_cast<long long>(before - 3)));
  QVERIFY(f.info().endsWith(QString("   %1 hits").arg(before - 3)));
  // An edit clears the status line, which until then showed the time of the run.
  QVERIFY(f.status().isEmpty());

  // The saved file is the edited table; the renamed row's hits are its own.
  QTemporaryDir out;
  const QByteArray saved = f.save(out.path() + "/edited.xls");
  // One line for each remaining row and one line more.
  QCOMPARE(saved.count("\r\n"), static_cast<qsizetype>(before - 3 + 1));
  QCOMPARE(saved, QByteArray::fromStdString(velmora::collocateFileText(
                      f.rows(), f.window().state().CollocateStats->Counts)));
  QVERIFY(saved.contains("\tperched \t"));
  QVERIFY(!saved.contains("\tsat \t"));
  // The hits must be found under the new name, so renaming has to reach the statistics and not
  // just the cell shown.
  QVERIFY(
      !f.window().state().CollocateStats->HitsOf("perched", f.page().LastColligateParams).empty());
  QVERIFY(f.window().isEnabled());
}

void ColligatePageTest::doubleClickShowsTheHitsWithAndWithoutInsert() {
  Corpus corpus;
  ColligateFixture f;
  f.optIn();
  f.chooseCorpus(corpus.folder);
  f.openPage();
  f.setSpans(3, 3);
  f.run("cat");
  const velmora::TStat& stats = *f.window().state().CollocateStats;
  // Takes the expected number from the statistics themselves, so the page's count is checked
  // against a second source.
  auto hitsOf = [&](const char* name) {
    return velmora::hitNumbers(stats.HitsOf(name, f.page().LastColligateParams)).size();
  };
  const std::size_t sat = hitsOf("sat");
  const std::size_t ate = hitsOf("ate");
  QVERIFY(sat >= 2 && ate >= 1);
  auto* pane = f.find<velmora::ResultPane>("rdtDetailCol");

  f.doubleClickRow(f.rowOf("sat"));
  QCOMPARE(f.status(), QString("%1 hit(s).").arg(sat));
  QCOMPARE(f.page().ColligateDetails.rows().size(), sat);
  QVERIFY(!pane->isBlank());
  QVERIFY(f.find<QWidget>("plColDetails")->isEnabled());
  // In the sample lines that hold both words, sat comes after cat, so the right-hand context is
  // the place to look.
  for (const auto& hit : f.page().ColligateDetails.sourceHits) {
    QVERIFY2(hit.Right.find("sat") != std::string::npos, std::string(hit.Right).c_str());
  }
  // Without "Insert" the next row replaces the hits; with it they add up.
  f.doubleClickRow(f.rowOf("ate"));
  QCOMPARE(f.status(), QString("%1 hit(s).").arg(ate));
  // Ticking the box starts an empty collection, so the ate hits shown before it do not count in
  // the sum below.
  clickBox(f.find<QCheckBox>("crbxInsertCol"));
  f.doubleClickRow(f.rowOf("sat"));
  f.doubleClickRow(f.rowOf("ate"));
  QCOMPARE(f.status(), QString("%1 hit(s).").arg(sat + ate));
  QCOMPARE(f.page().ColligateDetails.rows().size(), sat + ate);
  // The hits outlive a run; checking "Insert" anew empties them.
  f.run("cat");
  f.doubleClickRow(f.rowOf("ate"));
  // Hits added twice count twice. If sat has 3 and ate has 1, the total goes from 4 to 5.
  QCOMPARE(f.status(), QString("%1 hit(s).").arg(sat + 2 * ate));
  // The first click unticks the box and the second ticks it again, which empties the collection.
  clickBox(f.find<QCheckBox>("crbxInsertCol"));
  clickBox(f.find<QCheckBox>("crbxInsertCol"));
  f.doubleClickRow(f.rowOf("ate"));
  QCOMPARE(f.status(), QString("%1 hit(s).").arg(ate));
}

// A run goes through three stages and keeps their results. Each change below is chosen to make
// certain stages stale, and the flags of the last run show which were done again.
void ColligatePageTest::secondRunReusesHeldStages() {
  Corpus corpus;
  ColligateFixture f;
  f.optIn();
  f.chooseCorpus(corpus.folder);
  f.openPage();
  f.setSpans(4, 4);
  f.run("cat");
  // One digit for each stage: corpus read, frequencies built, node searched. "011" means the
  // corpus was kept and the other two were redone.
  auto stages = [&f] {
    const velmora::ColligateRunResult& run = f.page().lastRun();
    return QString("%1%2%3").arg(run.corpusRead).arg(run.frequenciesBuilt).arg(run.nodeSearched);
  };
  QCOMPARE(stages(), QString("111"));
  const std::size_t all = f.rows().size();
  // Another filter, a smaller span, another collocate mode: nothing is redone.
  f.select("cbxMinValue", "Min f(n,c)");
  f.find<QDoubleSpinBox>("edtMinValue")->setValue(2);
  f.run("cat");
  QCOMPARE(stages(), QString("000"));
  // Fewer rows show that the new filter was applied, although no stage ran again.
  QVERIFY(f.rows().size() < all);
  // Spans of 1 and 2 lie within the 4 and 4 already searched, so the held hits cover them.
  f.setSpans(1, 2);
  f.select("cbxCollMode", "POS");
  f.run("cat");
  QCOMPARE(stages(), QString("000"));
  // The case box rebuilds the frequencies and searches again; another node
  // searches only; one more file reads the corpus.
  f.find<QCheckBox>("crbxColCase")->setChecked(true);
  f.run("cat");
  QCOMPARE(stages(), QString("011"));
  f.run("sat");
  QCOMPARE(stages(), QString("001"));
  writeFile(corpus.folder + "/gamma.txt", "the_AT cat_NN1 slept_VVD\r\n");
  // Choosing the same folder again makes the page take in the new file. It also leaves Settings in
  // front, hence openPage.
  f.chooseCorpus(corpus.folder);
  f.openPage();
  f.run("sat");
  QCOMPARE(stages(), QString("111"));
}

// A token "#_#" and a TAB near the node: the other rows stay, and the
// status line counts the collocate left out for want of a corpus frequency.
void ColligatePageTest::leftOutCollocatesAreCountedInTheStatusLine() {
  QTemporaryDir temp;
  writeFile(temp.path() + "/corpus/penn.txt",
            "a_DT #_# dog_NN bark_VB\tthe_DT cat_NN\r\nthe_DT dog_NN #_# ran_VBD\r\n");
  ColligateFixture f;
  f.optIn();
  f.chooseCorpus(temp.path() + "/corpus");
  f.openPage();
  f.select("cbxCollMode", "BOTH");
  f.setSpans(3, 3);
  f.run("dog");
  QCOMPARE(f.rows().size(), std::size_t{4});
  QVERIFY2(f.status().endsWith(" seconds used!   1 collocate left out: no corpus frequency"),
           qPrintable(f.status()));
}

// Three windows use one program folder in turn. Each block destroys its window before the next
// opens, so the choice can only come through the files.
void ColligatePageTest::optInShowsTheToolsAndSurvivesARestart() {
  QTemporaryDir program;
  const QString folder = program.path() + "/data";
  auto colligateShown = [](ColligateFixture& f) {
    QTabWidget* tabs = f.window().pages();
    return tabs->isTabVisible(tabs->indexOf(f.find<QWidget>("tsColligate")));
  };
  {
    ColligateFixture f(folder);
    QVERIFY(!colligateShown(f));
    QVERIFY(f.find<QWidget>("plListSetting")->isHidden());
    QVERIFY(!f.find<QCheckBox>("crbxShowHiddenTools")->isChecked());
    f.optIn();
    QVERIFY(colligateShown(f));
    QVERIFY(!f.find<QWidget>("plListSetting")->isHidden());
    QVERIFY(f.find<QWidget>("plListSetting")->isEnabled());
    // Shown, the tab keeps the rule of the command pages: usable once a
    // file is checked.
    QTabWidget* tabs = f.window().pages();
    // No folder has been chosen in this window, so the tab is visible but cannot be used yet.
    QVERIFY(!tabs->isTabEnabled(tabs->indexOf(f.find<QWidget>("tsColligate"))));
    f.close();
  }
  {
    ColligateFixture f(folder);
    QVERIFY(colligateShown(f));
    QVERIFY(f.find<QCheckBox>("crbxShowHiddenTools")->isChecked());
    QVERIFY(!f.find<QWidget>("plListSetting")->isHidden());
    f.optIn();  // unchecked again
    QVERIFY(!colligateShown(f));
    QVERIFY(f.find<QWidget>("plListSetting")->isHidden());
    f.close();
  }
  {
    ColligateFixture f(folder);
    QVERIFY(!colligateShown(f));
    QVERIFY(f.prompts().messages().isEmpty());
  }
  // The four settings files keep their names; the choice has its own file.
  QVERIFY(QFileInfo::exists(folder + "/hidden_tools.ini"));
  // The last choice was to hide the tools, so the value is 0. The whole file is compared, line end
  // included.
  QCOMPARE(readFileBytes(folder + "/hidden_tools.ini"), QByteArray("ShowHiddenTools=0\r\n"));
}

// The class with Q_OBJECT is defined in a source file, so the generated .moc file has to be
// included after it.
VELMORA_QTEST_MAIN(ColligatePageTest)
#include "colligate_page_test.moc"
