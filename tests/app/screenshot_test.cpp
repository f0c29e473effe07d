// Renders each visible page of the window at 1280x800 into PNG files in the
// build folder (tests/app/screenshots/), so that anyone can look at the
// window without a display.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "check_combo_box.h"
#include "colligate_page.h"
#include "count_page.h"
#include "dispersion_window.h"
#include "frequency_list_panel.h"
#include "offscreen_main.h"
#include "query_page.h"
#include "result_pane.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "window_fixture.h"

using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

const QSize kShotSize(1280, 800);

// A coloured concordance, so that the result pane shows what it is for.
std::string sampleConcordance() {
  const char* lines[][3] = {
      {"you_PPY can_VM", "make_VV0", "a_AT1 cake_NN1 with_IW"},
      {"they_PPHS2 will_VM", "make_VV0", "the_AT decision_NN1 today_RT"},
      {"it_PPH1 does_VDZ n't_XX", "make_VV0", "sense_NN1 to_II me_PPIO1"},
      {"to_TO", "make_VV0", "sure_JJ that_CST the_AT"},
      {"we_PPIS2 could_VM", "make_VV0", "it_PPH1 work_VV0 ._."},
      {"did_VDD n't_XX", "make_VV0", "any_DD money_NN1 from_II"},
      {"would_VM", "make_VV0", "a_AT1 good_JJ teacher_NN1"},
  };
  velmora::TArrResultStr hits;
  int n = 0;
  for (const auto& line : lines) {
    velmora::TResultStr hit;
    hit.Left = line[0];
    hit.Center = line[1];
    hit.Right = line[2];
    hit.FileName = ++n % 2 ? "fiction_01.txt" : "news_03.txt";
    hits.push_back(hit);
  }
  velmora::TArrResultStr records;
  velmora::TColumnWidths widths;
  velmora::ProjectHits("BOTH", "BOTH", "BOTH", hits, records, widths, "[_]");
  velmora::TLineLayout layout;
  velmora::RenderSettings settings;
  settings.displayInColor = true;
  return velmora::RenderConcordance("LEFT-R", widths, records, layout, false, settings);
}

// Lines around make_VV0 whose tag patterns repeat, so that the Count list
// shows frequencies above 1.
std::string countCorpusText() {
  const char* lines[] = {
      "you_PPY can_VM make_VV0 a_AT1 cake_NN1 with_IW it_PPH1 ._.",
      "we_PPIS2 will_VM make_VV0 a_AT1 plan_NN1 for_IF them_PPHO2 ._.",
      "they_PPHS2 could_VM make_VV0 a_AT1 list_NN1 of_IO names_NN2 ._.",
      "to_TO make_VV0 sure_JJ that_CST the_AT door_NN1 is_VBZ shut_VVN",
      "to_TO make_VV0 sure_JJ that_CST the_AT car_NN1 is_VBZ clean_JJ",
      "it_PPH1 does_VDZ n't_XX make_VV0 sense_NN1 to_II me_PPIO1 ._.",
      "it_PPH1 does_VDZ n't_XX make_VV0 money_NN1 for_IF us_PPIO2 ._.",
      "did_VDD n't_XX make_VV0 any_DD money_NN1 from_II it_PPH1 ._.",
      "would_VM make_VV0 a_AT1 good_JJ teacher_NN1 ._.",
      "would_VM make_VV0 a_AT1 fine_JJ doctor_NN1 ._.",
      "please_RR make_VV0 the_AT tea_NN1 ._.",
  };
  std::string text;
  for (int round = 0; round < 3; ++round) {
    for (const char* line : lines) {
      text += line;
      text += "\r\n";
    }
  }
  return text;
}

void save(QWidget* window, const QString& name) {
  QApplication::processEvents();
  const QImage image = window->grab().toImage();
  QCOMPARE(image.size(), kShotSize);
  QVERIFY(image.save(QString(VELMORA_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// The window with the hint now shown over it painted in, as a user sees
// them together (the hint is a window of its own).
void saveWithHint(QWidget* window, const QString& name) {
  QApplication::processEvents();
  QImage image = window->grab().toImage();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) {
      QPainter painter(&image);
      painter.drawPixmap(window->mapFromGlobal(top->mapToGlobal(QPoint())), top->grab());
    }
  }
  QVERIFY(image.save(QString(VELMORA_SCREENSHOT_DIR) + "/" + name + ".png"));
}

}  // namespace

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void everyVisiblePage();
  void queryPageWithAConcordance();
  void frequencyListPanel();
  void dispersionPlot();
  void fileView();
  void firstStartAndATagHint();
};

void ScreenshotTest::everyVisiblePage() {
  QVERIFY(QDir().mkpath(VELMORA_SCREENSHOT_DIR));
  QTemporaryDir corpus;
  for (const char* name :
       {"fiction_01.txt", "fiction_02.txt", "news_01.txt", "news_02.txt", "news_03.txt",
        "academic_prose.txt", "spoken_demographic.txt", "README", "notes.md"}) {
    writeFile(corpus.path() + "/" + name, "the_AT cat_NN1 sat_VVD\r\n");
  }
  WindowFixture f;
  f.window().resize(kShotSize);
  f.show();
  // Every page fits the window's design size, so nothing forces the window
  // wider or taller than a small screen.
  const QSize least = f.window().minimumSizeHint();
  QVERIFY2(least.width() <= 1028 && least.height() <= 619,
           qPrintable(QString("%1x%2").arg(least.width()).arg(least.height())));
  QTabWidget* tabs = f.window().pages();
  tabs->setCurrentIndex(0);
  f.prompts().folderAnswers.push_back(corpus.path());
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  f.window().queryPage()->resultPane()->loadText(sampleConcordance());

  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) {
      continue;
    }
    tabs->setCurrentIndex(i);
    save(&f.window(), tabs->widget(i)->objectName().mid(2).toLower());
  }
  // The Count page with the patterns of a node and the lines of one of
  // them, a word of which is marked.
  QTemporaryDir countCorpus;
  writeFile(countCorpus.path() + "/make.txt", countCorpusText());
  f.prompts().folderAnswers.push_back(countCorpus.path());
  tabs->setCurrentIndex(0);
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  tabs->setCurrentWidget(f.find<QWidget>("tsCount"));
  f.find<QComboBox>("cbxInputStrN")->setEditText("make_VV0");
  QTest::mouseClick(f.find<QPushButton>("btnQueryN"), Qt::LeftButton);
  auto* list = f.find<QTableView>("lsvCountResult");
  list->selectRow(0);
  f.window().countPage()->lsvCountResultDblClick();
  f.find<QComboBox>("cbxQSearchN")->setEditText("car");
  QTest::mouseClick(f.find<QPushButton>("btnHighlightN"), Qt::LeftButton);
  save(&f.window(), "count_groups_detail");

  // The opt-in shows the Colligate page and the frequency-list panel: the
  // Settings page with the panel, then the collocates of a node, sorted by
  // MI, with the lines of one of them.
  tabs->setCurrentIndex(0);
  f.find<QCheckBox>("crbxShowHiddenTools")->click();
  save(&f.window(), "settings_with_tools");
  tabs->setCurrentWidget(f.find<QWidget>("tsColligate"));
  f.find<QComboBox>("cbxLeftSpan")->setCurrentIndex(3);
  f.find<QComboBox>("cbxRightSpan")->setCurrentIndex(3);
  f.find<QComboBox>("cbxNode")->setEditText("make");
  QTest::mouseClick(f.find<QPushButton>("btnCol"), Qt::LeftButton);
  f.window().colligatePage()->lsvColligateColumnClick(4);
  auto* table = f.find<QTableView>("lsvColligate");
  table->selectRow(1);
  f.window().colligatePage()->lsvColligateDblClick();
  save(&f.window(), "colligate_table_detail");

  // The keywords of the Count corpus against the first corpus, and their plot.
  tabs->setCurrentWidget(f.find<QWidget>("tsKeywords"));
  f.prompts().folderAnswers.push_back(corpus.path());
  QTest::mouseClick(f.find<QPushButton>("btnKwReference"), Qt::LeftButton);
  QTest::mouseClick(f.find<QPushButton>("btnKw"), Qt::LeftButton);
  save(&f.window(), "keywords_table");
  QTest::mouseClick(f.find<QPushButton>("btnKwPlot"), Qt::LeftButton);
  f.window().keywordsPage()->plotWindow()->resize(kShotSize);
  save(f.window().keywordsPage()->plotWindow(), "keyword_plot");
}

// The Query page after a query, plain; then coloured, with two highlights
// and the caret line's hit in the status line.
void ScreenshotTest::queryPageWithAConcordance() {
  QVERIFY(QDir().mkpath(VELMORA_SCREENSHOT_DIR));
  QTemporaryDir corpus;
  writeFile(corpus.path() + "/make.txt", countCorpusText());
  writeFile(corpus.path() + "/news_03.txt", countCorpusText().substr(0, 400));
  WindowFixture f;
  f.window().resize(kShotSize);
  f.show();
  f.prompts().folderAnswers.push_back(corpus.path());
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  QTabWidget* tabs = f.window().pages();
  tabs->setCurrentWidget(f.find<QWidget>("tsQuery"));
  f.find<QComboBox>("cbxInputStr")->setEditText("make_VV0");
  QTest::mouseClick(f.find<QPushButton>("btnQuery"), Qt::LeftButton);
  save(&f.window(), "query_plain");

  f.find<QCheckBox>("crbxShowColor")->setChecked(true);
  QTest::mouseClick(f.find<QPushButton>("btnQuery"), Qt::LeftButton);
  auto highlight = [&f](const char* expression, const char* scope) {
    f.find<QComboBox>("cbxSearchRange")->setCurrentText(scope);
    f.find<QComboBox>("cbxQSearch")->setEditText(expression);
    QTest::mouseClick(f.find<QPushButton>("btnHighlight"), Qt::LeftButton);
  };
  highlight("AT1", "RIGHT");
  highlight("XX", "LEFT");
  velmora::ResultPane* pane = f.window().queryPage()->resultPane();
  pane->setFocus();
  pane->setSelection({3, 0}, {3, 0});
  QTest::keyClick(pane, Qt::Key_Right);
  save(&f.window(), "query_color_highlight");
}

// The hidden frequency-list panel revealed, with a few choices made; then
// the page during a run, its gauge across the top.
void ScreenshotTest::frequencyListPanel() {
  QVERIFY(QDir().mkpath(VELMORA_SCREENSHOT_DIR));
  QTemporaryDir corpus;
  writeFile(corpus.path() + "/make.txt", countCorpusText());
  writeFile(corpus.path() + "/news_03.txt", countCorpusText().substr(0, 400));
  WindowFixture f;
  f.window().resize(kShotSize);
  f.show();
  f.prompts().folderAnswers.push_back(corpus.path());
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  velmora::FrequencyListPanel* panel = f.window().settingsPage()->frequencyLists();
  panel->setVisible(true);
  panel->setEnabled(true);
  f.window().pages()->setCurrentWidget(f.window().settingsPage());
  for (const char* name : {"rbxWord", "rbxWordAndPos"}) {
    auto* box = f.find<QCheckBox>(name);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      QPoint(box->height() / 2, box->height() / 2));
  }
  f.find<velmora::CheckComboBox>("ccbxClusterLen")->setItemChecked(2, true);
  f.find<QSpinBox>("edtMinFre")->setValue(2);
  save(&f.window(), "settings_frequency_lists");

  bool shot = false;
  QObject::connect(panel, &velmora::FrequencyListPanel::listActivity, [&](bool running) {
    if (running && !shot) {
      shot = true;
      save(&f.window(), "settings_frequency_lists_running");
    }
  });
  QTest::mouseClick(f.find<QPushButton>("btnCreateList"), Qt::LeftButton);
  QVERIFY(shot);
}

// Books of unequal length in which one word is spread unevenly: even in
// some, bunched in a stretch of others, absent from two.
void writeDispersionCorpus(const QString& folder) {
  struct Book {
    const char* name;
    int lines;
    int every;    // one hit in this many lines (0: none)
    double from;  // the stretch of the book that holds them
    double to;
  };
  const Book books[] = {
      {"01-genesis.txt", 1500, 40, 0.0, 1.0}, {"02-exodus.txt", 1200, 25, 0.55, 0.8},
      {"03-leviticus.txt", 850, 0, 0, 0},     {"04-numbers.txt", 1300, 120, 0.0, 1.0},
      {"19-psalms.txt", 2400, 9, 0.0, 1.0},   {"20-proverbs.txt", 900, 60, 0.1, 0.4},
      {"23-isaiah.txt", 1300, 30, 0.3, 1.0},  {"32-jonah.txt", 48, 12, 0.0, 1.0},
      {"40-matthew.txt", 1070, 70, 0.0, 1.0}, {"66-revelation.txt", 400, 0, 0, 0},
  };
  const char* words[] = {"the_AT",    "lord_NN1", "said_VVD",   "unto_II",  "his_APPGE",
                         "people_NN", "and_CC",   "they_PPHS2", "went_VVD", "out_RP"};
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (const Book& book : books) {
    std::string text;
    for (int line = 0; line < book.lines; ++line) {
      const double at = static_cast<double>(line) / book.lines;
      const bool hit = book.every > 0 && at >= book.from && at < book.to &&
                       static_cast<int>(next() % book.every) == 0;
      const int length = 8 + static_cast<int>(next() % 10);
      for (int k = 0; k < length; ++k) {
        text += k == length / 2 && hit ? "mercy_NN1" : words[next() % 10];
        text += k + 1 < length ? " " : "\r\n";
      }
    }
    writeFile(folder + "/" + book.name, text);
  }
}

// The Plot window of a query over books of unequal length.
void ScreenshotTest::dispersionPlot() {
  QVERIFY(QDir().mkpath(VELMORA_SCREENSHOT_DIR));
  QTemporaryDir corpus;
  writeDispersionCorpus(corpus.path());
  WindowFixture f;
  f.window().resize(kShotSize);
  f.show();
  f.prompts().folderAnswers.push_back(corpus.path());
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  f.window().pages()->setCurrentWidget(f.find<QWidget>("tsQuery"));
  f.find<QComboBox>("cbxInputStr")->setEditText("mercy_NN1");
  QTest::mouseClick(f.find<QPushButton>("btnQuery"), Qt::LeftButton);
  QTest::mouseClick(f.find<QPushButton>("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* plot = f.window().queryPage()->plotWindow();
  QVERIFY(plot != nullptr);
  plot->resize(1000, 420);
  QApplication::processEvents();
  QVERIFY(plot->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/plot_window.png"));
  QVERIFY(plot->plotImage().save(QString(VELMORA_SCREENSHOT_DIR) + "/plot.png"));
}

// "Show in File" from a line of that query: Ctrl+Enter on the pane.
void ScreenshotTest::fileView() {
  QVERIFY(QDir().mkpath(VELMORA_SCREENSHOT_DIR));
  QTemporaryDir corpus;
  writeDispersionCorpus(corpus.path());
  WindowFixture f;
  f.window().resize(kShotSize);
  f.show();
  f.prompts().folderAnswers.push_back(corpus.path());
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  f.window().pages()->setCurrentWidget(f.find<QWidget>("tsQuery"));
  f.find<QComboBox>("cbxInputStr")->setEditText("mercy_NN1");
  QTest::mouseClick(f.find<QPushButton>("btnQuery"), Qt::LeftButton);
  velmora::ResultPane* pane = f.window().queryPage()->resultPane();
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->pointOf({12, 2}));
  QTest::keyClick(pane, Qt::Key_Return, Qt::ControlModifier);
  auto* view = f.window().findChild<QWidget*>("frmFileView");
  QVERIFY(view != nullptr);
  QApplication::processEvents();
  QVERIFY(view->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/file_view.png"));
}

// What a new user meets: the Query page's guide while no corpus is chosen;
// then the sample corpus opened from it, a query, and the hint of a tag
// from the shipped tag set; and a query whose tag the corpus never uses.
void ScreenshotTest::firstStartAndATagHint() {
  QVERIFY(QDir().mkpath(VELMORA_SCREENSHOT_DIR));
  WindowFixture f;
  f.window().resize(kShotSize);
  f.show();
  save(&f.window(), "first_start");

  QTest::mouseClick(f.find<QPushButton>("btnOpenSample"), Qt::LeftButton);
  f.find<QComboBox>("cbxInputStr")->setEditText("\\S+_JJ house_NN1");
  QTest::mouseClick(f.find<QPushButton>("btnQuery"), Qt::LeftButton);
  velmora::ResultPane* pane = f.window().queryPage()->resultPane();
  int line = 1;
  while (line < pane->lineCount() && !pane->lineText(line).contains(" VBDZ ")) {
    ++line;
  }
  QVERIFY(line < pane->lineCount());
  const int at = pane->lineText(line).indexOf(" VBDZ ") + 2;
  const QPoint point = pane->pointOf({line, at});
  QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, point);
  QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, point);
  QVERIFY(pane->hintShown());
  QHelpEvent help(QEvent::ToolTip, point, pane->viewport()->mapToGlobal(point));
  QApplication::sendEvent(pane->viewport(), &help);
  saveWithHint(&f.window(), "tag_hint");

  f.find<QComboBox>("cbxInputStr")->setEditText("\\S+_JJ \\S+_NNZ");
  QTest::mouseClick(f.find<QPushButton>("btnQuery"), Qt::LeftButton);
  QVERIFY(f.find<QLineEdit>("edtInfo")->text().endsWith("does not occur in the chosen files"));
  save(&f.window(), "query_tag_not_in_corpus");
}

VELMORA_QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
