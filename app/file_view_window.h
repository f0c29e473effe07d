// "Show in File": a window that shows a hit in its whole file. The lines are
// a view over the file (only the lines in sight are read, a block at a
// time), scrolled to the hit's line with its node marked; above them the
// file, the line and the hit's number among the file's hits; "Previous" and
// "Next" move through the file's hits, "Previous file" and "Next file"
// through the result's files. A file changed or gone since the query shows
// the engine's message instead of its lines.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "pane_concordance.h"
#include "shared_state.h"
#include "velmora/commands/file_view.h"
#include "velmora/hit_list.h"

namespace velmora {

class FileLinesModel;

class FileViewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FileViewWindow(WindowContext& context, QWidget* parent = nullptr);
  ~FileViewWindow() override;

  // Shows hit of the pane's hits and brings the window up. The window holds
  // no copy of them, which would keep a replaced result in memory: once the
  // pane shows another result (files that are not source's files now), it
  // says so until a line is chosen again. source must outlive the window.
  void showHit(const PaneConcordance& source, std::size_t hit);

  // What the window shows, for its tests.
  QString placeText() const { return m_place->text(); }
  QString messageText() const { return m_message->isVisible() ? m_message->text() : QString(); }
  int shownLine() const { return m_shownLine; }  // from 0; -1 when no hit is shown
  QTableView* linesView() const { return m_view; }

 public slots:
  void btnPreviousClick();
  void btnNextClick();
  void btnPreviousFileClick();
  void btnNextFileClick();

 private:
  // The hit at rank of file (ranks and files of m_byFile).
  void showRank(std::size_t file, std::size_t rank);
  void showCurrent();
  // The pane shows another result: the view lets go of this one.
  bool replacedResult();
  void centreShownLine();
  void updateButtons();

  WindowContext& m_context;
  const PaneConcordance* m_source = nullptr;
  std::shared_ptr<const ResultFiles> m_files;  // of the result shown
  std::optional<FileHits> m_byFile;
  std::size_t m_file = 0;
  std::size_t m_rank = 0;
  int m_shownLine = -1;
  bool m_opening = false;  // a file is being opened (it yields)
  FileLinesModel* m_model;
  QLabel* m_place;     // file, line and the hit's number in the file
  QLabel* m_message;   // instead of the lines: the file changed or is gone
  QTableView* m_view;  // one column; its header keeps a million rows cheap
  QCheckBox* m_tags;
  QPushButton* m_previousFile;
  QPushButton* m_previous;
  QPushButton* m_next;
  QPushButton* m_nextFile;
};

}  // namespace velmora
