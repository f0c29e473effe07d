/*
 * Sends a synthetic right click to a widget, works the popup menu it opens, and separately runs a
 * line of text through /bin/sh. The text in MenuEntry::copied can be handed to runInShell as its
 * line.
 */
#include "command_line_copy.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace velmora::testing {

MenuEntry copyCommandLine(QWidget* target) {
  auto* area = qobject_cast<QAbstractScrollArea*>(target);
  // A scroll area shows its contents in its viewport, so the event goes there and the centre is
  // measured in the viewport's coordinates.
  QWidget* surface = area != nullptr ? area->viewport() : target;
  const QPoint at = surface->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
  QApplication::sendEvent(surface, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) {
    qWarning("no context menu opened");
    return {};
  }
  QAction* action = menu->findChild<QAction*>("itmCopyCommandLine");
  if (action == nullptr) {
    qWarning("no Copy Command Line entry");
    menu->close();
    return {};
  }
  MenuEntry entry{action->isEnabled(), action->toolTip(), {}};
  if (entry.enabled) {
    // Emptied first, so text from an earlier copy cannot pass for the result of this click.
    QApplication::clipboard()->clear();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QApplication::processEvents();
    entry.copied = QApplication::clipboard()->text();
  } else {
    menu->close();
  }
  QApplication::processEvents();
  return entry;
}

QByteArray runInShell(const QString& line, const QString& workFolder, const QString& cli) {
  QTemporaryDir bin;
  // The link's folder goes in front of the inherited PATH, so the shell finds cli before any other
  // velmora-cli.
  QFile::link(cli, bin.path() + "/velmora-cli");
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PATH", bin.path() + ":" + environment.value("PATH"));
  shell.setProcessEnvironment(environment);
  shell.setWorkingDirectory(workFolder);
  shell.start("/bin/sh", {"-c", line});
  if (!shell.waitForFinished(60000) || shell.exitCode() != 0) {
    qWarning() << line << shell.readAllStandardError();
    return "the command failed";
  }
  return shell.readAllStandardOutput();
}

}  // namespace velmora::testing
