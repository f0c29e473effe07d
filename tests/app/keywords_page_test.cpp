// The Keywords page in the window: runs whose saved table is byte for byte
// what velmora-cli keywords prints, the header click that sorts, a second
// run that reuses the counts, the reference remembered across a restart,
// and a row's item shown in the Query page's concordance.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "keywords_page.h"
#include "main_window.h"
#include "offscreen_main.h"
#include "user_keys.h"
#include "window_fixture.h"

using velmora::KeywordColumn;
using velmora::testing::pressAsUser;
using velmora::testing::readFileBytes;
using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

// A target about cats against a reference about dogs: items on one side
// only, on both with different rates, and punctuation the stop list drops.
const char* const kTargetAlpha =
    "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
    "The_AT Cat_NN1 ate_VVD a_AT fish_NN1 ._.\r\n"
    "a_AT big_JJ cat_NN1 sat_VVD on_II chairs_NN2 ._.\r\n";
// With alpha.txt this gives the target cat five times (once as Cat), mat twice and fish once. The
// tests below lean on these counts, so a changed sentence can change what they should expect.
const char* const kTargetBeta =
    "my_APPGE cat_NN1 sat_VVD on_II a_AT mat_NN1\r\n"
    "I_PPIS1 saw_VVD the_AT cat_NN1\r\n";
const char* const kReferenceOne =
    "the_AT dog_NN1 sat_VVD by_II the_AT rug_NN1 ._.\r\n"
    "a_AT dog_NN1 ate_VVD a_AT bone_NN1 ._.\r\n";
// With one.txt this gives the reference dog four times and cat once. No target file holds dog,
// which makes it the sure negative keyword.
const char* const kReferenceTwo =
    "the_AT bird_NN1 sang_VVD to_II the_AT sun_NN1 ._.\r\n"
    "a_AT dog_NN1 ran_VVD to_II a_AT cat_NN1 ._.\r\n"
    "the_AT dog_NN1 saw_VVD the_AT mat_NN1\r\n";

// temp must stay the first member: members are initialised in the order declared, and both folder
// paths are built from it. The files are removed when the struct goes.
struct Corpora {
  QTemporaryDir temp;
  QString target = temp.path() + "/target";
  QString reference = temp.path() + "/reference";
  Corpora() {
    writeFile(target + "/alpha.txt", kTargetAlpha);
    writeFile(target + "/beta.txt", kTargetBeta);
    writeFile(reference + "/one.txt", kReferenceOne);
    writeFile(reference + "/two.txt", kReferenceTwo);
  }
};

// Drives the window the way the tests need it: chooseCorpus, openPage, chooseReference, then run.
// Passing a program folder lets two fixtures in turn use the same one, as the restart test does.
class KeywordsFixture : public WindowFixture {
 public:
  explicit KeywordsFixture(const QString& programFolder = {}) : WindowFixture(programFolder) {
    // A fixed size is set before showing, so the header and cell positions that the mouse clicks
    // are computed from come from a known layout.
    window().resize(1100, 800);
    show();
  }

  // The folder is queued before the click, because the click is what asks for it. The Settings
  // page is left showing, so openPage has to follow before the Keywords controls are used.
  void chooseCorpus(const QString& folder) {
    window().pages()->setCurrentWidget(find<QWidget>("tsSettings"));
    prompts().folderAnswers.push_back(folder);
    QTest::mouseClick(find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  }
  void openPage() {
    window().pages()->setCurrentWidget(find<QWidget>("tsKeywords"));
    // Keyboard focus belongs to the active window, so the page waits for activation before a test
    // sends keys to a focused button or table.
    window().activateWindow();
    QVERIFY(QTest::qWaitFor([this] { return window().isActiveWindow(); }));
  }
  void chooseReference(const QString& folder) {
    prompts().folderAnswers.push_back(folder);
    QTest::mouseClick(find<QPushButton>("btnKwReference"), Qt::LeftButton);
  }
  void select(const char* box, const QString& text) {
    QComboBox* combo = find<QComboBox>(box);
    const int at = combo->findText(text);
    // findText gives -1 for a text the box does not offer. Stopping here names the missing text,
    // where setting index -1 would clear the choice without a word.
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
  }
  // Run, as a user starts it from the keyboard: the button focused, Space.
  void run() {
    auto* button = find<QPushButton>("btnKw");
    // Run must be available by now, so a corpus and a reference have to be chosen first.
    QVERIFY(button->isEnabled());
    button->setFocus(Qt::TabFocusReason);
    pressAsUser(Qt::Key_Space);
    QApplication::processEvents();
  }
  velmora::KeywordsPage& page() { return *window().keywordsPage(); }
  QTableView* table() { return find<QTableView>("lsvKeywords"); }
  // This is the model's live result, not a copy: a header click or a new run changes it, so take
  // row numbers after the last sort.
  const velmora::KeywordResult& result() { return page().tableModel()->result(); }
  // The row of item in any letter case (an item shows one of its forms).
  int rowOf(const QString& item) {
    // Returns -1 when no row matches, which the tests also use to show that an item was filtered
    // out.
    for (std::size_t i = 0; i < result().rows.size(); ++i) {
      if (QString::fromStdString(std::string(result().rows[i].item))
              .compare(item, Qt::CaseInsensitive) == 0) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  void clickHeader(KeywordColumn column) {
    QHeaderView* header = table()->horizontalHeader();
    const int section = static_cast<int>(column) + 1;  // after the sign column
    // A wide table can have the section outside the viewport, where a click would miss it, so the
    // column is scrolled into view before its position is read.
    table()->scrollTo(page().tableModel()->index(0, section));
    // Aims at the middle of the section: one that starts at 200 and is 80 wide is clicked at x =
    // 240, clear of the edges, where a drag would resize it.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  QByteArray save(const QString& path) {
    prompts().saveAnswers.push_back({path, 0});
    QTest::mouseClick(find<QPushButton>("btnSaveKw"), Qt::LeftButton);
    return readFileBytes(path);
  }
};

// Returns the raw bytes of standard output, undecoded, so that line ends and encoding take part in
// the comparison. A run that exits with an error or takes over 60 seconds logs its error output
// and returns "cli failed", which makes the calling test fail.
QByteArray cliKeywords(const QStringList& arguments) {
  QProcess cli;
  cli.start(QStringLiteral(VELMORA_CLI_PATH), QStringList{"keywords"} + arguments);
  if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
    qWarning() << cli.readAllStandardError();
    return "cli failed";
  }
  return cli.readAllStandardOutput();
}

}  // namespace

// Each test declares its Corpora before its fixture. Locals are destroyed in reverse order, so the
// window is gone before the files it reads are removed.
class KeywordsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void savedTableIsWhatTheCommandLinePrints_data();
  void savedTableIsWhatTheCommandLinePrints();
  void headerClickSortsAndASecondRunReusesTheCounts();
  void referenceIsRememberedAcrossARestart();
  void aReferenceOfTheTargetsOwnFilesIsRefused();
  void doubleClickOrEnterShowsTheItemsConcordance();
  void plotShowsABarPerKeywordAndSavesPngAndSvg();
};

// Each row states its settings twice, once as values for the page's controls and once as
// cliOptions; change both together. Where the options leave out a setting, as --type and
// --min-freq in the first row, the row also relies on the command's default matching the value set
// on the page.
void KeywordsPageTest::savedTableIsWhatTheCommandLinePrints_data() {
  QTest::addColumn<bool>("raw");
  QTest::addColumn<bool>("referenceList");  // the reference as a list file, not a folder
  QTest::addColumn<QString>("type");
  QTest::addColumn<int>("minFrequency");
  QTest::addColumn<QString>("side");
  QTest::addColumn<bool>("stopList");
  QTest::addColumn<QString>("sort");
  QTest::addColumn<QString>("clicked");  // a header clicked after the run; "" none
  QTest::addColumn<QStringList>("cliOptions");
  QTest::newRow("defaults") << false << false << "WORD" << 1 << "either" << true << "LRC"
                            << "" << QStringList{"--sort", "LRC"};
  QTest::newRow("tags by G2, no stop list")
      << false << false << "POS" << 1 << "either" << false << "G2"
      << "" << QStringList{"--type", "POS", "--sort", "G2", "--no-stoplist"};
  // The page runs with LRC and is then sorted by a header click, while the command sorts by %DIFF
  // from the start. Equal output shows that both ways end in the same table.
  QTest::newRow("min 2 on both, header %DIFF")
      << false << false << "WORD and POS" << 2 << "both" << true << "LRC"
      << "%DIFF" << QStringList{"--type",        "WORD and POS", "--min-freq", "2",
                                "--min-freq-in", "both",         "--sort",     "%DIFF"};
  QTest::newRow("a frequency list, by LogRatio")
      << false << true << "WORD" << 1 << "either" << true << "LogRatio"
      << "" << QStringList{"--sort", "LogRatio"};
  // Plain text: the tags are part of the words, and the type stays WORD.
  QTest::newRow("plain text, min 2 on the target")
      << true << false << "WORD" << 2 << "target" << true << "item"
      << "" << QStringList{"--raw", "--min-freq", "2", "--min-freq-in", "target", "--sort", "item"};
}

void KeywordsPageTest::savedTableIsWhatTheCommandLinePrints() {
  QFETCH(bool, raw);
  QFETCH(bool, referenceList);
  QFETCH(QString, type);
  QFETCH(int, minFrequency);
  QFETCH(QString, side);
  QFETCH(bool, stopList);
  QFETCH(QString, sort);
  QFETCH(QString, clicked);
  QFETCH(QStringList, cliOptions);
  Corpora corpora;
  KeywordsFixture f;
  f.chooseCorpus(corpora.target);
  if (raw) {
    QTest::mouseClick(f.find<QAbstractButton>("rdoRaw"), Qt::LeftButton);
  }
  f.openPage();
  // Plain text has no tags to choose by, so the type box must be disabled exactly in the raw rows.
  QCOMPARE(f.find<QComboBox>("cbxKwType")->isEnabled(), !raw);
  QVERIFY(!f.find<QPushButton>("btnKw")->isEnabled());  // no reference yet
  const QString list = corpora.temp.path() + "/reference.txt";
  if (referenceList) {
    // One item and its count on each line, separated by a tab. These figures stand in place of the
    // counts from the reference folder.
    writeFile(list, "dog\t40\ncat\t3\nthe\t90\nsat\t7\nmat\t2\n");
    f.prompts().openAnswers.push_back(list);
    QTest::mouseClick(f.find<QPushButton>("btnKwReferenceList"), Qt::LeftButton);
  } else {
    f.chooseReference(corpora.reference);
  }
  f.select("cbxKwType", type);
  f.find<QSpinBox>("edtKwMinFreq")->setValue(minFrequency);
  f.select("cbxKwMinFreqIn", side);
  f.find<QCheckBox>("crbxKwStopList")->setChecked(stopList);
  f.select("cbxKwSort", sort);
  f.run();
  // Guards the comparison at the end: two tables without rows could agree and show nothing.
  QVERIFY(!f.result().rows.empty());
  // A finished run must leave the window usable again and ggKwPro out of sight.
  QVERIFY(f.window().isEnabled());
  QVERIFY(!f.find<QWidget>("ggKwPro")->isVisible());
  if (!clicked.isEmpty()) {
    velmora::KeywordColumn column{};
    // The same text names the column here and in the command's --sort option, so the clicked
    // header and the printed order cannot drift apart.
    QVERIFY(velmora::parseKeywordSortColumn(clicked.toStdString(), column));
    f.clickHeader(column);
  }

  QTemporaryDir out;
  const QByteArray saved = f.save(out.path() + "/keywords.tsv");
  // The command gets the stop list file from the fixture's own program folder. With the box
  // unchecked no file is passed, and that row's options carry --no-stoplist.
  const QStringList stop =
      stopList ? QStringList{"--stoplist", f.programFile("stoplist.ini")} : QStringList{};
  const QStringList reference = referenceList ? QStringList{"--reference-list", list}
                                              : QStringList{"--reference", corpora.reference};
  const QByteArray printed =
      cliKeywords(cliOptions + stop + QStringList{corpora.target} + reference);
  QCOMPARE(saved, printed);
}

void KeywordsPageTest::headerClickSortsAndASecondRunReusesTheCounts() {
  Corpora corpora;
  KeywordsFixture f;
  f.chooseCorpus(corpora.target);
  f.openPage();
  f.chooseReference(corpora.reference);
  f.run();
  // Sets the baseline: the first run has no held counts, so it has to count.
  QVERIFY(f.page().lastRunCounted());

  // Each click sorts by its column, descending, ranks renumbered.
  for (const KeywordColumn column :
       {KeywordColumn::kG2, KeywordColumn::kItem, KeywordColumn::kReferenceFrequency}) {
    f.clickHeader(column);
    // A copy of the table is sorted by the library's own function. If the click has already sorted
    // by this column, the copy's order must not change.
    std::vector<velmora::KeywordRow> expected = f.result().rows;
    velmora::sortKeywordRows(expected, column);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QCOMPARE(f.result().rows[i].item, expected[i].item);
    }
    // The sign column takes section 0, so each data column sits one section further right, and
    // index(0, 1) is the rank, which must read 1 again after every sort.
    QCOMPARE(f.table()->horizontalHeader()->sortIndicatorSection(), static_cast<int>(column) + 1);
    QCOMPARE(f.page().tableModel()->index(0, 1).data().toString(), QString("1"));
  }
  // The sign column tells positive from negative keywords in words too.
  const int cat = f.rowOf("cat");
  const int dog = f.rowOf("dog");
  QVERIFY(cat >= 0 && dog >= 0);
  QCOMPARE(f.page().tableModel()->index(cat, 0).data().toString(), QString("+"));
  QCOMPARE(f.page().tableModel()->index(dog, 0).data().toString(), QString("-"));
  QCOMPARE(f.page().tableModel()->index(dog, 0).data(Qt::AccessibleTextRole).toString(),
           QString("negative"));

  // Another filter and measure: the held counts serve.
  const auto counts = f.result().counts;
  f.find<QSpinBox>("edtKwMinFreq")->setValue(2);
  f.select("cbxKwSort", "G2");
  f.run();
  QVERIFY(!f.page().lastRunCounted());
  QCOMPARE(f.result().counts, counts);
  QCOMPARE(f.rowOf("fish"), -1);  // once only
  // Another type counts anew.
  f.select("cbxKwType", "POS");
  f.run();
  QVERIFY(f.page().lastRunCounted());
}

// Both windows use one program folder, and the inner block closes the first before the second
// opens. The first never runs: choosing the reference must be enough for it to be remembered.
void KeywordsPageTest::referenceIsRememberedAcrossARestart() {
  Corpora corpora;
  QTemporaryDir program;
  {
    KeywordsFixture f(program.path());
    f.chooseCorpus(corpora.target);
    f.openPage();
    f.chooseReference(corpora.reference);
  }
  KeywordsFixture again(program.path());
  QVERIFY(again.find<QLabel>("lblKwReference")->text().endsWith(corpora.reference));
  // Only the target is chosen again; the run below has to use the reference taken from the earlier
  // window.
  again.chooseCorpus(corpora.target);
  again.openPage();
  again.run();
  // dog occurs in no target file, so its row can only come from the remembered reference.
  QVERIFY(again.rowOf("dog") >= 0);
}

void KeywordsPageTest::aReferenceOfTheTargetsOwnFilesIsRefused() {
  Corpora corpora;
  KeywordsFixture f;
  f.chooseCorpus(corpora.target);
  f.openPage();
  f.chooseReference(corpora.reference);
  f.run();
  const std::size_t rows = f.result().rows.size();
  // Drops the prompts recorded so far, so that the single error counted below belongs to the
  // refused run.
  f.prompts().forget();
  f.chooseReference(corpora.target);
  // run checks that its button is enabled, so choosing the target as its own reference must not
  // disable it; the refusal comes as an error prompt.
  f.run();
  QCOMPARE(f.prompts().textsOf("error").size(), 1);
  QVERIFY(f.window().isEnabled());
  QCOMPARE(f.result().rows.size(), rows);  // the last table stays
}

void KeywordsPageTest::doubleClickOrEnterShowsTheItemsConcordance() {
  Corpora corpora;
  KeywordsFixture f;
  f.chooseCorpus(corpora.target);
  f.openPage();
  f.chooseReference(corpora.reference);
  f.run();
  auto* pages = f.window().pages();
  auto* expression = f.find<QComboBox>("cbxInputStr");

  const int cat = f.rowOf("cat");
  const QPoint at = f.table()->visualRect(f.page().tableModel()->index(cat, 2)).center();
  // A user's double click begins with a single click, so that is sent first. Both go to the
  // viewport, because visualRect gives viewport coordinates.
  QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(f.table()->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(pages->currentWidget(), f.find<QWidget>("tsQuery"));
  // The table may show the item as cat or Cat, so the text is compared in lower case. The
  // concordance must then hold all five occurrences, Cat included.
  QCOMPARE(expression->currentText().toLower(), QString("cat"));
  QVERIFY(f.find<QCheckBox>("crbxByLit")->isChecked());
  // Every hit of the item in the target, whatever its letter case.
  QCOMPARE(f.window().queryPage()->concordance().sourceHits.size(),
           f.result().rows[static_cast<std::size_t>(cat)].targetFrequency);

  // Enter on the focused table does the same for the current row.
  f.openPage();
  const int mat = f.rowOf("mat");
  f.table()->setFocus(Qt::TabFocusReason);
  // Enter acts on the current row, which is set here without the mouse. mat stands twice in the
  // target, once in each file, so two hits are expected.
  f.table()->setCurrentIndex(f.page().tableModel()->index(mat, 2));
  pressAsUser(Qt::Key_Return);
  QCOMPARE(pages->currentWidget(), f.find<QWidget>("tsQuery"));
  QCOMPARE(expression->currentText(), QString("mat"));
  QCOMPARE(f.window().queryPage()->concordance().sourceHits.size(),
           f.result().rows[static_cast<std::size_t>(mat)].targetFrequency);
}

void KeywordsPageTest::plotShowsABarPerKeywordAndSavesPngAndSvg() {
  Corpora corpora;
  KeywordsFixture f;
  f.chooseCorpus(corpora.target);
  f.openPage();
  f.chooseReference(corpora.reference);
  f.run();
  QTest::mouseClick(f.find<QPushButton>("btnKwPlot"), Qt::LeftButton);
  velmora::KeywordPlotWindow* window = f.page().plotWindow();
  // The null check comes first, so a plot window that was not made fails the test before anything
  // is read from it.
  QVERIFY(window != nullptr && window->isVisible());

  // A bar per row in table order, green for the positive keywords, red for
  // the negative ones; a header click reorders the open plot.
  auto barsFollowTheTable = [&f, window] {
    // The rows are read afresh at each call, so the same check serves before and after a sort. A
    // table longer than kKeywordPlotRows gets bars for its first rows only, hence the smaller of
    // the two counts.
    const std::vector<velmora::KeywordRow>& rows = f.result().rows;
    const velmora::PlotScene& scene = window->plot()->scene();
    QCOMPARE(scene.rects.size(), std::min(rows.size(), velmora::kKeywordPlotRows));
    for (std::size_t i = 0; i < scene.rects.size(); ++i) {
      // A fill with more green than red counts as positive and must agree with the sign of the row
      // at the same index, which ties the bars' order to the table's.
      QCOMPARE(scene.rects[i].fill->g > scene.rects[i].fill->r,
               velmora::KeywordTableModel::isPositive(rows[i]));
    }
  };
  barsFollowTheTable();
  f.clickHeader(KeywordColumn::kReferenceFrequency);
  barsFollowTheTable();
  // Sorted by reference frequency, the table starts with an item commoner in the reference, such
  // as dog with four against none, so the first bar has changed sides along with the first row.
  QVERIFY(!velmora::KeywordTableModel::isPositive(f.result().rows.front()));

  QTemporaryDir out;
  const QString png = out.path() + "/plot.png";
  const QString svg = out.path() + "/plot.svg";
  f.prompts().saveAnswers.push_back({png, 0});
  QTest::mouseClick(f.find<QPushButton>("btnSaveKwPlot"), Qt::LeftButton);
  f.prompts().saveAnswers.push_back({svg, 1});
  QTest::mouseClick(f.find<QPushButton>("btnSaveKwPlot"), Qt::LeftButton);
  const QImage image = QImage::fromData(readFileBytes(png), "PNG");
  // The saved picture takes its size from the plot's size hint, not from the size the window has
  // on screen.
  QCOMPARE(image.size(), window->plot()->sizeHint());
  const QByteArray picture = readFileBytes(svg);
  QVERIFY(picture.contains("<svg"));
  // The file holds one rect element more than there are bars: ten bars give eleven.
  QCOMPARE(picture.count("<rect"), qsizetype(window->plot()->scene().rects.size() + 1));
}

VELMORA_QTEST_MAIN(KeywordsPageTest)
#include "keywords_page_test.moc"
