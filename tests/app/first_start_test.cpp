// The guides for a first-time user: the Query page's guide while no corpus
// is chosen and its sample corpus button, the last corpus chosen again at
// the next start (or not), the shipped tag sets behind the hints with the
// set named in each hint, and the status line's word on a tag the corpus
// never uses.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "first_start.h"
#include "offscreen_main.h"
#include "query_window.h"
#include "sample_corpus.h"
#include "tag_set_chooser.h"
#include "velmora/commands/tag_names.h"
#include "velmora/text.h"
#include "velmora/text_file.h"
#include "window_fixture.h"

using velmora::testing::QueryWindow;
using velmora::testing::readFileBytes;
using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

// A click on a check box's indicator (a click beside its caption misses it).
void clickBox(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

bool guideShown(WindowFixture& f) {
  return f.find<QWidget>("plFirstStart")->isVisible();
}

// Chooses the tag set as a user does: the list has the focus and the arrow
// keys step to the item.
void chooseTagSet(WindowFixture& f, velmora::TagSetChoice choice) {
  QComboBox* box = f.find<QComboBox>("cbxTagSet");
  f.window().pages()->setCurrentWidget(f.window().settingsPage());
  box->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  const int target = box->findData(static_cast<int>(choice));
  while (box->currentIndex() != target) {
    const int before = box->currentIndex();
    QTest::keyClick(QApplication::focusWidget(),
                    box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
    if (box->currentIndex() == before) {
      break;  // the chosen file was cancelled: the choice before stays
    }
  }
}

// Double clicks the first tag on a pane line that holds it alone and lifts
// the button, as a hand does: the hint after the mouse release.
QString hintOnTag(QueryWindow& w, const QString& tag) {
  velmora::ResultPane* pane = w.pane();
  for (int line = 1; line < pane->lineCount(); ++line) {
    const int at = pane->lineText(line).indexOf(" " + tag + " ");
    if (at >= 0) {
      const QPoint point = pane->pointOf({line, at + 1 + static_cast<int>(tag.size()) / 2});
      QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, point);
      QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, point);
      return pane->hintShown() ? pane->hintText() : QString("(no hint) ") + pane->hintText();
    }
  }
  return "(no line with " + tag + ")";
}

// Queries the tags in the left context, where a tag stands on its own.
void queryForTags(QueryWindow& w, const QString& expression) {
  w.combo("cbxL")->setCurrentText("POS");
  w.query(expression);
}

}  // namespace

class FirstStartTest : public QObject {
  Q_OBJECT

 private slots:
  void guideLeadsToTheSampleCorpus();
  void sampleIsFoundInTheFirstPlaceThatHoldsIt();
  void lastCorpusComesBackUnlessTurnedOff();
  void lastFolderThatIsGoneIsReportedOnce();
  void unreadableChoicesAreReportedAndKept();
  void shippedTagSetsDescribeTheirCorpora();
  void hintsNameTheirTagSet();
  void tagSetChoiceIsKept();
  void queryOnATagTheCorpusNeverUsesSaysSo_data();
  void queryOnATagTheCorpusNeverUsesSaysSo();
};

void FirstStartTest::guideLeadsToTheSampleCorpus() {
  WindowFixture f;
  f.show();
  QTabWidget* tabs = f.window().pages();
  QCOMPARE(tabs->currentWidget(), f.window().queryPage());
  QVERIFY(guideShown(f));
  // A new user's first key goes to the sample button.
  QPushButton* sample = f.find<QPushButton>("btnOpenSample");
  QCOMPARE(QApplication::focusWidget(), sample);
  QVERIFY(f.find<QLabel>("lblFirstStart")
              ->text()
              .startsWith("Choose a corpus folder on the Settings page, or try the sample corpus"));
  // It lies over the result pane, and goes with the Query page.
  velmora::ResultPane* pane = f.window().queryPage()->resultPane();
  QWidget* guide = f.find<QWidget>("plFirstStart");
  QCOMPARE(guide->geometry(), QRect(pane->mapTo(tabs, QPoint()), pane->size()));
  QPushButton* settings = f.find<QPushButton>("btnGoToSettings");
  QVERIFY(settings->isEnabled());
  QTest::mouseClick(settings, Qt::LeftButton);
  QCOMPARE(tabs->currentWidget(), f.window().settingsPage());
  QVERIFY(!guideShown(f));
  tabs->setCurrentWidget(f.window().queryPage());
  QVERIFY(guideShown(f));

  // Space on the focused button opens the sample, as a click would.
  sample->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(f.window().settingsPage()->corpus()->folder(), velmora::findSampleCorpus());
  QVERIFY(f.window().settingsPage()->corpus()->folder().endsWith("resources/sample/tagged"));
  QCOMPARE(f.window().state().CheckedFileCount, 4);
  QVERIFY(!guideShown(f));
  QVERIFY(tabs->isTabEnabled(tabs->indexOf(f.window().queryPage())));
  QCOMPARE(QApplication::focusWidget(), f.window().queryPage()->expressionBox());
  QVERIFY(f.prompts().messages().isEmpty());

  // No file checked: the guide is back for when the Query page shows again.
  auto* files = f.find<QListWidget>("clbFileList");
  for (int i = 0; i < files->count(); ++i) {
    files->item(i)->setCheckState(Qt::Unchecked);
  }
  QVERIFY(f.window().firstStart()->guide()->wanted());
  tabs->setCurrentWidget(f.window().queryPage());
  QVERIFY(guideShown(f));
}

void FirstStartTest::sampleIsFoundInTheFirstPlaceThatHoldsIt() {
  QTemporaryDir temp;
  const QString first = temp.path() + "/share/doc/velmora/examples/tagged";
  const QString second = temp.path() + "/source/resources/sample/tagged";
  QDir().mkpath(second);
  QCOMPARE(velmora::findSampleCorpus({first, second}), second);
  QDir().mkpath(first);
  QCOMPARE(velmora::findSampleCorpus({first, second}), first);
  QCOMPARE(velmora::findSampleCorpus({temp.path() + "/none"}), QString());
  // An installed program looks beside its own bin folder first.
  QCOMPARE(velmora::sampleCorpusCandidates().front(),
           QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           "/../share/doc/velmora/examples/tagged"));
}

void FirstStartTest::lastCorpusComesBackUnlessTurnedOff() {
  QTemporaryDir temp;
  const QString program = temp.path() + "/program";
  const QString corpus = temp.path() + "/corpus";
  for (const char* name : {"a.txt", "b.txt", "notes.md"}) {
    writeFile(corpus + "/" + name, "the_AT cat_NN1\r\n");
  }
  {
    WindowFixture f(program);
    f.show();
    f.find<QLineEdit>("edtFilterStr")->setText("\\.txt$");
    f.prompts().folderAnswers.push_back(corpus);
    QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
    QCOMPARE(f.window().state().CheckedFileCount, 2);
    f.close();
  }
  {
    WindowFixture f(program);
    f.show();
    QCOMPARE(f.window().settingsPage()->corpus()->folder(), corpus);
    QCOMPARE(f.find<QLineEdit>("edtFilterStr")->text(), QString("\\.txt$"));
    QCOMPARE(f.find<QListWidget>("clbFileList")->count(), 2);
    QCOMPARE(f.window().state().CheckedFileCount, 2);
    QVERIFY(!guideShown(f));
    QVERIFY(f.prompts().messages().isEmpty());
    QCheckBox* reopen = f.find<QCheckBox>("crbxReopenCorpus");
    QVERIFY(reopen->isChecked());
    clickBox(reopen);
    f.close();
  }
  {
    WindowFixture f(program);
    f.show();
    QCOMPARE(f.window().settingsPage()->corpus()->folder(), QString());
    QCOMPARE(f.window().state().CheckedFileCount, 0);
    QVERIFY(guideShown(f));
    QVERIFY(!f.find<QCheckBox>("crbxReopenCorpus")->isChecked());
  }
  // The four settings files are left as they were; the choices have their own.
  QVERIFY(!QFileInfo::exists(program + "/Tagset.ini"));
  QVERIFY(readFileBytes(program + "/start_choices.ini").startsWith("ReopenLastCorpus=0\r\n"));
}

void FirstStartTest::lastFolderThatIsGoneIsReportedOnce() {
  QTemporaryDir temp;
  const QString program = temp.path() + "/program";
  const QString corpus = temp.path() + "/corpus";
  writeFile(corpus + "/a.txt", "the_AT cat_NN1\r\n");
  {
    WindowFixture f(program);
    f.show();
    f.prompts().folderAnswers.push_back(corpus);
    QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
    f.close();
  }
  QVERIFY(QDir(corpus).removeRecursively());
  for (const int run : {1, 2}) {
    WindowFixture f(program);
    f.show();
    QCOMPARE(f.window().settingsPage()->corpus()->folder(), QString());
    QVERIFY(guideShown(f));
    const QStringList expected =
        run == 1
            ? QStringList{"The last corpus folder \"" + corpus + "\" is gone; no corpus is chosen."}
            : QStringList{};
    QCOMPARE(f.prompts().messages(), expected);
    QVERIFY(f.find<QCheckBox>("crbxReopenCorpus")->isChecked());
  }
}

void FirstStartTest::unreadableChoicesAreReportedAndKept() {
  QTemporaryDir temp;
  const QString program = temp.path() + "/program";
  QVERIFY(QDir().mkpath(program + "/start_choices.ini"));  // no file can be read there
  writeFile(temp.path() + "/corpus/a.txt", "the_AT cat_NN1\r\n");
  WindowFixture f(program);
  f.show();
  const QStringList errors = f.prompts().textsOf("error");
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors.front().endsWith(
               "start_choices.ini is kept as it is: the window does not write over it."),
           qPrintable(errors.front()));
  // Choosing a corpus then writes nothing and reports nothing more.
  f.prompts().folderAnswers.push_back(temp.path() + "/corpus");
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  QCOMPARE(f.window().state().CheckedFileCount, 1);
  QCOMPARE(f.prompts().textsOf("error").size(), 1);
  QVERIFY(QFileInfo(program + "/start_choices.ini").isDir());
}

void FirstStartTest::shippedTagSetsDescribeTheirCorpora() {
  using velmora::TagSetChoice;
  // Every tag of the sample corpus has its description in CLAWS C7.
  const velmora::THashedStringList c7 = velmora::loadShippedTagSet(TagSetChoice::kClawsC7);
  const QDir sample(velmora::findSampleCorpus());
  QStringList undescribed;
  for (const QString& name : sample.entryList({"*.txt"}, QDir::Files)) {
    std::string text;
    QVERIFY(velmora::readFile(sample.filePath(name).toStdString(), text).isOk());
    for (const std::string& tag : velmora::tagsOfText(text, "[_]")) {
      if (velmora::trim(c7.value(tag)).empty()) {
        undescribed << QString::fromStdString(tag);
      }
    }
  }
  QCOMPARE(undescribed, QStringList());

  // Automatic picks the set that knows the most of a text's tags.
  struct Case {
    std::vector<std::string> tags;
    TagSetChoice best;
  } cases[] = {
      {{"AT", "NN1", "VVD", "II", "APPGE", "VBDZ"}, TagSetChoice::kClawsC7},
      {{"AT0", "NN1", "VVD", "AJ0", "PRP", "PUN"}, TagSetChoice::kClawsC5},
      {{"DT", "NN", "IN", "VBD", "NNP", "PRP", "CC"}, TagSetChoice::kPennTreebank},
      {{"NN1"}, TagSetChoice::kClawsC7},  // a tie goes to the sample's set
      {{"QQQ"}, TagSetChoice::kAutomatic},
  };
  for (const Case& c : cases) {
    QCOMPARE(static_cast<int>(velmora::bestShippedTagSet(c.tags)), static_cast<int>(c.best));
  }
  for (const auto& set : velmora::shippedTagSets()) {
    QVERIFY(velmora::loadShippedTagSet(set.choice).size() > 30);
  }
}

void FirstStartTest::hintsNameTheirTagSet() {
  // No Tagset.ini: Automatic explains the corpus's CLAWS tags and says so.
  {
    QueryWindow w;
    w.openSampleCorpus();
    queryForTags(w, "\\S+_NN1");
    QCOMPARE(hintOnTag(w, "NN1"), QString("NN1 :@singular common noun@e.g. book, girl@"
                                          "(CLAWS C7 tag set)"));
    chooseTagSet(w.fixture(), velmora::TagSetChoice::kPennTreebank);
    w.window().pages()->setCurrentWidget(w.page());
    QCOMPARE(hintOnTag(w, "VVD"), QString("(no hint) VVD :@"));
    QCOMPARE(hintOnTag(w, "AT"), QString("(no hint) AT :@"));

    // A file of the user's, named by its file name.
    const QString mine = w.fixture().programFolder() + "/../my tags.txt";
    writeFile(mine, "NN1\tone noun\r\n");
    w.prompts().openAnswers.push_back(mine);
    chooseTagSet(w.fixture(), velmora::TagSetChoice::kUserFile);
    QCOMPARE(w.combo("cbxTagSet")->currentText(), QString("my tags.txt"));
    w.window().pages()->setCurrentWidget(w.page());
    QCOMPARE(hintOnTag(w, "NN1"), QString("NN1 :@one noun@(my tags.txt)"));
    QCOMPARE(w.prompts().unexpected, 0);
  }
  // A corpus tagged in the Penn Treebank's tags gets that set.
  {
    QueryWindow w;
    w.openCorpus({{"genesis.txt",
                   "In_IN the_DT beginning_VBG God_NNP created_VBN the_DT heaven_NN ._.\r\n"
                   "And_CC the_DT earth_NN was_VBD without_IN form_NN ._.\r\n"}});
    queryForTags(w, "\\S+_NN\\b");
    QCOMPARE(hintOnTag(w, "DT"), QString("DT :@determiner@e.g. the, a, this, every@"
                                         "(Penn Treebank tag set)"));
  }
  // The data folder's Tagset.ini comes first, and its hints stay as they were.
  {
    QueryWindow w("NN1\tnoun of the data folder\r\n");
    w.openSampleCorpus();
    queryForTags(w, "\\S+_NN1");
    QCOMPARE(hintOnTag(w, "NN1"), QString("NN1 :@noun of the data folder"));
  }
}

void FirstStartTest::tagSetChoiceIsKept() {
  QTemporaryDir temp;
  const QString program = temp.path() + "/program";
  {
    WindowFixture f(program);
    f.show();
    QCOMPARE(f.find<QComboBox>("cbxTagSet")->currentText(), QString("Automatic"));
    chooseTagSet(f, velmora::TagSetChoice::kClawsC5);
    QCOMPARE(f.window().state().TagSetSource, std::string("CLAWS C5 tag set"));
    QVERIFY(readFileBytes(program + "/start_choices.ini").contains("TagSet=claws-c5\r\n"));
    // A cancelled file choice keeps the choice before.
    chooseTagSet(f, velmora::TagSetChoice::kClawsC7);
    f.prompts().openAnswers.push_back(QString());
    chooseTagSet(f, velmora::TagSetChoice::kUserFile);
    QCOMPARE(f.prompts().textsOf("open"), QStringList{"Choose a tag set"});
    QCOMPARE(f.find<QComboBox>("cbxTagSet")->currentText(), QString("CLAWS C7"));
    f.close();
  }
  WindowFixture f(program);
  f.show();
  QCOMPARE(f.find<QComboBox>("cbxTagSet")->currentText(), QString("CLAWS C7"));
  QCOMPARE(f.window().state().TagSetList->value("VBDZ"), std::string("was"));
  QCOMPARE(f.window().state().TagSetSource, std::string("CLAWS C7 tag set"));
  QCOMPARE(velmora::loadShippedTagSet(velmora::TagSetChoice::kClawsC5).value("AJ0"),
           std::string("adjective, base form@e.g. good, old, happy"));
}

void FirstStartTest::queryOnATagTheCorpusNeverUsesSaysSo_data() {
  QTest::addColumn<QString>("expression");
  QTest::addColumn<bool>("pos");
  QTest::addColumn<QString>("note");
  QTest::newRow("absent tag") << "\\S+_NNZ" << false
                              << "   tag NNZ does not occur in the chosen files";
  QTest::newRow("two absent, one there") << "\\S+_AT \\S+_QQ1 \\S+_QQ2\\b" << false
                                         << "   tags QQ1, QQ2 do not occur in the chosen files";
  QTest::newRow("POS words") << "AT XYZ" << true << "   tag XYZ does not occur in the chosen files";
  QTest::newRow("every tag there, no hit") << "\\S+_VVD \\S+_VVD" << false << "";
  QTest::newRow("hits") << "\\S+_NN1" << false << "";
  QTest::newRow("no tag named") << "nosuchword" << false << "";
}

void FirstStartTest::queryOnATagTheCorpusNeverUsesSaysSo() {
  QFETCH(QString, expression);
  QFETCH(bool, pos);
  QFETCH(QString, note);
  QueryWindow w;
  w.openSampleCorpus();
  if (pos) {
    clickBox(w.check("crbxByPOS"));
  }
  w.query(expression);
  const QString status = w.edit("edtInfo")->text();
  QVERIFY2(status.startsWith("Query Time: "), qPrintable(status));
  const bool noHits = status.contains(" 0 hit(s).");
  QCOMPARE(noHits, expression != "\\S+_NN1");
  QVERIFY2(note.isEmpty() ? status.endsWith("hit(s).") : status.endsWith(note), qPrintable(status));
}

VELMORA_QTEST_MAIN(FirstStartTest)
#include "first_start_test.moc"
