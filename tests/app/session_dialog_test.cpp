// The session record in the window: a query, a count and a word list saved, the script
// the Session dialog writes rebuilds each byte for byte when bash runs it
// with the built velmora-cli, and the next window lists them under
// "Previous sessions". The window's actions after a run (highlights, table
// edits) are rebuilt too.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "colligate_page.h"
#include "offscreen_main.h"
#include "qt_text.h"
#include "query_window.h"
#include "session_dialog.h"

using velmora::testing::QueryWindow;
using velmora::testing::readFileBytes;
using velmora::testing::WindowFixture;

namespace {

// Names a shell would misread: each must reach the commands as itself.
std::vector<std::pair<QString, std::string>> awkwardCorpus() {
  // The tests pick words out of this text: cat as the node, sat, on and big as its neighbours.
  // Changing a line can empty a count or a table row that they look up by name.
  const std::string text =
      "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
      "a_AT big_JJ Cat_NN1 sat_VVD on_II a_AT chair_NN1 ._.\r\n";
  // Quotes, $( ) and backticks test the quoting in the script, and the tab and line feed test any
  // format split on them. If a shell expanded the first name, touch would leave a file called ran
  // in its working folder. The test restores plain.txt through index 2, so the order counts.
  return {{"it's $(touch ran) `id`.txt", text},
          {"tab\there\nline.txt", text + "my_APPGE cat_NN1 ran_VVD\r\n"},
          {"plain.txt", "the_AT cat_NN1 is_VBZ here_RL\r\n"}};
}

// A check box answers only over its indicator and label. In a widget stretched wide the centre,
// where mouseClick lands by default, can miss both, so the click goes 8 pixels from the left edge
// at half height.
void clickBox(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The answer must be queued before the click, because the click itself runs the prompt. What comes
// back is the file as read from disk, which later serves as the expected bytes of the rebuilt
// file.
QByteArray save(QueryWindow& w, QPushButton* button, const QString& path, int filterIndex = 0) {
  w.prompts().saveAnswers.push_back({path, filterIndex});
  QTest::mouseClick(button, Qt::LeftButton);
  return readFileBytes(path);
}

// The Session dialog, opened by its button on the Settings page.
velmora::SessionDialog* openSessionDialog(velmora::MainWindow& window) {
  // The dialog does not block: the click returns while it is open, so a test can go on using the
  // main window beside it. The result is null when no dialog of that name exists.
  window.pages()->setCurrentWidget(window.settingsPage());
  auto* button = window.findChild<QPushButton*>(QStringLiteral("btnSession"));
  QTest::mouseClick(button, Qt::LeftButton);
  return window.findChild<velmora::SessionDialog*>(QStringLiteral("dlgSession"));
}

// Messages and normal output share one byte array, so a failed check can print everything the
// script said.
struct ScriptRun {
  int exitCode = -1;
  QByteArray output;
};

// Runs the script as a user would, with the target folder as its only argument. VELMORA_CLI points
// the script to the built program, whatever else is installed.
ScriptRun runScript(const QString& script, const QString& out, const QString& workFolder) {
  QProcess bash;
  // setProcessEnvironment replaces the whole environment, so it starts from a copy of the
  // system's; otherwise bash would lose PATH and the tools found through it.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VELMORA_CLI"), QStringLiteral(VELMORA_CLI_PATH));
  bash.setProcessEnvironment(environment);
  // A command wrongly run out of a file name would leave its traces in this folder, which is where
  // the first test looks for them.
  bash.setWorkingDirectory(workFolder);
  bash.setProcessChannelMode(QProcess::MergedChannels);
  bash.start(QStringLiteral("bash"), {script, out});
  bash.waitForFinished(60000);
  return {bash.exitCode(), bash.readAll()};
}

// Clicks the rows whose collocate is one of collocates, the later ones with
// Ctrl held, as a user selects several lines of the table.
void clickCollocateRows(QueryWindow& w, const std::vector<std::string>& collocates) {
  velmora::ColligatePage& page = *w.window().colligatePage();
  auto* table = w.find<QTableView>("lsvColligate");
  // Empty for the first row clicked, so that click replaces any older selection; from then on Ctrl
  // adds rows to it.
  Qt::KeyboardModifiers modifiers;
  for (const std::string& collocate : collocates) {
    const velmora::CollocateRows& rows = page.tableModel()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The table keeps a collocate with a trailing space, so "sat" is compared as "sat ". A
      // collocate with no such row is passed over without a click.
      if (rows[i].cells[1] == collocate + " ") {
        const QModelIndex cell = page.tableModel()->index(static_cast<int>(i), 1);
        // A row scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it.
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                          table->visualRect(cell).center());
        modifiers = Qt::ControlModifier;
      }
    }
  }
}

// Opens the table's context menu where a right click lands on the current
// row and clicks the named entry of the menu shown.
void chooseFromTableMenu(QueryWindow& w, const char* item) {
  // The current row is the one clicked last, so after clickCollocateRows the menu opens over a row
  // of the selection. Any text the entry asks for must already be queued in the prompts.
  auto* table = w.find<QTableView>("lsvColligate");
  const QPoint at = table->visualRect(table->currentIndex()).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
  QApplication::sendEvent(table->viewport(), &event);
  QMenu* menu = w.window().colligatePage()->popupMenu();
  // The menu may appear only after some events have run, so this polls instead of checking once.
  QTRY_VERIFY(menu->isVisible());
  auto* action = w.find<QAction>(item);
  QVERIFY(action->isEnabled());
  // actionGeometry is in the menu's own coordinates, as mouseClick expects, so the entry is
  // reached through the menu and not by triggering the action directly.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  QVERIFY(!menu->isVisible());
}

}  // namespace

// Qt Test runs each private slot as a separate test. Each builds its own window and temporary
// folders, so none depends on what another left behind.
class SessionDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void scriptRebuildsEverySavedFile();
  void scriptRebuildsHighlightsAndTableEdits();
  void anUnwritableRecordIsReportedOnce();
  void theWindowAnswersWhileTheCorpusIsHashed();
  void aWindowClosedWhileHashingRecordsItsLastResult();
};

// Makes four saves in one window, rebuilds them by script and compares the bytes, then checks that
// a changed corpus file stops the script. A second window on the same program folder then finds
// the session and writes its script again.
void SessionDialogTest::scriptRebuildsEverySavedFile() {
  QTemporaryDir out;
  QueryWindow w;
  // Both windows share this folder, and with it the record of sessions.
  const QString programFolder = w.fixture().programFolder();
  {
    // The block limits only the local names, some of which are used again below; w lives to the
    // end of the test.
    w.openCorpus(awkwardCorpus());
    w.query("cat_\\S+");
    const QString queryFile = out.path() + "/query 'q' $HOME `id`.txt";
    const QByteArray query = save(w, w.button("btnSave"), queryFile);
    // The awkward name has to appear in the saved text, or the comparison further down would not
    // cover it.
    QVERIFY2(query.contains("it's $(touch ran)"), query.constData());
    // Rich text of a plain pane: recorded, but no command prints it.
    save(w, w.button("btnSave"), out.path() + "/query.rtf", 1);

    w.window().pages()->setCurrentWidget(w.widget("tsCount"));
    w.combo("cbxInputStrN")->setEditText("\\S+_NN1");
    QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
    const QString countFile = out.path() + "/count\ttab.txt";
    const QByteArray count = save(w, w.button("btnSaveN"), countFile);
    QVERIFY2(count.contains("NN1"), count.constData());

    // The word list, written into a dated folder of the data folder.
    w.window().pages()->setCurrentWidget(w.window().settingsPage());
    // The word list controls belong to the tools that are hidden until this box is ticked.
    clickBox(w.check("crbxShowHiddenTools"));
    clickBox(w.check("rbxWord"));
    QTest::mouseClick(w.button("btnCreateList"), Qt::LeftButton);
    const QString listsFolder = programFolder + "/Frequency Lists";
    const QStringList dated = QDir(listsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one dated folder holding one file lets front() name the list without knowing the
    // date.
    QCOMPARE(dated.size(), 1);
    const QStringList lists = QDir(listsFolder + "/" + dated.front()).entryList(QDir::Files);
    QCOMPARE(lists.size(), 1);

    velmora::SessionDialog* dialog = openSessionDialog(w.window());
    QVERIFY(dialog != nullptr && dialog->isVisible());
    auto* saves = dialog->findChild<QTreeWidget*>(QStringLiteral("lsvSessionSaves"));
    // The rows follow the order of saving: query text, query rich text, count, word list. The
    // indexes below rely on it.
    QCOMPARE(saves->topLevelItemCount(), 4);
    QCOMPARE(saves->topLevelItem(3)->text(1), QStringLiteral("Frequency lists"));
    QCOMPARE(saves->topLevelItem(0)->text(1), QStringLiteral("Query"));
    QVERIFY(saves->topLevelItem(0)->text(3).startsWith("velmora-cli query "));
    // Where no command can print a save, this column gives the reason in place of a command.
    QVERIFY2(saves->topLevelItem(1)->text(3).contains("rich text"),
             qPrintable(saves->topLevelItem(1)->text(3)));
    QCOMPARE(saves->topLevelItem(2)->text(1), QStringLiteral("Count"));

    // The space in the name makes the script's own path awkward too.
    const QString script = out.path() + "/rebuild session.sh";
    w.prompts().saveAnswers.push_back({script, 0});
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSaveSessionScript")),
                      Qt::LeftButton);
    QVERIFY(QFile::permissions(script) & QFileDevice::ExeOwner);
    QCOMPARE(w.prompts().unexpected, 0);

    const QString rebuilt = out.path() + "/rebuilt";
    const ScriptRun run = runScript(script, rebuilt, out.path());
    QVERIFY2(run.exitCode == 0, run.output.constData());
    QVERIFY2(run.output.contains("query.rtf"), run.output.constData());  // named as not rebuilt
    QCOMPARE(readFileBytes(rebuilt + "/query 'q' $HOME `id`.txt"), query);
    QCOMPARE(readFileBytes(rebuilt + "/count\ttab.txt"), count);
    // The script keeps the dated folder, so the list has the same relative path under both roots.
    const QString listFile = dated.front() + "/" + lists.front();
    QCOMPARE(readFileBytes(rebuilt + "/" + listFile), readFileBytes(listsFolder + "/" + listFile));
    QVERIFY(!QFile::exists(rebuilt + "/query.rtf"));
    QVERIFY(!QFile::exists(out.path() + "/ran"));

    // A corpus file changed since: the script stops and names it.
    velmora::testing::writeFile(w.corpusFolder() + "/plain.txt", "a_AT cat_NN1\r\n");
    const ScriptRun refused = runScript(script, out.path() + "/again", out.path());
    // The check of the corpus comes before the rebuilding: the script exits with 1 and the count
    // file is never written.
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.output.contains("plain.txt"), refused.output.constData());
    QVERIFY(!QFile::exists(out.path() + "/again/count\ttab.txt"));
    // The original text has to be put back, because the script written from the next window is run
    // against this same corpus and would refuse it as well.
    velmora::testing::writeFile(w.corpusFolder() + "/plain.txt", awkwardCorpus()[2].second);
  }

  // The next window lists the session under "Previous sessions" (the first
  // one stays open: its program folder goes with it).
  WindowFixture next(programFolder);
  // Nothing is saved in this window, so its own list stays empty and all four results appear under
  // one previous session.
  next.show();
  velmora::SessionDialog* dialog = openSessionDialog(next.window());
  QVERIFY(dialog != nullptr);
  QCOMPARE(dialog->findChild<QTreeWidget*>(QStringLiteral("lsvSessionSaves"))->topLevelItemCount(),
           0);
  auto* previous = dialog->findChild<QTreeWidget*>(QStringLiteral("tvPreviousSessions"));
  QCOMPARE(previous->topLevelItemCount(), 1);
  QCOMPARE(previous->topLevelItem(0)->childCount(), 4);
  QCOMPARE(previous->topLevelItem(0)->child(2)->text(1), QStringLiteral("Count"));

  // Its script, written from the next window, rebuilds the same files.
  previous->setCurrentItem(previous->topLevelItem(0)->child(1));
  // The row chosen above is the rich text one, yet the count is rebuilt too: picking any result
  // here stands for its whole session.
  const QString script = out.path() + "/previous.sh";
  next.prompts().saveAnswers.push_back({script, 0});
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSaveSessionScript")),
                    Qt::LeftButton);
  const ScriptRun run = runScript(script, out.path() + "/from previous", out.path());
  QVERIFY2(run.exitCode == 0, run.output.constData());
  QCOMPARE(readFileBytes(out.path() + "/from previous/count\ttab.txt"),
           readFileBytes(out.path() + "/count\ttab.txt"));
}

// One session: a coloured query with a highlight saved as rich text, a
// count, and a collocate table with a merge and a rename made through its
// context menu; the script rebuilds each file as saved.
void SessionDialogTest::scriptRebuildsHighlightsAndTableEdits() {
  // Unlike the plain pane of the test above, a coloured pane saved as rich text can be rebuilt by
  // a command.
  QTemporaryDir out;
  QueryWindow w;
  w.window().pages()->setCurrentWidget(w.window().settingsPage());
  // Colour is switched on before the query runs, so the pane is filled in colour from the start.
  clickBox(w.check("crbxShowColor"));
  clickBox(w.check("crbxShowHiddenTools"));
  w.openCorpus(awkwardCorpus());

  w.window().pages()->setCurrentWidget(w.page());
  w.query("cat_\\S+");
  w.typeInto(w.combo("cbxQSearch"), "VVD");
  QTest::mouseClick(w.button("btnHighlight"), Qt::LeftButton);
  QCOMPARE(w.pane()->markLayers().size(), std::size_t{1});
  // Unquoted, $(id) would be replaced by the output of the id command and the rebuilt file would
  // get another name.
  const QString queryFile = out.path() + "/query $(id).rtf";
  const QByteArray query = save(w, w.button("btnSave"), queryFile, 1);
  QVERIFY2(query.startsWith("{\\rtf") && query.contains("\\ul "), query.constData());

  w.window().pages()->setCurrentWidget(w.widget("tsCount"));
  w.typeInto(w.combo("cbxInputStrN"), "\\S+_AT");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  const QString countFile = out.path() + "/count.txt";
  const QByteArray count = save(w, w.button("btnSaveN"), countFile);
  QVERIFY2(count.contains("AT"), count.constData());

  w.window().pages()->setCurrentWidget(w.widget("tsColligate"));
  w.combo("cbxLeftSpan")->setCurrentIndex(3);
  w.combo("cbxRightSpan")->setCurrentIndex(2);
  w.typeInto(w.combo("cbxNode"), "cat");
  QTest::mouseClick(w.button("btnCol"), Qt::LeftButton);
  // The edits below need the rows sat, on and big; a nearly empty table would leave them nothing
  // to click.
  QVERIFY(w.window().colligatePage()->tableModel()->rows().size() >= 4);
  clickCollocateRows(w, {"sat", "on"});
  // Queued before the menu opens, since choosing the entry asks for the new name at once.
  w.prompts().inputAnswers.push_back(QString("sat or on"));
  chooseFromTableMenu(w, "itmMerge");
  // The first click carries no Ctrl, so it drops the selection left by the merge and only this row
  // is renamed.
  clickCollocateRows(w, {"big"});
  w.prompts().inputAnswers.push_back(QString("it's large"));
  chooseFromTableMenu(w, "itmRename");
  const QString tableFile = out.path() + "/collocates.xls";
  const QByteArray table = save(w, w.button("btnSaveCol"), tableFile);
  // Cells are matched with the tabs around them, so "sat or on" does not count as a remaining
  // "sat" row. The apostrophe in the new name must later pass through the shell unharmed.
  QVERIFY2(table.contains("\tsat or on \t") && table.contains("\tit's large \t") &&
               !table.contains("\tsat \t") && !table.contains("\tbig \t"),
           table.constData());

  velmora::SessionDialog* dialog = openSessionDialog(w.window());
  QVERIFY(dialog != nullptr && dialog->isVisible());
  auto* saves = dialog->findChild<QTreeWidget*>(QStringLiteral("lsvSessionSaves"));
  QCOMPARE(saves->topLevelItemCount(), 3);
  const QString script = out.path() + "/session.sh";
  w.prompts().saveAnswers.push_back({script, 0});
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSaveSessionScript")),
                    Qt::LeftButton);
  QCOMPARE(w.prompts().unexpected, 0);
  const QByteArray commands = readFileBytes(script);
  // The edits have to appear as options of the commands; the comparisons below then show that they
  // give the same bytes.
  QVERIFY2(commands.contains("--highlight=VVD") && commands.contains("--merge=") &&
               commands.contains("--rename="),
           commands.constData());

  const QString rebuilt = out.path() + "/rebuilt";
  const ScriptRun run = runScript(script, rebuilt, out.path());
  QVERIFY2(run.exitCode == 0, run.output.constData());
  QCOMPARE(readFileBytes(rebuilt + "/query $(id).rtf"), query);
  QCOMPARE(readFileBytes(rebuilt + "/count.txt"), count);
  QCOMPARE(readFileBytes(rebuilt + "/collocates.xls"), table);
}

// Two saves whose record cannot be written must give one error between them, while the dialog
// still lists both.
void SessionDialogTest::anUnwritableRecordIsReportedOnce() {
  QueryWindow w;
  QVERIFY(QDir().mkpath(w.fixture().programFile("sessions.tsv")));  // a folder: no file goes there
  w.openSampleCorpus();
  // Opened before the first save, so the two rows can only come from the dialog updating itself.
  velmora::SessionDialog* dialog = openSessionDialog(w.window());
  auto* saves = dialog->findChild<QTreeWidget*>(QStringLiteral("lsvSessionSaves"));
  w.window().pages()->setCurrentWidget(w.page());
  w.query("\\S+_NN1");
  QTemporaryDir out;
  save(w, w.button("btnSave"), out.path() + "/one.txt");
  save(w, w.button("btnSave"), out.path() + "/two.txt");
  // The open dialog shows both at once, the digests being taken.
  QCOMPARE(saves->topLevelItemCount(), 2);
  // A result is written to the record after its digests are taken, so the errors are counted only
  // once nothing is waiting.
  QTRY_VERIFY(w.window().sessionLog().waiting().empty());
  const QStringList errors = w.prompts().textsOf(QStringLiteral("error"));
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors.front().contains("sessions.tsv"), qPrintable(errors.front()));
  // The open dialog follows every save, written to the record or not.
  QCOMPARE(saves->topLevelItemCount(), 2);
}

// A large corpus file is hashed after the save has returned: a timer of the
// window fires meanwhile, the dialog shows the progress, and the script
// waits for the digest it must hold.
void SessionDialogTest::theWindowAnswersWhileTheCorpusIsHashed() {
  QueryWindow w;
  w.openCorpus({{"a.txt", "the_AT cat_NN1 sat_VVD\r\n"}, {"large.txt", "a_AT cat_NN1\r\n"}});
  w.query("cat_\\S+");
  // Made large after the query: the print is taken from the files as saved.
  constexpr qint64 kLarge = qint64(256) << 20;
  // The file grows from 14 bytes to 268435456, which keeps the hashing busy while the checks below
  // look at the unfinished state.
  QVERIFY(QFile::resize(w.corpusFolder() + "/large.txt", kLarge));
  const velmora::SessionLog& log = w.window().sessionLog();
  // Counts only the ticks that arrive while a result is waiting. The timer is declared after the
  // counter and log its lambda refers to, so it is destroyed before the counter.
  int ticksWhileHashing = 0;
  QTimer tick;
  tick.setInterval(5);
  connect(&tick, &QTimer::timeout, [&] { ticksWhileHashing += log.waiting().empty() ? 0 : 1; });
  tick.start();

  QTemporaryDir out;
  save(w, w.button("btnSave"), out.path() + "/q.txt");
  // Checked without running events in between: the save has returned, but its result is still
  // waiting and not yet in the session.
  QCOMPARE(log.waiting().size(), std::size_t(1));
  QVERIFY(log.current().results.empty());
  velmora::SessionDialog* dialog = openSessionDialog(w.window());
  auto* saves = dialog->findChild<QTreeWidget*>(QStringLiteral("lsvSessionSaves"));
  QCOMPARE(saves->topLevelItemCount(), 1);
  QVERIFY2(saves->topLevelItem(0)->text(2).contains("digests being taken"),
           qPrintable(saves->topLevelItem(0)->text(2)));
  QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("lblSessionDigests"))->isVisible());

  const QString script = out.path() + "/session.sh";
  w.prompts().saveAnswers.push_back({script, 0});
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSaveSessionScript")),
                    Qt::LeftButton);
  // The click on the script button returns only when the digests are ready. At least two ticks
  // during the hashing mean that the event loop kept running meanwhile.
  QVERIFY2(ticksWhileHashing >= 2, qPrintable(QString::number(ticksWhileHashing)));
  QVERIFY(log.waiting().empty());
  QCOMPARE(log.current().results.size(), std::size_t(1));
  QVERIFY(!saves->topLevelItem(0)->text(2).contains("digests being taken"));
  QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("lblSessionDigests"))->isVisible());
  const QByteArray text = readFileBytes(script);
  // The script holds the path, the size and then the digest. The size must be 268435456, the one
  // at the time of the save, not the 14 bytes that were queried.
  QVERIFY(text.contains("\"$corpus\"/large.txt " + QByteArray::number(kLarge) + " "));
  QCOMPARE(w.prompts().unexpected, 0);
}

// Closing the window must not lose a save whose digests are still being taken, so the record is
// read back from disk after the window has gone.
void SessionDialogTest::aWindowClosedWhileHashingRecordsItsLastResult() {
  // Declared outside the block so that the record outlives the fixture.
  QTemporaryDir programFolder;
  QTemporaryDir out;
  constexpr qint64 kLarge = qint64(64) << 20;
  // The corpus has a subfolder to itself, so the saved q.txt does not become part of it.
  const QString large = out.path() + "/corpus/large.txt";
  velmora::testing::writeFile(large, "a_AT cat_NN1\r\n");
  {
    WindowFixture f(programFolder.path());
    f.show();
    f.prompts().folderAnswers.push_back(out.path() + "/corpus");
    QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
    f.window().pages()->setCurrentWidget(f.find<QWidget>("tsQuery"));
    f.find<QComboBox>("cbxInputStr")->setEditText("cat_\\S+");
    QTest::mouseClick(f.find<QPushButton>("btnQuery"), Qt::LeftButton);
    QVERIFY(QFile::resize(large, kLarge));
    f.prompts().saveAnswers.push_back({out.path() + "/q.txt", 0});
    QTest::mouseClick(f.find<QPushButton>("btnSave"), Qt::LeftButton);
    // The block ends right after this check, so the fixture is destroyed with the result still
    // waiting. If hashing had already finished, the test would prove nothing.
    QVERIFY(!f.window().sessionLog().waiting().empty());
  }
  std::vector<velmora::RecordedSession> sessions;
  QVERIFY(velmora::readSessionRecord(velmora::toPathBytes(programFolder.path() + "/sessions.tsv"),
                                     sessions)
              .isOk());
  QCOMPARE(sessions.size(), std::size_t(1));
  QCOMPARE(sessions[0].results.size(), std::size_t(1));
  const velmora::SavedResult& result = sessions[0].results[0];
  QCOMPARE(result.corpus.size(), std::size_t(1));
  // 64 shifted left by 20 bits is 67108864 bytes, the size after the resize.
  QCOMPARE(result.corpus[0].size, std::uint64_t(kLarge));
  // A SHA-256 digest is 32 bytes, written as 64 hexadecimal digits; a shorter text would mean the
  // hashing was cut off. The saved file has a digest of its own, checked next.
  QCOMPARE(result.corpus[0].sha256.size(), std::size_t(64));
  QCOMPARE(result.files[0].sha256.size(), std::size_t(64));
}

VELMORA_QTEST_MAIN(SessionDialogTest)
#include "session_dialog_test.moc"
