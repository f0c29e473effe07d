// A shown main window with a corpus of a few small files checked, and the
// Query page driven as a user drives it: type, press "Query", read the
// pane, the labels and the status line.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "query_page.h"
#include "result_pane.h"
#include "window_fixture.h"

namespace velmora::testing {

// Two tagged files: alpha.txt (four lines, one of them a "<" line) and
// beta.txt (two lines).
std::vector<std::pair<QString, std::string>> sampleCorpusFiles();

class QueryWindow {
 public:
  // tagSet and history: the contents of "Tagset.ini" and
  // "query_history.ini" ("" writes none).
  explicit QueryWindow(const std::string& tagSet = {}, const std::string& history = {});

  // Writes the files into a fresh folder and chooses it on the Settings page
  // (every ".txt" file is then checked).
  void openCorpus(const std::vector<std::pair<QString, std::string>>& files);
  void openSampleCorpus() { openCorpus(sampleCorpusFiles()); }
  QString corpusFolder() const { return m_corpusFolder; }
  std::vector<std::string> checkedPaths();

  // Types into the widget that has the keyboard focus, key by key as a
  // user's typing arrives, once the box is focused.
  void typeInto(QWidget* box, const QString& keys);
  void pressEnter();

  // Types the expression into the Query page's box and clicks "Query".
  void query(const QString& expression);
  void clickQuery();

  MainWindow& window() { return m_fixture.window(); }
  ScriptedPrompts& prompts() { return m_fixture.prompts(); }
  WindowFixture& fixture() { return m_fixture; }
  QueryPage* page() { return m_fixture.window().queryPage(); }
  ResultPane* pane() { return page()->resultPane(); }

  template <typename T>
  T* find(const char* name) const {
    return m_fixture.find<T>(name);
  }
  QLabel* label(const char* name) const { return find<QLabel>(name); }
  QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
  QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
  QCheckBox* check(const char* name) const { return find<QCheckBox>(name); }
  QPushButton* button(const char* name) const { return find<QPushButton>(name); }
  QWidget* widget(const char* name) const { return find<QWidget>(name); }
  QStringList items(const char* comboName) const;

 private:
  WindowFixture m_fixture;
  QTemporaryDir m_corpora;
  QString m_corpusFolder;
  int m_corpusCount = 0;
};

}  // namespace velmora::testing
