// "Show in File" on a rendered pane: the context-menu entry and Ctrl+Enter
// open the file view at the hit of the caret line. The Query pane and both
// detail panes each have one, with a file view window of its own.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include "file_view_window.h"
#include "pane_concordance.h"
#include "result_pane.h"
#include "shared_state.h"

namespace velmora {

class PaneFileView : public QObject {
  Q_OBJECT

 public:
  // concordance describes what the pane shows and must outlive this object.
  // The entry goes first in menu, the pane's context menu; none given, the
  // pane gets a menu of its own.
  PaneFileView(WindowContext& context, ResultPane* pane, const PaneConcordance* concordance,
               QMenu* menu = nullptr);

  QAction* action() const { return m_action; }
  FileViewWindow* window() const { return m_window; }  // null until first shown

 public slots:
  // Opens the view at the caret line's hit; nothing on a line without one.
  void showInFile();

 private:
  WindowContext& m_context;
  ResultPane* m_pane;
  const PaneConcordance* m_concordance;
  QAction* m_action;
  QPointer<FileViewWindow> m_window;  // made on first use; made again if deleted
};

}  // namespace velmora
