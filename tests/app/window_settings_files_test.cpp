// The four settings files in the program folder, as the window reads them
// when first shown and writes them when closed or asked.
#include <unistd.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "offscreen_main.h"
#include "owner_permissions.h"
#include "query_window.h"
#include "result_pane.h"
#include "velmora/code_page.h"
#include "velmora/commands/settings_files.h"
#include "window_fixture.h"

using velmora::testing::OwnerPermissions;
using velmora::testing::QueryWindow;
using velmora::testing::readFileBytes;
using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) {
    items.push_back(box->itemText(i));
  }
  return items;
}

}  // namespace

// Each test works in its own temporary folder, so files do not carry over from one to the next.
// The active code page does outlive a test, which is why cleanup sets it back.
class WindowSettingsFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function and after each data row, so the GBK row does not
  // hand its code page to the rows that follow.
  void cleanup() { velmora::setActiveCodePage(velmora::CodePage::Utf8); }
  void firstRunCreatesStopListAndTemplate();
  void historyLoadsIntoTheThreeBoxesAndIsSavedOnClose();
  void historyThatCouldNotBeReadIsKept();
  void historyBytesGoBackUnchanged_data();
  void historyBytesGoBackUnchanged();
  void existingFilesAreNotRewritten();
  void tagSetIsLookedUpIgnoringCase();
  void clearHistoryYesEmptiesTheQueryListAndTheFile();
  void clearHistoryNoChangesNothing();
  void clearHistoryThatCannotWriteKeepsTheList();
  void unwritableProgramFolder();
  void readOnlyProgramFolder();
  void malformedTemplateLeavesAnEmptyPane();
};

void WindowSettingsFilesTest::firstRunCreatesStopListAndTemplate() {
  WindowFixture f;
  // Building the window creates nothing; the files checked below come from the first show.
  QVERIFY(!QFileInfo::exists(f.programFolder()));
  f.show();
  QCOMPARE(readFileBytes(f.programFile("stoplist.ini")), QByteArray("[,.?!;:\"']\r\n"));
  const QByteArray rtf = readFileBytes(f.programFile("template.ini"));
  QVERIFY(rtf.startsWith("{\\rtf"));
  QVERIFY(rtf.contains("Courier New"));
  // Opening makes defaults for the stop list and the template alone. The history and the tag set
  // stay absent, and the window starts with empty lists for them.
  QVERIFY(!QFileInfo::exists(f.programFile("query_history.ini")));
  QVERIFY(!QFileInfo::exists(f.programFile("Tagset.ini")));
  QCOMPARE(f.find<QComboBox>("cbxInputStr")->count(), 0);
  QCOMPARE(f.window().state().TagSetList->size(), std::size_t{0});
  QCOMPARE(f.find<velmora::ResultPane>("rdtResult")->lineCount(), 0);
  QVERIFY(f.prompts().messages().isEmpty());

  f.close();
  // Holds for an empty file and for no file, since readFileBytes returns empty bytes for both.
  QCOMPARE(readFileBytes(f.programFile("query_history.ini")), QByteArray());
  QVERIFY(f.prompts().messages().isEmpty());
}

void WindowSettingsFilesTest::historyLoadsIntoTheThreeBoxesAndIsSavedOnClose() {
  QTemporaryDir temp;
  const QString folder = temp.path();
  // The line ends are mixed on purpose: the second line ends in a bare LF, the others in CR LF.
  // All three must load as clean entries, with no CR left on them.
  writeFile(folder + "/query_history.ini", "make_VV0\r\n\\S+_JJ house\nthe\r\n");
  WindowFixture f(folder);
  f.show();
  const QStringList expected = {"make_VV0", "\\S+_JJ house", "the"};
  for (const char* name : {"cbxInputStr", "cbxInputStrN", "cbxNode"}) {
    auto* box = f.find<QComboBox>(name);
    QCOMPARE(itemsOf(box), expected);
    QCOMPARE(box->currentText(), QString());  // the box itself starts empty
  }
  // Closing with the history as read leaves the file alone, line ends and
  // all; a history that changed is written with CR LF.
  f.close();
  QCOMPARE(readFileBytes(folder + "/query_history.ini"),
           QByteArray("make_VV0\r\n\\S+_JJ house\nthe\r\n"));
  // A second window reads the untouched file again, so the change below starts from a freshly
  // loaded history.
  WindowFixture again(folder);
  again.show();
  again.window().queryPage()->setHistory({"make_VV0", "\\S+_JJ house", "the", "new"});
  again.close();
  QCOMPARE(readFileBytes(folder + "/query_history.ini"),
           QByteArray("make_VV0\r\n\\S+_JJ house\r\nthe\r\nnew\r\n"));
}

void WindowSettingsFilesTest::historyThatCouldNotBeReadIsKept() {
  QTemporaryDir temp;
  const QString path = temp.path() + "/query_history.ini";
  writeFile(path, "kept\r\n");
  // The file is written first and then loses all its permissions, so it exists but cannot be
  // opened.
  QFile::setPermissions(path, {});
  WindowFixture f(temp.path());
  {
    // The guard lasts for this block alone, where the first show has to fail to read the history.
    // The close further down runs after it has ended.
    OwnerPermissions owner;
    if (!owner.hold()) {
      QSKIP("file modes do not hold this process back");
    }
    f.show();
  }
  // One message at start: the failure, and that the file is kept.
  const QStringList opening = f.prompts().textsOf("error");
  QCOMPARE(opening.size(), 1);
  QVERIFY(opening[0].contains(path));
  QVERIFY(opening[0].contains("query_history.ini is kept as it is"));
  QCOMPARE(f.find<QComboBox>("cbxInputStr")->count(), 0);
  // Drops the opening error, so that the check after close() sees just what closing reported.
  f.prompts().forget();
  // Gives the window a history that differs from the file, which would otherwise be a reason to
  // write it on close.
  f.window().queryPage()->setHistory({"this run"});
  f.close();
  QVERIFY(f.prompts().messages().isEmpty());
  // Read permission has to come back before the comparison; without it an ordinary user would get
  // an empty array from readFileBytes.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  QCOMPARE(readFileBytes(path), QByteArray("kept\r\n"));
}

void WindowSettingsFilesTest::historyBytesGoBackUnchanged_data() {
  QTest::addColumn<bool>("gbk");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("entries");
  // This row ends its lines in bare LF and the other two in CR LF, so the test covers both a file
  // whose line ends change once a query is added and files whose line ends stay the same.
  QTest::newRow("GBK, with bytes GBK cannot read")
      << true << QByteArray("\xC4\xE3\xBA\xC3_NN1\n\x81\n\xFF cat\n") << 3;
  QTest::newRow("UTF-8, with invalid bytes")
      << false << QByteArray("caf\xE9\r\n\xC3\r\n\xED\xA0\x80 cat\r\n") << 3;
  // The three-byte mark comes twice. A reader that takes the first as the file's byte order mark
  // still finds the second at the start of the entry, and both have to be written back.
  QTest::newRow("UTF-8, a first entry that starts with U+FEFF") << false
                                                                << QByteArray(
                                                                       "\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                       "cat\r\nthe\r\n")
                                                                << 2;
}

void WindowSettingsFilesTest::historyBytesGoBackUnchanged() {
  QFETCH(bool, gbk);
  QFETCH(QByteArray, file);
  QFETCH(int, entries);
  // Set before the window is built, because the history is decoded when the window is first shown.
  velmora::setActiveCodePage(gbk ? velmora::CodePage::Gbk : velmora::CodePage::Utf8);
  {
    // The first window closes with its history unchanged, so the file must come back exactly, bare
    // LF line ends and invalid bytes included.
    QueryWindow w({}, file.toStdString());
    QCOMPARE(w.combo("cbxInputStr")->count(), entries);
    w.fixture().close();
    QCOMPARE(readFileBytes(w.fixture().programFile("query_history.ini")), file);
  }
  {
    // A query typed and run: the entries read go back byte for byte, the
    // new one after them, each line ended by CR LF.
    QueryWindow w({}, file.toStdString());
    w.openSampleCorpus();
    w.typeInto(w.combo("cbxInputStr"), "make");
    w.pressEnter();
    // A Count command copies the history through its own box.
    w.window().pages()->setCurrentWidget(w.window().countPage());
    // The Count page has to be current by now: typeInto sends its keys to the widget with the
    // focus, and a box on a hidden page cannot take it.
    w.typeInto(w.combo("cbxInputStrN"), "cat_NN1");
    w.pressEnter();
    w.fixture().close();
    // Folds CR LF to LF before widening each LF, so an existing CR LF does not turn into CR CR LF.
    // The GBK row gains three CRs this way, while the UTF-8 rows come out as they went in.
    const QByteArray lines = QByteArray(file).replace("\r\n", "\n").replace("\n", "\r\n");
    QCOMPARE(readFileBytes(w.fixture().programFile("query_history.ini")),
             lines + "make\r\ncat_NN1\r\n");
  }
}

void WindowSettingsFilesTest::existingFilesAreNotRewritten() {
  QTemporaryDir temp;
  const QString folder = temp.path();
  // Ends in a bare LF, so even a rewrite of the same text with CR LF would show in the comparison
  // below.
  writeFile(folder + "/stoplist.ini", "\\bthe\\b\n");
  const char* kTemplate = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 Template\\par}";
  writeFile(folder + "/template.ini", kTemplate);
  WindowFixture f(folder);
  f.show();
  QCOMPARE(readFileBytes(folder + "/stoplist.ini"), QByteArray("\\bthe\\b\n"));
  QCOMPARE(readFileBytes(folder + "/template.ini"), QByteArray(kTemplate));
  QCOMPARE(f.find<velmora::ResultPane>("rdtResult")->lineCount(), 0);  // loaded, then emptied
}

void WindowSettingsFilesTest::tagSetIsLookedUpIgnoringCase() {
  QTemporaryDir temp;
  // The key NN1 comes twice, the second time in lower case, and the later line wins: looking up
  // "Nn1" gives "other", not "singular noun". The line without a tab has no description, so its
  // lookup gives an empty string.
  writeFile(temp.path() + "/Tagset.ini",
            "NN1\tsingular noun\r\nAT\tarticle@the, a\r\nno tab here\r\nnn1\tother\r\n");
  WindowFixture f(temp.path());
  f.show();
  const velmora::THashedStringList& tags = *f.window().state().TagSetList;
  QCOMPARE(velmora::tagDescription(tags, "Nn1"), std::string("other"));
  QCOMPARE(velmora::tagDescription(tags, "at"), std::string("article@the, a"));
  QCOMPARE(velmora::tagDescription(tags, "no tab here"), std::string());
}

void WindowSettingsFilesTest::clearHistoryYesEmptiesTheQueryListAndTheFile() {
  QTemporaryDir temp;
  writeFile(temp.path() + "/query_history.ini", "first\r\nsecond\r\n");
  WindowFixture f(temp.path());
  f.show();
  // The button is on the first page, which has to be current for the click to reach it.
  f.window().pages()->setCurrentIndex(0);
  f.prompts().yesNoAnswers.push_back(true);
  QTest::mouseClick(f.find<QPushButton>("btnClearHistory"), Qt::LeftButton);
  QCOMPARE(f.prompts().textsOf("question"),
           QStringList({"Do you want to clear all the query history?"}));
  QCOMPARE(f.find<QComboBox>("cbxInputStr")->count(), 0);
  // Checked before close(), so it is the button itself that empties the file.
  QCOMPARE(readFileBytes(temp.path() + "/query_history.ini"), QByteArray());
  // The other two lists stay until a command copies its list over them.
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxInputStrN")), QStringList({"first", "second"}));
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxNode")), QStringList({"first", "second"}));
  // The two other boxes still hold "first" and "second"; closing must not write them back into the
  // emptied file.
  f.close();
  QCOMPARE(readFileBytes(temp.path() + "/query_history.ini"), QByteArray());
}

void WindowSettingsFilesTest::clearHistoryNoChangesNothing() {
  QTemporaryDir temp;
  writeFile(temp.path() + "/query_history.ini", "first\r\nsecond\r\n");
  WindowFixture f(temp.path());
  f.show();
  f.window().pages()->setCurrentIndex(0);
  f.prompts().yesNoAnswers.push_back(false);
  QTest::mouseClick(f.find<QPushButton>("btnClearHistory"), Qt::LeftButton);
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxInputStr")), QStringList({"first", "second"}));
  QCOMPARE(readFileBytes(temp.path() + "/query_history.ini"), QByteArray("first\r\nsecond\r\n"));
  // Zero shows that the No came from the script. An unscripted question also returns false and
  // would leave the list and the file alone in the same way.
  QCOMPARE(f.prompts().unexpected, 0);
}

void WindowSettingsFilesTest::clearHistoryThatCannotWriteKeepsTheList() {
  QTemporaryDir temp;
  WindowFixture f(temp.path());
  f.show();
  f.window().queryPage()->setHistory({"kept"});
  // A folder where the history file should be: no write can replace it.
  QDir().mkpath(temp.path() + "/query_history.ini/in the way");
  f.window().pages()->setCurrentIndex(0);
  f.prompts().yesNoAnswers.push_back(true);
  QTest::mouseClick(f.find<QPushButton>("btnClearHistory"), Qt::LeftButton);
  // The answer was Yes, but the list may be emptied just when the file could be written too, so a
  // failed write gives one error and "kept" stays in the box.
  QCOMPARE(f.prompts().textsOf("error").size(), 1);
  QVERIFY(f.prompts().textsOf("error")[0].contains("query_history.ini"));
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxInputStr")), QStringList({"kept"}));
  // The failed write neither removed nor replaced the folder.
  QVERIFY(QFileInfo(temp.path() + "/query_history.ini").isDir());
}

void WindowSettingsFilesTest::unwritableProgramFolder() {
  // A program folder below a plain file can be written by nobody, root included.
  QTemporaryDir temp;
  writeFile(temp.path() + "/file", "");
  const QString folder = temp.path() + "/file/program";
  WindowFixture f(folder);
  f.show();
  // Opening reports the two files it could not create, in one message, and
  // the window is usable all the same.
  const QStringList opening = f.prompts().textsOf("error");
  QCOMPARE(opening.size(), 1);
  QVERIFY(opening[0].contains("stoplist.ini"));
  QVERIFY(opening[0].contains("template.ini"));
  // The separator class has its value although no settings file could be read or created here.
  QCOMPARE(f.window().state().SeparatorClass, std::string("[_]"));
  f.prompts().forget();
  f.window().queryPage()->setHistory({"lost"});
  f.close();
  // Saving the changed history on close gives exactly one message, which names the folder with a
  // slash after it and not the file.
  QCOMPARE(f.prompts().messages(), QStringList({folder + "/ is not writable!"}));
}

void WindowSettingsFilesTest::readOnlyProgramFolder() {
  // Held to the end of the test, so both the show and the close run under it, unlike in
  // historyThatCouldNotBeReadIsKept. It is declared before the temporary folder and so outlives
  // it.
  OwnerPermissions owner;
  if (!owner.hold()) {
    QSKIP("permissions do not hold this process back");
  }
  QTemporaryDir temp;
  writeFile(temp.path() + "/stoplist.ini", "[]\r\n");
  writeFile(temp.path() + "/template.ini", "{\\rtf1 }");
  writeFile(temp.path() + "/query_history.ini", "old\r\n");
  // Comes after the three files are written, since nothing can be created in the folder from here
  // on. The files keep their own permissions; it is the folder that refuses new or renamed
  // entries.
  QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::ExeOwner);
  {
    WindowFixture f(temp.path());
    f.show();
    QVERIFY(f.prompts().messages().isEmpty());  // everything needed is there to read
    f.window().queryPage()->setHistory({"old", "new"});
    f.close();
    QCOMPARE(f.prompts().messages(), QStringList({temp.path() + "/ is not writable!"}));
  }
  QCOMPARE(readFileBytes(temp.path() + "/query_history.ini"), QByteArray("old\r\n"));
  // Write permission comes back so that the temporary folder can delete its contents when it goes
  // out of scope.
  QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void WindowSettingsFilesTest::malformedTemplateLeavesAnEmptyPane() {
  QTemporaryDir temp;
  // Opens as RTF but never closes its groups, has a hex escape without hex digits, and announces
  // 999999 binary bytes with just a few characters after it. Loading must end with an empty pane
  // and no message.
  writeFile(temp.path() + "/template.ini", "{\\rtf1{{{{\\'zz\\u99999999\\bin999999 {\\*\\x");
  WindowFixture f(temp.path());
  f.show();
  QCOMPARE(f.find<velmora::ResultPane>("rdtResult")->lineCount(), 0);
  QVERIFY(f.prompts().messages().isEmpty());
}

// The moc output is included after this line because the class with Q_OBJECT is declared in this
// source file and not in a header.
VELMORA_QTEST_MAIN(WindowSettingsFilesTest)
#include "window_settings_files_test.moc"
