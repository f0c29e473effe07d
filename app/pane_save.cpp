/*
 * Runs a save from the file dialog to the opened folder, with the format left to a writer that the
 * caller passes in. The steps depend on each other: a cancelled dialog, a refused overwrite or a
 * failed write returns before the last folder is remembered, the session entry is made and the
 * folder is opened.
 */
#include "pane_save.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "error_report.h"
#include "focus_keeper.h"
#include "qt_text.h"
#include "session_log.h"

namespace velmora {

namespace {

// Disables the main window for its lifetime; the focus comes back to where
// it was.
class WindowDisabled {
 public:
  // The focus keeper is built before the body disables the window, because disabling takes the
  // focus away from the widget that had it.
  explicit WindowDisabled(QWidget* window) : m_window(window), m_focus(window) {
    if (m_window != nullptr) {
      m_window->setEnabled(false);
    }
  }
  // The window is enabled before the focus is restored, since a disabled widget cannot take it.
  ~WindowDisabled() {
    if (m_window != nullptr) {
      m_window->setEnabled(true);
    }
    m_focus.restore();
  }
  WindowDisabled(const WindowDisabled&) = delete;
  WindowDisabled& operator=(const WindowDisabled&) = delete;

 private:
  QWidget* m_window;
  FocusKeeper m_focus;
};

}  // namespace

bool saveThroughDialog(WindowContext& context, const QStringList& filters, const SaveWriter& write,
                       const SaveRecord& record) {
  WindowDisabled disabled(context.window);
  // The dialog opens where the last save went, in the home folder at first.
  const QString startFolder =
      context.lastSaveFolder.isEmpty() ? QDir::homePath() : context.lastSaveFolder;
  const Prompts::SaveChoice choice = context.prompts.chooseSaveFile(
      context.window, QObject::tr("Save file"), startFolder, filters);
  if (choice.path.isEmpty()) {
    return false;
  }
  const QFileInfo file(choice.path);
  if (file.exists() &&
      !context.prompts.askYesNo(
          context.window,
          file.fileName() + QObject::tr(" already exists, do you want to overwrite it?"))) {
    return false;
  }
  const Status status = write(choice.path, choice.filterIndex);
  if (!status.isOk()) {
    reportError(context, status);
    return false;
  }
  context.lastSaveFolder = file.absolutePath();
  if (context.session != nullptr && !record.page.isEmpty()) {
    // Without a commandLine function the save is still recorded, with an empty offer.
    const CommandLineOffer offer =
        record.commandLine ? record.commandLine(choice.filterIndex) : CommandLineOffer{};
    context.session->recordSave(context, record.page, offer, {toPathBytes(choice.path)});
  }
  context.prompts.openUrl(QUrl::fromLocalFile(file.absolutePath()));
  return true;
}

bool savePane(WindowContext& context, const ResultPane& pane, const SaveRecord& record) {
  const QStringList filters = {QString::fromLatin1(kPlainTextFilter),
                               QString::fromLatin1(kRichTextFilter)};
  return saveThroughDialog(
      context, filters,
      [&pane](const QString& path, int filterIndex) {
        // Index 1 is the second filter, rich text; any other index writes plain text.
        return filterIndex == 1 ? pane.saveRtf(path) : pane.savePlainText(path);
      },
      record);
}

}  // namespace velmora
