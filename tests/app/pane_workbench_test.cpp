// The workbench of the rendered panes, driven by keys sent to the focused
// pane as a user types them: a sample drawn, saved and compared with what
// velmora-cli prints for the same seed; categories tagged, shown, counted,
// kept through a re-sort and a sample, saved and read back, and refused for
// another result; a detail pane with the same keys.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <set>
#include <sstream>

#include "command_line_copy.h"
#include "command_pages.h"
#include "offscreen_main.h"
#include "query_window.h"
#include "user_keys.h"
#include "velmora/commands/category_file.h"
#include "velmora/hit_categories.h"

using velmora::testing::pressAsUser;
using velmora::testing::QueryWindow;
using velmora::testing::ScriptedPrompts;

namespace {

const QString kFixtures = QStringLiteral(VELMORA_FIXTURES_DIR);
const QString kCorpusFixture = kFixtures + "/display/corpus";

std::string readAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The golden corpus of the command line's tests, as the window's corpus.
std::vector<std::pair<QString, std::string>> fixtureCorpus() {
  std::vector<std::pair<QString, std::string>> files;
  for (const char* name : {"alpha.txt", "beta.txt", "中文.txt"}) {
    const QString path = kCorpusFixture + "/" + QString::fromUtf8(name);
    files.emplace_back(QString::fromUtf8(name), readAll(path));
  }
  return files;
}

// A picture of widget in the build folder's screenshots, for anyone to look
// at the window without a display.
void screenshot(QWidget* widget, const QString& name) {
  QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
  QVERIFY(
      widget->grab().toImage().save(QStringLiteral(VELMORA_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// The hit numbers of the pane's lines, in the order shown.
std::vector<int32_t> shownHits(velmora::ResultPane* pane) {
  std::vector<int32_t> hits;
  for (const velmora::RecordView record : pane->displayLines().records()) {
    hits.push_back(record.HitIndex);
  }
  return hits;
}

// The pane focused as a click on it leaves it, the caret on line 1.
void focusPane(QueryWindow& w, velmora::ResultPane* pane) {
  w.window().activateWindow();
  pane->setFocus(Qt::OtherFocusReason);
  pane->setSelection({1, 0}, {1, 0});
  QApplication::processEvents();
  QCOMPARE(QApplication::focusWidget(), pane);
}

// Selects pane lines [first, last] as Shift+Down from the caret would.
void selectLines(velmora::ResultPane* pane, int first, int last) {
  pane->setSelection({first, 0}, {first, 0});
  for (int line = first; line < last; ++line) {
    pressAsUser(Qt::Key_Down, Qt::ShiftModifier);
  }
  pressAsUser(Qt::Key_End, Qt::ShiftModifier);
}

}  // namespace

class PaneWorkbenchTest : public QObject {
  Q_OBJECT

 private slots:
  void sampleSavesWhatTheCommandLinePrints();
  void colouredSampleSavesTheCommandLinesRichText();
  void badSampleAnswersChangeNothing();
  void categoriesByKeysSurviveResortAndSample();
  void categoriesRoundTripAndRefuseAnotherResult();
  void newQueryAsksBeforeDroppingCategories();
  void detailPaneHasTheSameKeys();
  void colligateDetailsHaveTheSameKeys();
  void definedCategoriesAreKeptInTheirFile();
};

void PaneWorkbenchTest::sampleSavesWhatTheCommandLinePrints() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.query("cat_\\S+");
  velmora::ResultPane* pane = w.pane();
  QCOMPARE(pane->displayLines().records().size(), std::size_t{7});
  focusPane(w, pane);

  // Ctrl+Shift+M asks for the size and the seed.
  w.prompts().inputAnswers = {QStringLiteral("3"), QStringLiteral("1234")};
  pressAsUser(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(pane->lineCount(), 4);  // the empty first line and the sample
  QCOMPARE(w.edit("edtInfo")->text(), QString("sample of 3 of 7 hit(s), seed 1234"));
  screenshot(&w.window(), "workbench_sample");

  // The save of the sample is the command line's golden sample, and the
  // command line gives it at one and at many threads.
  QTemporaryDir out;
  const QString saved = out.path() + "/sample.txt";
  w.prompts().saveAnswers.push_back({saved, 0});
  QTest::mouseClick(w.button("btnSave"), Qt::LeftButton);
  const std::string golden = readAll(kFixtures + "/display/golden/query_sample.txt");
  QCOMPARE(readAll(saved), golden);
  for (const char* threads : {"1", "4"}) {
    QProcess cli;
    cli.start(VELMORA_CLI_PATH, {"query", "--threads", threads, "--sample", "3", "--seed", "1234",
                                 "cat_\\S+", kCorpusFixture});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.readAllStandardOutput().toStdString(), golden);
  }
  // "Copy Command Line" copies the command that prints the sample.
  const velmora::testing::MenuEntry entry = velmora::testing::copyCommandLine(pane);
  QVERIFY2(entry.copied.contains("--sample=3 --seed=1234"), qPrintable(entry.copied));
  QCOMPARE(velmora::testing::runInShell(entry.copied, out.path(), VELMORA_CLI_PATH).toStdString(),
           golden);

  // A re-sort keeps the sample: the same hits, in the new order.
  const std::vector<int32_t> sampled = shownHits(pane);
  w.combo("cbxSortType")->setCurrentText("FILE");
  QTest::mouseClick(w.check("crbxReSort"), Qt::LeftButton, {}, QPoint(8, 8));
  QVERIFY(w.check("crbxReSort")->isChecked());
  w.clickQuery();
  std::vector<int32_t> resorted = shownHits(pane);
  QCOMPARE(resorted.size(), sampled.size());
  QVERIFY(std::is_permutation(resorted.begin(), resorted.end(), sampled.begin()));
  QVERIFY(w.edit("edtInfo")->text().endsWith("sample of 3 of 7 hit(s), seed 1234"));

  // Ctrl+Shift+A returns to every line.
  focusPane(w, pane);
  pressAsUser(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(pane->lineCount(), 8);
  QCOMPARE(w.edit("edtInfo")->text(), QString("7 hit(s)"));
  QCOMPARE(w.prompts().unexpected, 0);
}

void PaneWorkbenchTest::colouredSampleSavesTheCommandLinesRichText() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.check("crbxShowColor")->setChecked(true);
  w.combo("cbxSortType")->setCurrentText("CENTER-R");
  w.query("cat_\\S+");
  velmora::ResultPane* pane = w.pane();
  focusPane(w, pane);
  w.prompts().inputAnswers = {QStringLiteral("4"), QStringLiteral("18446744073709551615")};
  pressAsUser(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(pane->lineCount(), 5);
  QTemporaryDir out;
  const QString saved = out.path() + "/sample.rtf";
  w.prompts().saveAnswers.push_back({saved, 1});
  QTest::mouseClick(w.button("btnSave"), Qt::LeftButton);
  QCOMPARE(readAll(saved), readAll(kFixtures + "/display/golden/query_sample_center_r.rtf"));
}

void PaneWorkbenchTest::badSampleAnswersChangeNothing() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.query("cat_\\S+");
  velmora::ResultPane* pane = w.pane();
  focusPane(w, pane);
  struct Answers {
    std::deque<std::optional<QString>> inputs;
    int messages;
  };
  for (const Answers& answers :
       {Answers{{std::nullopt}, 0}, Answers{{QString("2"), std::nullopt}, 0},
        Answers{{QString("0")}, 1}, Answers{{QString("101%")}, 1},
        Answers{{QString("2"), QString("-4")}, 1}}) {
    w.prompts().forget();
    w.prompts().inputAnswers = answers.inputs;
    pressAsUser(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pane->lineCount(), 8);
    QCOMPARE(static_cast<int>(w.prompts().messages().size()), answers.messages);
  }
  // A percentage draws its share, the seed shown by default.
  w.prompts().inputAnswers = {QStringLiteral("50%"), ScriptedPrompts::kOffered};
  pressAsUser(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(pane->lineCount(), 4);
  QVERIFY(w.edit("edtInfo")->text().startsWith("sample of 3 of 7 hit(s), seed "));
}

void PaneWorkbenchTest::categoriesByKeysSurviveResortAndSample() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.query("cat_\\S+");
  velmora::ResultPane* pane = w.pane();
  focusPane(w, pane);
  const auto& categories = w.page()->concordance().categories;
  const std::vector<int32_t> hits = shownHits(pane);

  // Lines 2..4 get category 2, line 6 category 7; 0 clears line 3.
  QVERIFY(!pane->lineMarksShown());
  selectLines(pane, 2, 4);
  pressAsUser(Qt::Key_2);
  pane->setSelection({6, 0}, {6, 0});
  pressAsUser(Qt::Key_7);
  pane->setSelection({3, 2}, {3, 2});
  pressAsUser(Qt::Key_0);
  QVERIFY(pane->lineMarksShown());
  QCOMPARE(categories.of(hits[1]), 2);
  QCOMPARE(categories.of(hits[2]), 0);
  QCOMPARE(categories.of(hits[3]), 2);
  QCOMPARE(categories.of(hits[5]), 7);
  QCOMPARE(categories.taggedCount(), std::size_t{3});
  QCOMPARE(pane->lineMark(2), QColor::fromRgb(velmora::defaultCategoryDefinitions()[1].rgb));
  QVERIFY(!pane->lineMark(3).isValid());

  // Alt+2 shows category 2 alone, Alt+0 every line.
  pressAsUser(Qt::Key_2, Qt::AltModifier);
  QCOMPARE(shownHits(pane), (std::vector<int32_t>{hits[1], hits[3]}));
  QCOMPARE(w.edit("edtInfo")->text(), QString("category \"Category 2\": 2 line(s)"));
  pressAsUser(Qt::Key_0, Qt::AltModifier);
  QCOMPARE(shownHits(pane), hits);

  // Ctrl+Shift+T: the counts and shares, over the result and per file.
  pressAsUser(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  QTableWidget* table = w.page()->workbench()->countsTable();
  QVERIFY(table != nullptr && table->isVisible());
  QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Category 2"));
  QCOMPARE(table->horizontalHeaderItem(3)->text(), QString("Category 7"));
  QCOMPARE(table->horizontalHeaderItem(4)->text(), QString("Untagged"));
  QCOMPARE(table->item(0, 0)->text(), QString("All files"));
  QCOMPARE(table->item(0, 1)->text(), QString("7"));
  QCOMPARE(table->item(0, 2)->text(), QString("2 (28.6%)"));
  QCOMPARE(table->item(0, 4)->text(), QString("4 (57.1%)"));
  QCOMPARE(table->rowCount(), 4);  // every file of the hits
  int perFile = 0;
  for (int row = 1; row < table->rowCount(); ++row) {
    perFile += table->item(row, 2)->text().section(' ', 0, 0).toInt();
  }
  QCOMPARE(perFile, 2);
  screenshot(&w.window(), "workbench_categories");
  screenshot(table->window(), "workbench_category_counts");
  // The keys go to the counts at once; Escape gives them back to the pane.
  QTRY_COMPARE(QApplication::focusWidget(), table);
  pressAsUser(Qt::Key_Escape);
  QVERIFY(!table->isVisible());
  QTRY_COMPARE(QApplication::focusWidget(), pane);

  // A re-sort (Change Mode) and a sample keep them: by hit, not by line.
  w.combo("cbxSortType")->setCurrentText("CENTER-L");
  QTest::mouseClick(w.check("crbxReSort"), Qt::LeftButton, {}, QPoint(8, 8));
  w.clickQuery();
  QCOMPARE(categories.taggedCount(), std::size_t{3});
  for (int line = 1; line < pane->lineCount(); ++line) {
    const int32_t hit = shownHits(pane)[static_cast<std::size_t>(line - 1)];
    const uint8_t category = categories.of(hit);
    QCOMPARE(pane->lineMark(line).isValid(), category != 0);
  }
  focusPane(w, pane);
  w.prompts().inputAnswers = {QStringLiteral("5"), QStringLiteral("77")};
  pressAsUser(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(categories.taggedCount(), std::size_t{3});
  QCOMPARE(w.prompts().unexpected, 0);
}

void PaneWorkbenchTest::categoriesRoundTripAndRefuseAnotherResult() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.query("cat_\\S+");
  velmora::ResultPane* pane = w.pane();
  focusPane(w, pane);
  const auto& categories = w.page()->concordance().categories;
  selectLines(pane, 1, 3);
  pressAsUser(Qt::Key_4);
  pane->setSelection({7, 0}, {7, 0});
  pressAsUser(Qt::Key_9);
  const velmora::HitCategories tagged = categories;

  // Ctrl+Shift+E saves them; clearing every line and Ctrl+Shift+L brings
  // them back.
  QTemporaryDir out;
  const QString saved = out.path() + "/categories.tsv";
  w.prompts().saveAnswers.push_back({saved, 0});
  pressAsUser(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(QFile::exists(saved));
  const std::string text = readAll(saved);
  QVERIFY(text.starts_with("# Velmora categories 2\n# query\tcat_\\\\S+\n# hits\t7\n"));
  // Each row names the hit's line in its file, whatever the pane's sort.
  std::multiset<std::pair<std::string, std::string>> places;
  const QStringList rows =
      QString::fromStdString(text.substr(text.find("\nhit\t") + 1)).split('\n', Qt::SkipEmptyParts);
  for (qsizetype r = 1; r < rows.size(); ++r) {
    const QStringList fields = rows[r].split('\t');
    QCOMPARE(fields.size(), 7);
    places.emplace(fields[1].toStdString(), fields[2].toStdString());
  }
  const std::multiset<std::pair<std::string, std::string>> expected = {
      {"alpha.txt", "1"}, {"alpha.txt", "2"}, {"alpha.txt", "4"}, {"beta.txt", "2"},
      {"中文.txt", "1"},  {"中文.txt", "1"},  {"中文.txt", "2"}};
  QCOMPARE(places, expected);
  pressAsUser(Qt::Key_A, Qt::ControlModifier);
  pressAsUser(Qt::Key_0);
  QCOMPARE(categories.taggedCount(), std::size_t{0});
  focusPane(w, pane);
  w.prompts().openAnswers.push_back(saved);
  pressAsUser(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(categories == tagged);
  QCOMPARE(w.edit("edtInfo")->text(), QString("Categories loaded: 4 tagged line(s)"));

  // Another result refuses the file and says why; nothing is tagged.
  w.prompts().yesNoAnswers.push_back(true);  // the categories of this result go
  w.query("the_\\S+");
  QCOMPARE(categories.taggedCount(), std::size_t{0});
  focusPane(w, pane);
  w.prompts().forget();
  w.prompts().openAnswers.push_back(saved);
  pressAsUser(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(w.prompts().textsOf("error").size(), 1);
  QVERIFY2(w.prompts().textsOf("error").front().contains("holds the categories of 7 hit(s)"),
           qPrintable(w.prompts().textsOf("error").front()));
  QCOMPARE(categories.taggedCount(), std::size_t{0});
  QCOMPARE(w.prompts().unexpected, 0);
}

void PaneWorkbenchTest::newQueryAsksBeforeDroppingCategories() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.query("cat_\\S+");
  velmora::ResultPane* pane = w.pane();
  focusPane(w, pane);
  pressAsUser(Qt::Key_5);
  const auto& categories = w.page()->concordance().categories;
  QCOMPARE(categories.taggedCount(), std::size_t{1});

  // No keeps the result and its categories; Yes runs the new query.
  w.prompts().yesNoAnswers.push_back(false);
  w.query("the_\\S+");
  QCOMPARE(w.prompts().textsOf("question").size(), 1);
  QCOMPARE(pane->displayLines().records().size(), std::size_t{7});
  QCOMPARE(categories.taggedCount(), std::size_t{1});
  w.prompts().yesNoAnswers.push_back(true);
  w.query("the_\\S+");
  QVERIFY(pane->displayLines().records().size() != 7);
  QCOMPARE(categories.taggedCount(), std::size_t{0});
  QVERIFY(!pane->lineMarksShown());
  // Nothing tagged: no question.
  w.query("cat_\\S+");
  QCOMPARE(w.prompts().textsOf("question").size(), 2);
  QCOMPARE(w.prompts().unexpected, 0);
}

void PaneWorkbenchTest::detailPaneHasTheSameKeys() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.window().pages()->setCurrentWidget(w.widget("tsCount"));
  w.find<QComboBox>("cbxInputStrN")->setEditText("cat_\\S+");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  QTableView* list = w.find<QTableView>("lsvCountResult");
  QVERIFY(list->model()->rowCount() > 1);
  const auto drillDown = [list](int row) {
    const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  };
  // Two groups' hits together ("Insert"), so a sample has lines to leave out.
  drillDown(0);
  QTest::mouseClick(w.check("crbxInsert"), Qt::LeftButton, {}, QPoint(8, 8));
  QVERIFY(w.check("crbxInsert")->isChecked());
  drillDown(0);
  drillDown(1);
  auto* detail = w.find<velmora::ResultPane>("rdtDetail");
  const std::size_t lines = detail->displayLines().records().size();
  QVERIFY(lines >= 2);
  focusPane(w, detail);
  pressAsUser(Qt::Key_3);
  QVERIFY(detail->lineMark(1).isValid());
  w.prompts().inputAnswers = {QStringLiteral("1"), QStringLiteral("8")};
  pressAsUser(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(detail->displayLines().records().size(), std::size_t{1});
  QVERIFY(w.edit("edtInfoN")->text().startsWith("sample of 1 of "));
  // The context menu holds the same entries.
  QMenu* menu = detail->findChild<QMenu*>();
  QVERIFY(menu != nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) {
    texts << action->text();
  }
  QVERIFY2(texts.contains("Sample...") && texts.contains("Whole Result") &&
               texts.contains("Save Categories...") && texts.contains("Load Categories..."),
           qPrintable(texts.join('|')));
  // A drill-down that replaces the hits asks before the tagged lines go.
  QTest::mouseClick(w.check("crbxInsert"), Qt::LeftButton, {}, QPoint(8, 8));
  w.prompts().yesNoAnswers.push_back(true);
  drillDown(0);
  QCOMPARE(w.prompts().textsOf("question").size(), 1);
  QVERIFY(!detail->lineMarksShown());
  QCOMPARE(w.prompts().unexpected, 0);
}

void PaneWorkbenchTest::colligateDetailsHaveTheSameKeys() {
  QueryWindow w;
  w.fixture().show();
  velmora::testing::openCommandPages(w);
  w.window().pages()->setCurrentWidget(w.widget("tsColligate"));
  w.combo("cbxNode")->setEditText("the");
  QTest::mouseClick(w.button("btnCol"), Qt::LeftButton);
  QTableView* table = w.find<QTableView>("lsvColligate");
  QVERIFY(table->model()->rowCount() > 0);
  const QPoint at = table->visualRect(table->model()->index(0, 1)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  auto* detail = w.find<velmora::ResultPane>("rdtDetailCol");
  QVERIFY(detail->displayLines().records().size() > 0);
  focusPane(w, detail);
  pressAsUser(Qt::Key_6);
  QVERIFY(detail->lineMark(1).isValid());
  pressAsUser(Qt::Key_6, Qt::AltModifier);
  QCOMPARE(detail->displayLines().records().size(), std::size_t{1});
  QCOMPARE(w.edit("edtInfoCol")->text(), QString("category \"Category 6\": 1 line(s)"));
  QCOMPARE(w.prompts().unexpected, 0);
}

void PaneWorkbenchTest::definedCategoriesAreKeptInTheirFile() {
  QueryWindow w;
  w.fixture().show();
  w.openCorpus(fixtureCorpus());
  w.query("cat_\\S+");
  velmora::ResultPane* pane = w.pane();
  focusPane(w, pane);
  pressAsUser(Qt::Key_3);
  // Ctrl+Shift+D asks which category, its name and its colour.
  w.prompts().inputAnswers = {QStringLiteral("3"), QStringLiteral("metaphor")};
  w.prompts().colorAnswers = {QColor(0x10, 0x20, 0x30)};
  pressAsUser(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(pane->lineMark(1), QColor(0x10, 0x20, 0x30));
  auto* tag3 = w.page()->workbench()->menu()->findChild<QAction*>("itmTagLines3");
  QVERIFY(tag3 != nullptr);
  QCOMPARE(tag3->text(), QString("&3  metaphor"));
  const std::string file = readAll(w.fixture().programFile("categories.ini"));
  QVERIFY2(file.find("metaphor\t#102030\r\n") != std::string::npos, file.c_str());
  // The keys still tag after the menu was made afresh.
  pane->setSelection({2, 0}, {2, 0});
  pressAsUser(Qt::Key_3);
  QCOMPARE(w.page()->concordance().categories.taggedCount(), std::size_t{2});
  // Escape on any of the questions defines nothing and asks nothing more.
  for (const std::deque<std::optional<QString>>& answers :
       {std::deque<std::optional<QString>>{std::nullopt},
        std::deque<std::optional<QString>>{QStringLiteral("4"), std::nullopt}}) {
    w.prompts().forget();
    w.prompts().inputAnswers = answers;
    pressAsUser(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w.prompts().textsOf("color").isEmpty());
  }
  QCOMPARE(w.prompts().unexpected, 0);
  QCOMPARE(readAll(w.fixture().programFile("categories.ini")), file);
}

VELMORA_QTEST_MAIN(PaneWorkbenchTest)
#include "pane_workbench_test.moc"
