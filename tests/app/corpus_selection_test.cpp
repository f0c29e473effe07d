// Choosing the corpus folder, the filter, the check list and the count line,
// on temporary folders.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "offscreen_main.h"
#include "window_fixture.h"

using velmora::testing::WindowFixture;
using velmora::testing::writeFile;

namespace {

// A folder with the given entries; a name ending in "/" is a sub-folder.
QString makeFolder(const QTemporaryDir& temp, const QString& name, const QStringList& entries) {
  // The folder lies inside the test's temporary directory, so it is removed along with it.
  const QString folder = temp.path() + "/" + name;
  QDir().mkpath(folder);
  for (const QString& entry : entries) {
    if (entry.endsWith('/')) {
      QDir().mkpath(folder + "/" + entry);
    } else {
      // All files get the same line, because these tests look at names and not at contents.
      writeFile(folder + "/" + entry, "the_AT cat_NN1\r\n");
    }
  }
  return folder;
}

// Keeps the order of the list, so comparing with a fixed list also checks the sorting.
QStringList listed(const WindowFixture& f) {
  QStringList names;
  auto* list = f.find<QListWidget>("clbFileList");
  for (int i = 0; i < list->count(); ++i) {
    names.push_back(list->item(i)->text());
  }
  return names;
}

QStringList checked(const WindowFixture& f) {
  QStringList names;
  auto* list = f.find<QListWidget>("clbFileList");
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked) {
      names.push_back(list->item(i)->text());
    }
  }
  return names;
}

// Gives the one state shared by the query, count and colligate tabs. Should they differ, a warning
// goes to the log and the result is false.
bool commandPagesEnabled(WindowFixture& f) {
  QTabWidget* tabs = f.window().pages();
  const bool query = tabs->isTabEnabled(tabs->indexOf(f.find<QWidget>("tsQuery")));
  const bool count = tabs->isTabEnabled(tabs->indexOf(f.find<QWidget>("tsCount")));
  const bool colligate = tabs->isTabEnabled(tabs->indexOf(f.find<QWidget>("tsColligate")));
  if (query != count || query != colligate) {
    qWarning("the three command pages disagree");
    return false;
  }
  return query;
}

QString countLine(const WindowFixture& f) {
  return f.find<QLabel>("lblFileInfo")->text();
}

// Queues the chooser's answer, then clicks. A null string stands for a cancelled dialog.
void choose(WindowFixture& f, const QString& answer) {
  f.prompts().folderAnswers.push_back(answer);
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
}

}  // namespace

// Qt Test calls init() before every test, so each one starts with an empty temporary folder and a
// new window that has no corpus.
class CorpusSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void listsNamesWithADotInByteOrderAllChecked();
  void cancellingChangesNothing();
  void filterTypedBeforeChoosingListsOnlyItsMatches();
  void filterRechecksButNeverRemoves();
  void checkingByHandRecounts();
  void invalidFilterReportsAndKeepsTheState();
  void secondFolderReplacesTheFirst();
  void emptyFolderGivesAnEmptyList();
  void doubleClickOnTheFolderLabelOpensIt();

 private:
  // Declared before the window, so at the end the window is destroyed first and its folder
  // afterwards.
  std::unique_ptr<QTemporaryDir> m_temp;
  std::unique_ptr<WindowFixture> m_f;
};

void CorpusSelectionTest::init() {
  m_temp = std::make_unique<QTemporaryDir>();
  m_f = std::make_unique<WindowFixture>();
  m_f->show();
  // choose() clicks a button on this page, so the page has to be in front.
  m_f->window().pages()->setCurrentIndex(0);
}

// Of the nine entries, "README" and "texts/" have no dot and are left out. The other seven are
// listed, among them the folder "old.d" and the name "notes." that ends in its dot.
void CorpusSelectionTest::listsNamesWithADotInByteOrderAllChecked() {
  WindowFixture& f = *m_f;
  const QString folder = makeFolder(
      *m_temp, "corpus",
      {"b.doc", "a.TXT", "README", "notes.", "texts/", "old.d/", ".hidden", "Z.txt", "mytxt.rtf"});
  choose(f, folder);
  QCOMPARE(f.prompts().textsOf("folder"), QStringList({"Select folder"}));
  QCOMPARE(f.find<QLabel>("lblDir")->text(), folder);
  // Byte order: ".", capitals, then small letters; no name without a dot.
  QCOMPARE(listed(f),
           QStringList({".hidden", "Z.txt", "a.TXT", "b.doc", "mytxt.rtf", "notes.", "old.d"}));
  QCOMPARE(checked(f), listed(f));
  QVERIFY(f.find<QListWidget>("clbFileList")->isEnabled());
  QCOMPARE(countLine(f), QString("7 file(s) selected, 7 file(s) in the list."));
  QCOMPARE(f.window().state().CheckedFileCount, 7);
  QVERIFY(commandPagesEnabled(f));
  // The paths follow the list's order, so index 2 is "a.TXT", the third name, with the folder put
  // in front.
  const auto paths = f.window().settingsPage()->corpus()->checkedPaths();
  QCOMPARE(paths.size(), std::size_t{7});
  QCOMPARE(QString::fromStdString(paths[2]), folder + "/a.TXT");

  // The chooser starts where it ended last time.
  f.prompts().folderAnswers.push_back(QString());
  // This chooser is cancelled; only the folder it was opened at matters. Entry 0 belongs to the
  // first choice and entry 1 to this one.
  QTest::mouseClick(f.find<QPushButton>("btnChoseDir"), Qt::LeftButton);
  QCOMPARE(f.prompts().folderStarts.size(), 2);
  QCOMPARE(f.prompts().folderStarts[1], folder);
}

// Cancels once before any folder is chosen and once after, since the state to be kept differs:
// nothing at all, then a full list.
void CorpusSelectionTest::cancellingChangesNothing() {
  WindowFixture& f = *m_f;
  choose(f, QString());
  QCOMPARE(f.find<QLabel>("lblDir")->text(), QString());
  QCOMPARE(countLine(f), QString());
  QVERIFY(!f.find<QListWidget>("clbFileList")->isEnabled());

  const QString folder = makeFolder(*m_temp, "corpus", {"a.txt"});
  choose(f, folder);
  choose(f, QString());
  QCOMPARE(f.find<QLabel>("lblDir")->text(), folder);
  QCOMPARE(listed(f), QStringList({"a.txt"}));
  QCOMPARE(countLine(f), QString("1 file(s) selected, 1 file(s) in the list."));
  QVERIFY(commandPagesEnabled(f));
}

// The blanks around the typed filter are ignored, and so is letter case: "txt" finds "a.TXT" and
// also "mytxt.rtf", where it stands inside the name. A filter present when the folder is chosen
// decides what is listed.
void CorpusSelectionTest::filterTypedBeforeChoosingListsOnlyItsMatches() {
  WindowFixture& f = *m_f;
  auto* filter = f.find<QLineEdit>("edtFilterStr");
  auto* button = f.find<QPushButton>("btnFilter");
  QTest::keyClicks(filter, " txt ");
  QVERIFY(!button->isEnabled());  // the list is empty while the text changes
  choose(f, makeFolder(*m_temp, "corpus", {"a.TXT", "b.doc", "mytxt.rtf", "README.txt/"}));
  QCOMPARE(listed(f), QStringList({"README.txt", "a.TXT", "mytxt.rtf"}));
  QCOMPARE(countLine(f), QString("3 file(s) selected, 3 file(s) in the list."));
  QVERIFY(!button->isEnabled());  // worked out only when the text changes

  // Enter applies the filter whatever the button's state.
  filter->setText("^a");
  // The button is disabled by hand to show that Enter works without it.
  button->setEnabled(false);
  filter->setFocus();
  QTest::keyClick(filter, Qt::Key_Return);
  QCOMPARE(checked(f), QStringList({"a.TXT"}));
  QCOMPARE(countLine(f), QString("1 file(s) selected, 3 file(s) in the list."));
  // Typing makes the filter "^ax" and enables the button, but nothing is applied until Enter or a
  // click.
  QTest::keyClicks(filter, "x");
  QVERIFY(button->isEnabled());
  filter->setText("   ");
  QVERIFY(!button->isEnabled());
  QTest::keyClick(filter, Qt::Key_Return);  // a blank filter: Enter does nothing
  QCOMPARE(checked(f), QStringList({"a.TXT"}));
}

// On a list that is already filled, a filter is a search anywhere in the name, without regard to
// case, and it sets the checks only. All five names stay listed.
void CorpusSelectionTest::filterRechecksButNeverRemoves() {
  WindowFixture& f = *m_f;
  choose(f, makeFolder(*m_temp, "corpus", {"a.TXT", "atxt.doc", "b.doc", "mytxt.rtf", "c.txt"}));
  auto* filter = f.find<QLineEdit>("edtFilterStr");
  // The cases run one after another on the same list, so a filter must also check again what the
  // last one cleared: "^A" leaves "b.doc" unchecked and "doc" checks it.
  const struct {
    const char* filter;
    QStringList checked;
  } cases[] = {
      {"\\.txt$", {"a.TXT", "c.txt"}},
      {".txt", {"a.TXT", "atxt.doc", "c.txt", "mytxt.rtf"}},  // "." is any character
      {"^A", {"a.TXT", "atxt.doc"}},
      {"doc", {"atxt.doc", "b.doc"}},
  };
  for (const auto& c : cases) {
    filter->setText(c.filter);
    QTest::mouseClick(f.find<QPushButton>("btnFilter"), Qt::LeftButton);
    QCOMPARE(checked(f), c.checked);
    QCOMPARE(listed(f).size(), 5);
    QCOMPARE(f.window().state().CheckedFileCount, static_cast<int>(c.checked.size()));
  }

  // A filter that matches nothing is valid: no message appears, but with no file checked the
  // command pages are disabled.
  filter->setText("zzz");
  QTest::mouseClick(f.find<QPushButton>("btnFilter"), Qt::LeftButton);
  QCOMPARE(checked(f), QStringList());
  QCOMPARE(listed(f).size(), 5);
  QCOMPARE(countLine(f), QString("0 file(s) selected, 5 file(s) in the list."));
  QCOMPARE(f.window().state().CheckedFileCount, 0);
  QVERIFY(!commandPagesEnabled(f));
  QVERIFY(f.prompts().messages().isEmpty());
}

void CorpusSelectionTest::checkingByHandRecounts() {
  WindowFixture& f = *m_f;
  choose(f, makeFolder(*m_temp, "corpus", {"a.txt", "b.txt", "c.txt"}));
  // No name contains "none", so the test starts with every box cleared.
  f.find<QLineEdit>("edtFilterStr")->setText("none");
  QTest::mouseClick(f.find<QPushButton>("btnFilter"), Qt::LeftButton);
  QVERIFY(!commandPagesEnabled(f));

  auto* list = f.find<QListWidget>("clbFileList");
  list->setFocus();
  // Row 1 is "b.txt". Space toggles the check of the current row, so the second press further down
  // clears it again.
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Space);
  QCOMPARE(checked(f), QStringList({"b.txt"}));
  QCOMPARE(f.window().state().CheckedFileCount, 1);
  QCOMPARE(countLine(f), QString("1 file(s) selected, 3 file(s) in the list."));
  QVERIFY(commandPagesEnabled(f));
  QTest::keyClick(list, Qt::Key_Space);
  QCOMPARE(countLine(f), QString("0 file(s) selected, 3 file(s) in the list."));
  QVERIFY(!commandPagesEnabled(f));
}

void CorpusSelectionTest::invalidFilterReportsAndKeepsTheState() {
  WindowFixture& f = *m_f;
  const QString folder = makeFolder(*m_temp, "corpus", {"a.txt", "b.txt"});
  choose(f, folder);
  // Leaves one of two files checked, so a wrong reset to all or to none would show in the checks
  // below.
  f.find<QLineEdit>("edtFilterStr")->setText("^a");
  QTest::mouseClick(f.find<QPushButton>("btnFilter"), Qt::LeftButton);

  // The open bracket is never closed, so this is not a valid expression.
  f.find<QLineEdit>("edtFilterStr")->setText("a(");
  QTest::mouseClick(f.find<QPushButton>("btnFilter"), Qt::LeftButton);
  QCOMPARE(f.prompts().textsOf("error").size(), 1);
  QVERIFY(!f.prompts().textsOf("error")[0].isEmpty());
  QCOMPARE(checked(f), QStringList({"a.txt"}));
  QCOMPARE(countLine(f), QString("1 file(s) selected, 2 file(s) in the list."));
  QCOMPARE(f.window().state().CheckedFileCount, 1);

  // Choosing another folder with that filter: the same report, and the
  // label still names the folder the list comes from.
  choose(f, makeFolder(*m_temp, "other", {"x.txt"}));
  QCOMPARE(f.prompts().textsOf("error").size(), 2);
  QCOMPARE(f.find<QLabel>("lblDir")->text(), folder);
  QCOMPARE(listed(f), QStringList({"a.txt", "b.txt"}));
  QCOMPARE(countLine(f), QString("1 file(s) selected, 2 file(s) in the list."));
}

void CorpusSelectionTest::secondFolderReplacesTheFirst() {
  WindowFixture& f = *m_f;
  choose(f, makeFolder(*m_temp, "first", {"a.txt", "b.txt"}));
  const QString second = makeFolder(*m_temp, "second", {"x.txt"});
  choose(f, second);
  QCOMPARE(listed(f), QStringList({"x.txt"}));
  QCOMPARE(countLine(f), QString("1 file(s) selected, 1 file(s) in the list."));
  // The paths must be built from the new folder too, not only the names shown.
  QCOMPARE(QString::fromStdString(f.window().settingsPage()->corpus()->checkedPaths()[0]),
           second + "/x.txt");
}

void CorpusSelectionTest::emptyFolderGivesAnEmptyList() {
  WindowFixture& f = *m_f;
  choose(f, makeFolder(*m_temp, "first", {"a.txt"}));
  // Neither entry has a dot, so the folder counts as empty. This is no error and brings no
  // message.
  choose(f, makeFolder(*m_temp, "empty", {"README", "sub/"}));
  QCOMPARE(listed(f), QStringList());
  QCOMPARE(countLine(f), QString("0 file(s) selected, 0 file(s) in the list."));
  QCOMPARE(f.window().state().CheckedFileCount, 0);
  QVERIFY(!commandPagesEnabled(f));
  QVERIFY(f.prompts().messages().isEmpty());

  // A folder that cannot be read lists nothing either, and says why.
  choose(f, m_temp->path() + "/gone");
  QCOMPARE(f.prompts().textsOf("error").size(), 1);
  QCOMPARE(countLine(f), QString("0 file(s) selected, 0 file(s) in the list."));
}

void CorpusSelectionTest::doubleClickOnTheFolderLabelOpensIt() {
  WindowFixture& f = *m_f;
  auto* label = f.find<QLabel>("lblDir");
  QTest::mouseDClick(label, Qt::LeftButton);
  QVERIFY(f.prompts().opened.isEmpty());  // no folder yet: nothing to open
  const QString folder = makeFolder(*m_temp, "corpus", {"a.txt"});
  choose(f, folder);
  QTest::mouseDClick(label, Qt::LeftButton);
  QCOMPARE(f.prompts().opened.size(), 1);
  // The request is kept as a URL, so it is turned back into a local path before the comparison.
  QCOMPARE(f.prompts().opened[0].toLocalFile(), folder);
  QCOMPARE(label->toolTip(), QString("Double click will open this directory!"));
  QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
}

VELMORA_QTEST_MAIN(CorpusSelectionTest)
#include "corpus_selection_test.moc"
