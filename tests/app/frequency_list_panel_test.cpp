// The "Create Cluster List(s)" panel driven as a user drives it: the rules
// between its boxes, a run whose files are byte for byte those of
// `velmora-cli freqlist` for the same settings, and the runs that fail (the
// stop list, an unwritable folder) with what they leave behind.
#include <sys/stat.h>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "check_combo_box.h"
#include "command_line_copy.h"
#include "frequency_list_panel.h"
#include "gauge.h"
#include "offscreen_main.h"
#include "owner_permissions.h"
#include "window_fixture.h"

using velmora::CheckComboBox;
using velmora::FrequencyListPanel;
using velmora::testing::readFileBytes;
using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

using Files = QMap<QString, QByteArray>;

const QString kCorpus = QStringLiteral(VELMORA_FIXTURES_DIR "/freqlist/corpus");

Files filesIn(const QString& folder) {
  Files files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files)) {
    files[name] = readFileBytes(dir.filePath(name));
  }
  return files;
}

// The lists velmora-cli writes for the corpus with these options.
Files cliLists(const QStringList& options, const QString& stopList) {
  QTemporaryDir out;
  QProcess cli;
  QStringList args = {"freqlist", "--out", out.path()};
  args += options;
  args << "--stoplist" << stopList << kCorpus;
  cli.start(QStringLiteral(VELMORA_CLI_PATH), args);
  if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
    qWarning() << "velmora-cli failed:" << cli.readAllStandardError();
    return {};
  }
  return filesIn(out.path());
}

// The shown window with the panel revealed (the panel starts hidden and
// disabled), the fixture corpus chosen and the Settings page in front.
class ListWindow {
 public:
  ListWindow() {
    m_fixture.show();
    panel()->setVisible(true);
    panel()->setEnabled(true);
    m_fixture.prompts().folderAnswers.push_back(kCorpus);
    QTest::mouseClick(button("btnChoseDir"), Qt::LeftButton);
    m_fixture.window().pages()->setCurrentWidget(m_fixture.window().settingsPage());
    QApplication::processEvents();
  }

  WindowFixture& fixture() { return m_fixture; }
  FrequencyListPanel* panel() { return m_fixture.window().settingsPage()->frequencyLists(); }
  QCheckBox* box(const char* name) { return m_fixture.find<QCheckBox>(name); }
  QPushButton* button(const char* name) { return m_fixture.find<QPushButton>(name); }
  CheckComboBox* lengths() { return m_fixture.find<CheckComboBox>("ccbxClusterLen"); }

  // A check box answers a click on its indicator or its caption only, so
  // the click lands on the indicator.
  void click(QWidget* widget) {
    QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
    const QPoint at = qobject_cast<QCheckBox*>(widget) != nullptr
                          ? QPoint(widget->height() / 2, widget->height() / 2)
                          : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  }
  void checkLengths(const QList<int>& checked) {
    for (int n = 1; n <= 10; ++n) {
      lengths()->setItemChecked(n - 1, checked.contains(n));
    }
  }
  void create() { click(button("btnCreateList")); }

  QString listsFolder() const { return m_fixture.programFile("Frequency Lists"); }
  // The one dated folder of the runs so far; empty when there is none.
  QString datedFolder() const {
    const QStringList dated =
        QDir(listsFolder()).entryList({"[[]Wordlist]*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    return dated.size() == 1 ? listsFolder() + "/" + dated.front() : QString();
  }
  QString stopList() const { return m_fixture.programFile("stoplist.ini"); }

 private:
  WindowFixture m_fixture;
};

}  // namespace

class FrequencyListPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesFollowEachOther();
  void runWritesTheListsOfTheCli_data();
  void runWritesTheListsOfTheCli();
  void stopListIsCheckedBeforeAnythingIsRead_data();
  void stopListIsCheckedBeforeAnythingIsRead();
  void unwritableFolderKeepsWhatWasWritten();
  void noClusterLengthCreatesNothing();
  void lengthAskedForIsUsable();
};

void FrequencyListPanelTest::boxesFollowEachOther() {
  ListWindow w;
  QComboBox* groupOrder = w.fixture().find<QComboBox>("cbxSortType2");

  // A list type enables "Create"; the last one unchecked disables it.
  w.click(w.box("rbxWord"));
  QVERIFY(w.fixture().window().state().ListTypeChosen);
  QVERIFY(w.button("btnCreateList")->isEnabled());
  w.click(w.box("rbxWord"));
  QVERIFY(!w.fixture().window().state().ListTypeChosen);
  QVERIFY(!w.button("btnCreateList")->isEnabled());

  // A cross list: the group order usable, the cluster lengths not.
  w.click(w.box("rbxPosByWord"));
  QVERIFY(groupOrder->isEnabled());
  QVERIFY(!w.lengths()->isEnabled());
  w.click(w.box("rbxPosByWord"));
  QVERIFY(!groupOrder->isEnabled());
  QVERIFY(w.lengths()->isEnabled());

  // Another length unchecks and disables both cross lists, and the
  // unchecking runs their handlers: "Create", the group order and the
  // lengths follow as after a click. (The user cannot reach the lengths
  // while a cross list is checked; a change by program meets the same rule.)
  w.click(w.box("rbxWordByPos"));
  w.lengths()->setEnabled(true);
  w.checkLengths({1, 2});
  QVERIFY(!w.box("rbxWordByPos")->isChecked());
  QVERIFY(!w.box("rbxWordByPos")->isEnabled());
  QVERIFY(!w.box("rbxPosByWord")->isEnabled());
  QVERIFY(!w.fixture().window().state().ListTypeChosen);
  QVERIFY(!w.button("btnCreateList")->isEnabled());
  QVERIFY(!groupOrder->isEnabled());
  QVERIFY(w.lengths()->isEnabled());
  // No length at all is "anything but 1" too; "1" alone enables them again,
  // still unchecked.
  w.checkLengths({});
  QVERIFY(!w.box("rbxWordByPos")->isEnabled());
  w.checkLengths({1});
  QVERIFY(w.box("rbxWordByPos")->isEnabled());
  QVERIFY(w.box("rbxPosByWord")->isEnabled());
  QVERIFY(!w.box("rbxWordByPos")->isChecked());

  // "Set Stop List" follows "Use Stop List" and opens the stop list.
  w.click(w.box("rbxUseStopList"));
  QVERIFY(!w.button("btnSetStopList")->isEnabled());
  w.click(w.box("rbxUseStopList"));
  w.click(w.button("btnSetStopList"));
  QCOMPARE(w.fixture().prompts().opened, QList<QUrl>{QUrl::fromLocalFile(w.stopList())});
  QCOMPARE(w.fixture().prompts().unexpected, 0);
}

void FrequencyListPanelTest::runWritesTheListsOfTheCli_data() {
  QTest::addColumn<QStringList>("types");  // the boxes clicked
  QTest::addColumn<QList<int>>("lengths");
  QTest::addColumn<QString>("order");
  QTest::addColumn<QString>("groupOrder");
  QTest::addColumn<int>("minFrequency");
  QTest::addColumn<bool>("useStopList");
  QTest::addColumn<QStringList>("cliOptions");

  QTest::newRow("three lists, two lengths")
      << QStringList{"rbxWord", "rbxPos", "rbxWordAndPos"} << QList<int>{1, 2} << "Freq."
      << "Freq." << 1 << true
      << QStringList{"--types", "WORD,POS,WORD and POS", "--lengths", "1,2"};
  QTest::newRow("A-Z, minimum 2, no stop list")
      << QStringList{"rbxWord", "rbxWordAndPos"} << QList<int>{3} << "A-Z"
      << "Freq." << 2 << false
      << QStringList{
             "--types", "WORD,WORD and POS", "--lengths", "3", "--order", "A-Z", "--min-freq",
             "2",       "--no-stoplist"};
  QTest::newRow("cross lists") << QStringList{"rbxWordByPos", "rbxPosByWord"} << QList<int>{1}
                               << "Freq."
                               << "A-Z" << 1 << true
                               << QStringList{"--types", "WORD by POS,POS by WORD", "--group-order",
                                              "A-Z"};
}

void FrequencyListPanelTest::runWritesTheListsOfTheCli() {
  QFETCH(QStringList, types);
  QFETCH(QList<int>, lengths);
  QFETCH(QString, order);
  QFETCH(QString, groupOrder);
  QFETCH(int, minFrequency);
  QFETCH(bool, useStopList);
  QFETCH(QStringList, cliOptions);

  ListWindow w;
  w.checkLengths(lengths);
  for (const QString& name : types) {
    w.click(w.box(name.toLatin1().constData()));
  }
  w.fixture().find<QComboBox>("cbxSortType1")->setCurrentText(order);
  w.fixture().find<QComboBox>("cbxSortType2")->setCurrentText(groupOrder);
  w.fixture().find<QSpinBox>("edtMinFre")->setValue(minFrequency);
  if (!useStopList) {
    w.click(w.box("rbxUseStopList"));
  }

  // While a list is written the window waits and Timer2 runs.
  QList<bool> activity;
  QObject::connect(w.panel(), &FrequencyListPanel::listActivity, [&](bool running) {
    activity.push_back(running);
    if (running) {
      QVERIFY(w.fixture().window().timer2()->isActive());
      QVERIFY(!w.fixture().window().isEnabled());
      QVERIFY(w.fixture().window().settingsPage()->frequencyGauge()->isVisible());
    }
  });
  w.create();

  const QString folder = w.datedFolder();
  QVERIFY(!folder.isEmpty());
  const Files written = filesIn(folder);
  QVERIFY(!written.isEmpty());
  QCOMPARE(written, cliLists(cliOptions, w.stopList()));

  // Afterwards: the folder opened, the time shown, the window back.
  QVERIFY(activity.contains(true));
  QVERIFY(!w.fixture().window().timer2()->isActive());
  QCOMPARE(w.fixture().prompts().opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
  const QStringList messages = w.fixture().prompts().messages();
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages.front().endsWith(" Seconds Used!"), qPrintable(messages.front()));
  QVERIFY(w.fixture().window().isEnabled());
  velmora::Gauge* gauge = w.fixture().window().settingsPage()->frequencyGauge();
  QVERIFY(gauge->isHidden());
  QCOMPARE(gauge->progressText(), QString());
  // The last file read stays selected in the file list.
  auto* files = w.fixture().find<QListWidget>("clbFileList");
  QCOMPARE(files->currentRow(), files->count() - 1);

  // The copied command line writes the same lists into the same folder.
  const velmora::testing::MenuEntry entry = velmora::testing::copyCommandLine(w.panel());
  QVERIFY2(entry.enabled, qPrintable(entry.toolTip));
  QVERIFY(QDir(folder).removeRecursively());
  QTemporaryDir work;
  velmora::testing::runInShell(entry.copied, work.path(), QStringLiteral(VELMORA_CLI_PATH));
  QCOMPARE(filesIn(folder), written);
}

void FrequencyListPanelTest::stopListIsCheckedBeforeAnythingIsRead_data() {
  QTest::addColumn<QByteArray>("stopList");  // "-" deletes the file
  QTest::addColumn<bool>("useStopList");
  QTest::addColumn<QString>("message");  // the start of the one message; empty: the run goes on

  QTest::newRow("invalid expression") << QByteArray("[,.") << true << "The stop list";
  QTest::newRow("invalid but not in use") << QByteArray("[,.") << false << QString();
  QTest::newRow("missing file") << QByteArray("-") << false << "Cannot";
}

void FrequencyListPanelTest::stopListIsCheckedBeforeAnythingIsRead() {
  QFETCH(QByteArray, stopList);
  QFETCH(bool, useStopList);
  QFETCH(QString, message);

  ListWindow w;
  if (stopList == "-") {
    QVERIFY(QFile::remove(w.stopList()));
  } else {
    writeFile(w.stopList(), stopList.toStdString());
  }
  w.click(w.box("rbxWord"));
  if (!useStopList) {
    w.click(w.box("rbxUseStopList"));
  }
  w.create();

  const QStringList shown = w.fixture().prompts().textsOf("error");
  if (message.isEmpty()) {
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    QCOMPARE(filesIn(w.datedFolder()).size(), 1);
    return;
  }
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown.front().startsWith(message), qPrintable(shown.front()));
  // Nothing created, no corpus file read (none selected), the window usable.
  QVERIFY(!QDir(w.listsFolder()).exists());
  QCOMPARE(w.fixture().find<QListWidget>("clbFileList")->currentRow(), -1);
  QVERIFY(w.fixture().prompts().opened.isEmpty());
  QVERIFY(w.fixture().window().isEnabled());
  QVERIFY(w.fixture().window().settingsPage()->frequencyGauge()->isHidden());
}

void FrequencyListPanelTest::unwritableFolderKeepsWhatWasWritten() {
  velmora::testing::OwnerPermissions owner;
  if (!owner.hold()) {
    QSKIP("mode bits do not hold back this process");
  }
  ListWindow w;
  w.click(w.box("rbxWord"));
  w.click(w.box("rbxPos"));

  // "Frequency Lists" read-only: the dated folder cannot be made.
  QVERIFY(QDir().mkpath(w.listsFolder()));
  QVERIFY(::chmod(QFile::encodeName(w.listsFolder()).constData(), 0500) == 0);
  w.create();
  QCOMPARE(w.fixture().prompts().textsOf("error").size(), 1);
  QVERIFY(w.datedFolder().isEmpty());
  QVERIFY(w.fixture().window().isEnabled());
  QVERIFY(::chmod(QFile::encodeName(w.listsFolder()).constData(), 0700) == 0);

  // The dated folder turns read-only once the WORD list is written: the
  // POS list fails, the WORD list stays whole.
  w.fixture().prompts().forget();
  bool locked = false;
  QObject::connect(w.panel(), &FrequencyListPanel::listActivity, [&](bool running) {
    if (!running && !locked) {
      locked = true;
      QVERIFY(::chmod(QFile::encodeName(w.datedFolder()).constData(), 0500) == 0);
    }
  });
  w.create();
  const QString folder = w.datedFolder();
  QVERIFY(!folder.isEmpty());
  QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
  const QStringList errors = w.fixture().prompts().textsOf("error");
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors.front().contains("POS[1]"), qPrintable(errors.front()));
  const Files written = filesIn(folder);
  const Files cli = cliLists({"--types", "WORD"}, w.stopList());
  QCOMPARE(written, cli);
  // No folder opened and no time shown after a failure; the window back.
  QVERIFY(w.fixture().prompts().opened.isEmpty());
  QVERIFY(w.fixture().prompts().textsOf("information").isEmpty());
  QVERIFY(w.fixture().window().isEnabled());
  QVERIFY(w.fixture().window().settingsPage()->frequencyGauge()->isHidden());
  QVERIFY(!w.fixture().window().timer2()->isActive());
}

void FrequencyListPanelTest::noClusterLengthCreatesNothing() {
  // Every length unchecked: "Create" says so, and no folder is made.
  ListWindow w;
  w.click(w.box("rbxWord"));
  w.checkLengths({});
  w.create();
  QCOMPARE(w.fixture().prompts().messages(),
           QStringList({"Please set a length for the clusters! (e.g. 1, 2, 3, etc.)"}));
  QVERIFY(!QDir(w.listsFolder()).exists());
  QVERIFY(w.fixture().prompts().opened.isEmpty());
  QVERIFY(w.fixture().window().isEnabled());
}

void FrequencyListPanelTest::lengthAskedForIsUsable() {
  // Every length unchecked in the open list: no cross list can be chosen,
  // and the lengths that "Create" asks for take the next click.
  ListWindow w;
  w.click(w.box("rbxWord"));
  CheckComboBox* lengths = w.lengths();
  QWidget* list = lengths->view()->viewport();
  QTest::mouseClick(lengths, Qt::LeftButton, {}, lengths->rect().center());
  QVERIFY(lengths->view()->isVisible());
  const QPoint first = lengths->view()->visualRect(lengths->model()->index(0, 0)).center();
  QTest::mouseClick(list, Qt::LeftButton, {}, first);
  QCOMPARE(lengths->checkedText(), QString());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(!lengths->view()->isVisible());
  QVERIFY(!w.box("rbxWordByPos")->isEnabled());
  QVERIFY(!w.box("rbxPosByWord")->isEnabled());
  w.create();
  QCOMPARE(w.fixture().prompts().messages(),
           QStringList({"Please set a length for the clusters! (e.g. 1, 2, 3, etc.)"}));
  QVERIFY(lengths->isEnabled());
  QTest::mouseClick(lengths, Qt::LeftButton, {}, lengths->rect().center());
  QTest::mouseClick(list, Qt::LeftButton, {}, first);
  QCOMPARE(lengths->checkedText(), QString("1"));
  QVERIFY(w.box("rbxWordByPos")->isEnabled());
}

VELMORA_QTEST_MAIN(FrequencyListPanelTest)
#include "frequency_list_panel_test.moc"
