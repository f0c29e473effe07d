// The "Session" dialog: the results saved in this session, the sessions
// before it, and "Save Session Script...", which writes the bash script that
// rebuilds the saved files of this session (or of the previous session
// selected) and checks them.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "session_log.h"
#include "shared_state.h"

namespace velmora {

class SessionDialog : public QDialog {
  Q_OBJECT

 public:
  SessionDialog(WindowContext& context, SessionLog& log, QWidget* parent = nullptr);

  // Both lists anew from the log.
  void refresh();

 public slots:
  void btnSaveSessionScriptClick();

 private:
  // The previous session selected, else this one.
  const RecordedSession& chosenSession() const;

  WindowContext& m_context;
  SessionLog& m_log;
  QTreeWidget* lsvSessionSaves;
  QLabel* lblPreviousSessions;
  QTreeWidget* tvPreviousSessions;
  QPushButton* btnSaveSessionScript;
};

}  // namespace velmora
