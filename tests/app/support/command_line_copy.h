// "Copy Command Line" driven as a user drives it: a right click on a result
// opens its context menu, a click on the entry copies the line, which then
// runs in a shell.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

namespace velmora::testing {

struct MenuEntry {
  bool enabled = false;
  QString toolTip;
  QString copied;  // the clipboard's text after the click ("" when disabled)
};

// Right-clicks the middle of target and clicks "Copy Command Line" in the
// menu that opens when it is enabled (else closes the menu).
MenuEntry copyCommandLine(QWidget* target);

// The standard output of line run by sh with cli as velmora-cli on the PATH,
// in workFolder; a failure is reported and gives "the command failed".
QByteArray runInShell(const QString& line, const QString& workFolder, const QString& cli);

}  // namespace velmora::testing
