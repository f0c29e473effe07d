/*
 * Drives the shown main window with synthetic clicks and keys, so a test goes through the same
 * controls a user does. The constructor puts the settings files in place and shows the window,
 * openCorpus then chooses a new folder through the scripted folder dialog and leaves the Query
 * page current, and the typing and query calls work from there. Pending events are processed at
 * the end of openCorpus, pressEnter and clickQuery, before the test reads any result.
 */
#include "query_window.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace velmora::testing {

std::vector<std::pair<QString, std::string>> sampleCorpusFiles() {
  return {
      {"alpha.txt",
       "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
       "The_AT dog_NN1 will_VM make_VV0 a_AT1 cake_NN1 ._.\r\n"
       "<title_NN1 cat_NN1>\r\n"
       "she_PPHS1 makes_VVZ the_AT cat_NN1 happy_JJ ._.\r\n"},
      {"beta.txt",
       "no_AT cats_NN2 here_RL\r\n"
       "the_AT big_JJ cat_NN1 ran_VVD\r\n"},
  };
}

QueryWindow::QueryWindow(const std::string& tagSet, const std::string& history) {
  // Both files have to exist before show(), because the window reads its settings files when it is
  // first shown.
  if (!tagSet.empty()) {
    writeFile(m_fixture.programFile("Tagset.ini"), tagSet);
  }
  if (!history.empty()) {
    writeFile(m_fixture.programFile("query_history.ini"), history);
  }
  m_fixture.show();
}

void QueryWindow::openCorpus(const std::vector<std::pair<QString, std::string>>& files) {
  // The counter gives each call its own folder, corpus1, then corpus2, so the files of an earlier
  // corpus do not mix with a later one.
  m_corpusFolder = m_corpora.path() + "/corpus" + QString::number(++m_corpusCount);
  for (const auto& [name, content] : files) {
    writeFile(m_corpusFolder + "/" + name, content);
  }
  // The answer is queued before the click, since the dialog takes it while the click is being
  // handled.
  prompts().folderAnswers.push_back(m_corpusFolder);
  QTest::mouseClick(button("btnChoseDir"), Qt::LeftButton);
  window().pages()->setCurrentWidget(page());
  QApplication::processEvents();
}

std::vector<std::string> QueryWindow::checkedPaths() {
  return m_fixture.window().settingsPage()->corpus()->checkedPaths();
}

void QueryWindow::typeInto(QWidget* box, const QString& keys) {
  window().activateWindow();
  box->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  for (const QChar c : keys) {
    // Looked up again for each character, because handling one key may move the focus.
    QWidget* focused = QApplication::focusWidget();
    if (c.unicode() < 0x80) {
      QTest::keyClick(focused, c.toLatin1());
    } else {
      // A letter no key code of the test's keyboard names arrives as its
      // text, as an input method delivers it.
      QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

void QueryWindow::pressEnter() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
}

void QueryWindow::query(const QString& expression) {
  QComboBox* box = combo("cbxInputStr");
  // Sets the text in one step, without key events; typeInto is the call that exercises those.
  box->setEditText(expression);
  clickQuery();
}

void QueryWindow::clickQuery() {
  QTest::mouseClick(button("btnQuery"), Qt::LeftButton);
  QApplication::processEvents();
}

QStringList QueryWindow::items(const char* comboName) const {
  QStringList out;
  const QComboBox* box = combo(comboName);
  for (int i = 0; i < box->count(); ++i) {
    out.push_back(box->itemText(i));
  }
  return out;
}

}  // namespace velmora::testing
