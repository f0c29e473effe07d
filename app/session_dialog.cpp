/*
 * Shows the session log as two trees, the current session's results above and earlier sessions
 * below, and writes one session as a shell script. refresh rebuilds both trees from the log, while
 * a timer updates just the progress label as long as digests are pending. Saving takes its session
 * from the lower tree's selection; for the current session it first waits in a nested event loop
 * until the pending results are recorded, so the log can change during that wait.
 */
#include "session_dialog.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "command_scope.h"
#include "finally.h"
#include "pane_save.h"
#include "qt_text.h"
#include "velmora/commands/session_script.h"
#include "widget_names.h"

namespace velmora {

namespace {

// The order matches the cells of resultRow, and refresh greys the File column by its number, 2.
QStringList resultColumns() {
  return {QObject::tr("Time"), QObject::tr("Page"), QObject::tr("File"),
          QObject::tr("Command line")};
}

// Sets up a flat tree for both uses; the constructor turns root decoration back on for the
// previous sessions, whose rows nest.
QTreeWidget* resultTree(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* tree = named(new QTreeWidget(parent), name, accessibleName);
  tree->setHeaderLabels(resultColumns());
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->header()->setStretchLastSection(true);
  return tree;
}

// One row of a result: its files one per line, the command or why none.
QStringList resultRow(const SavedResult& result, bool digestsIn = true) {
  QStringList files;
  for (const SavedFile& file : result.files) {
    files << fromPathBytes(file.path);
  }
  if (!digestsIn) {
    files << QObject::tr("(digests being taken)");
  }
  const QString command =
      QString::fromUtf8(result.arguments.empty() ? result.refusal : result.commandText);
  return {QString::fromUtf8(result.time), QString::fromUtf8(result.page), files.join('\n'),
          command};
}

}  // namespace

SessionDialog::SessionDialog(WindowContext& context, SessionLog& log, QWidget* parent)
    : QDialog(parent), m_context(context), m_log(log) {
  named(this, "dlgSession");
  setWindowTitle(tr("Session"));
  lsvSessionSaves = resultTree(this, "lsvSessionSaves", tr("Results saved in this session"));
  lblSessionDigests = namedByText(new QLabel(this), "lblSessionDigests");
  lblSessionDigests->hide();
  // Stays stopped until showDigestProgress finds results waiting; that method starts it and stops
  // it again.
  m_progressTimer = new QTimer(this);
  m_progressTimer->setInterval(200);
  connect(m_progressTimer, &QTimer::timeout, this, &SessionDialog::showDigestProgress);
  lblPreviousSessions = new QLabel(tr("Previous sessions"), this);
  tvPreviousSessions = resultTree(this, "tvPreviousSessions", tr("Previous sessions"));
  tvPreviousSessions->setRootIsDecorated(true);
  btnSaveSessionScript =
      named(new QPushButton(tr("Save Session Script..."), this), "btnSaveSessionScript");
  btnSaveSessionScript->setToolTip(
      tr("Writes the script of the previous session selected, else of this session"));
  auto* close = named(new QPushButton(tr("Close"), this), "btnCloseSession");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Results saved in this session"), this));
  layout->addWidget(lsvSessionSaves, 2);
  layout->addWidget(lblSessionDigests);
  layout->addWidget(lblPreviousSessions);
  layout->addWidget(tvPreviousSessions, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSaveSessionScript);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(btnSaveSessionScript, &QPushButton::clicked, this,
          &SessionDialog::btnSaveSessionScriptClick);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(900, 520);
  refresh();
}

// Clearing the lower tree also drops its selection, so chosenSession then answers with the current
// session until a row is picked again.
void SessionDialog::refresh() {
  lsvSessionSaves->clear();
  for (const SavedResult& result : m_log.current().results) {
    lsvSessionSaves->addTopLevelItem(new QTreeWidgetItem(resultRow(result)));
  }
  for (const SavedResult& result : m_log.waiting()) {
    auto* item = new QTreeWidgetItem(resultRow(result, false));
    item->setForeground(2, palette().brush(QPalette::Disabled, QPalette::Text));
    lsvSessionSaves->addTopLevelItem(item);
  }
  showDigestProgress();
  tvPreviousSessions->clear();
  // The newest first.
  const auto& previous = m_log.previous();
  for (auto session = previous.rbegin(); session != previous.rend(); ++session) {
    auto* item = new QTreeWidgetItem({QString::fromUtf8(session->started),
                                      tr("%n result(s)", "", int(session->results.size()))});
    // The session's index in the log's list, kept because the rows run backwards: with 3 sessions
    // the first row gets 3 - 0 - 1 = 2 and the last gets 0.
    item->setData(0, Qt::UserRole, int(previous.rend() - session - 1));
    for (const SavedResult& result : session->results) {
      item->addChild(new QTreeWidgetItem(resultRow(result)));
    }
    tvPreviousSessions->addTopLevelItem(item);
  }
  lblPreviousSessions->setText(
      m_log.readError().isEmpty()
          ? tr("Previous sessions")
          : tr("Previous sessions (the record could not be read: %1)").arg(m_log.readError()));
}

// A tree can keep a current item that is no longer selected, so having a current item is not
// enough.
bool SessionDialog::previousChosen() const {
  const QTreeWidgetItem* item = tvPreviousSessions->currentItem();
  return item != nullptr && item->isSelected();
}

// The reference points into the log itself, so a caller that lets events run in between needs a
// copy.
const RecordedSession& SessionDialog::chosenSession() const {
  const QTreeWidgetItem* item = tvPreviousSessions->currentItem();
  if (!previousChosen()) {
    return m_log.current();
  }
  // Result rows carry no index; the top-level session row above them does.
  while (item->parent() != nullptr) {
    item = item->parent();
  }
  return m_log.previous()[static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())];
}

// Serves as the timer's slot and as a direct call: with nothing waiting it stops the timer and
// hides the label, otherwise it makes sure the timer runs.
void SessionDialog::showDigestProgress() {
  const std::size_t waiting = m_log.waiting().size();
  if (waiting == 0) {
    m_progressTimer->stop();
    lblSessionDigests->hide();
    return;
  }
  const DigestProgress progress = m_log.digestProgress();
  constexpr double kMegabyte = 1024.0 * 1024.0;
  QString text = m_waitingForDigests
                     ? tr("The script is written once the digests of %n saved result(s) are in", "",
                          int(waiting))
                     : tr("Taking the digests of %n saved result(s)", "", int(waiting));
  // Left out while the total is 0. With 52428800 of 104857600 bytes done the label adds ": 50 of
  // 100 MB read".
  if (progress.bytesToHash > 0) {
    text += tr(": %1 of %2 MB read")
                .arg(progress.bytesDone / kMegabyte, 0, 'f', 0)
                .arg(progress.bytesToHash / kMegabyte, 0, 'f', 0);
  }
  lblSessionDigests->setText(text + "...");
  lblSessionDigests->show();
  if (!m_progressTimer->isActive()) {
    m_progressTimer->start();
  }
}

// Returns once the current session holds at least count results. The nested loop keeps the window
// responsive meanwhile, with the save button disabled.
void SessionDialog::waitForDigests(std::size_t count) {
  const CommandScope scope(m_waitingForDigests);
  btnSaveSessionScript->setEnabled(false);
  Finally enable([this] { btnSaveSessionScript->setEnabled(true); });
  QEventLoop loop;
  QTimer check;
  check.setInterval(50);
  const auto recorded = [this, count] { return m_log.current().results.size() >= count; };
  connect(&check, &QTimer::timeout, &loop, [&] {
    if (recorded()) {
      loop.quit();
    }
  });
  // Called directly so that the label need not wait for the next 200 ms tick.
  showDigestProgress();
  check.start();
  // Tested first, since entering the loop with the results already in would still wait for the
  // first 50 ms check.
  if (!recorded()) {
    loop.exec();
  }
}

void SessionDialog::btnSaveSessionScriptClick() {
  // The wait runs an event loop, so this slot could be entered again and start a second wait
  // inside the first.
  if (m_waitingForDigests) {
    return;
  }
  RecordedSession session = chosenSession();
  if (!previousChosen()) {
    // Every result saved so far, their digests in.
    const std::size_t saved = session.results.size() + m_log.waiting().size();
    waitForDigests(saved);
    // Copied anew, because the copy above lacks the results recorded during the wait.
    session = m_log.current();
    // Drops results past the count, so a sixth one recorded meanwhile stays out of the script; the
    // min keeps resize from adding empty results.
    session.results.resize(std::min(saved, session.results.size()));
  }
  if (session.results.empty()) {
    m_context.prompts.information(this, tr("No result was saved in this session yet."));
    return;
  }
  const std::string script = SessionLog::scriptOf(session);
  saveThroughDialog(m_context, {tr("Shell script (*.sh)")}, [&script](const QString& path, int) {
    return writeSessionScript(toPathBytes(path), script);
  });
}

}  // namespace velmora
