// The corpus of every command: "Choose Text(s)" with the folder label, the
// check list of the folder's files, the filter and the count line. The
// listing and the filter are the engine's; this panel keeps the list's
// checked states, CheckedFileCount and the count line in step.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "click_label.h"
#include "shared_state.h"
#include "velmora/commands/corpus.h"

namespace velmora {

class CorpusPanel : public QWidget {
  Q_OBJECT

 public:
  CorpusPanel(WindowContext& context, QWidget* parent = nullptr);

  // The folder label's text: the folder of every command ("" before a choice).
  QString folder() const { return m_lblDir->text(); }
  // The listed files in list order with their checked states (names as the
  // file system spells them).
  std::vector<CorpusFile> files() const;
  // folder + "/" + name of every checked file, in list order.
  std::vector<std::string> checkedPaths() const;
  // Selects the item at the 0-based row, so that the file a run reads is
  // highlighted.
  void selectFile(int row);

  // Lists folder as choosing it does, with the filter box as it stands: the
  // label names it and its files are listed (a folder that cannot be read
  // is reported); an invalid filter is reported and changes nothing.
  void openFolder(const QString& folder);
  QString filterText() const { return m_edtFilterStr->text(); }
  void setFilterText(const QString& filter) { m_edtFilterStr->setText(filter); }

  // Empties the folder label and the count line and sets CheckedFileCount
  // to 0, as the window does when it is first shown.
  void resetForShow();

 signals:
  // After every choice, filter and check: CheckedFileCount as it now stands.
  void checkedCountChanged(int count);
  // A folder was listed or the filter applied: folder() and filterText()
  // name the corpus now chosen.
  void corpusListed();

 public slots:
  void btnChoseDirClick();
  void btnFilterClick();
  void edtFilterStrKeyPress();  // Enter in the filter box
  void edtFilterStrChange();
  void clbFileListClickCheck();
  void lblDirDblClick();

 private:
  void showFiles(const std::vector<CorpusFile>& files);
  void setChecks(const std::vector<CorpusFile>& files);
  void recount();

  WindowContext& m_context;
  QPushButton* m_btnChoseDir;
  ClickLabel* m_lblDir;
  QListWidget* m_clbFileList;
  QLineEdit* m_edtFilterStr;
  QPushButton* m_btnFilter;
  QLabel* m_lblFileInfo;
  std::vector<std::string> m_names;  // the file-system bytes of each item
  QString m_lastFolder;              // where the folder chooser starts
};

}  // namespace velmora
