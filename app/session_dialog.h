// The "Session" dialog: the results saved in this session, the sessions
// before it, and "Save Session Script...", which writes the bash script that
// rebuilds the saved files of this session (or of the previous session
// selected) and checks them.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "session_log.h"
#include "shared_state.h"

namespace velmora {

class SessionDialog : public QDialog {
  Q_OBJECT

 public:
  SessionDialog(WindowContext& context, SessionLog& log, QWidget* parent = nullptr);

  // Both lists anew from the log, and the line of the digests being taken.
  void refresh();

 public slots:
  // For this session, waits first (the window answering, the dialog showing
  // the digests' progress) until every result saved so far is recorded.
  void btnSaveSessionScriptClick();

 private:
  // The previous session selected, else this one.
  const RecordedSession& chosenSession() const;
  bool previousChosen() const;
  void showDigestProgress();
  // Runs the event loop until the first count results of this session are
  // recorded.
  void waitForDigests(std::size_t count);

  WindowContext& m_context;
  SessionLog& m_log;
  QTreeWidget* lsvSessionSaves;
  QLabel* lblSessionDigests;
  QLabel* lblPreviousSessions;
  QTreeWidget* tvPreviousSessions;
  QPushButton* btnSaveSessionScript;
  QTimer* m_progressTimer;
  bool m_waitingForDigests = false;  // a click waits for the digests
};

}  // namespace velmora
