// Every question and message the window asks or shows, every dialog it opens
// (the print dialog among them) and every hand-over to the desktop shell go
// through this interface, so that tests can answer them from a script.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QPrinter;
class QWidget;

namespace velmora {

class Prompts {
 public:
  struct SaveChoice {
    QString path;         // empty when the dialog was cancelled
    int filterIndex = 0;  // the file type chosen, an index into the filters given
  };

  virtual ~Prompts() = default;

  // An information box with the button OK.
  virtual void information(QWidget* parent, const QString& text) = 0;
  // The window's general error report: a box with the error's own text.
  virtual void error(QWidget* parent, const QString& text) = 0;
  // A warning with the buttons Yes and No; true only for Yes.
  virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
  // Caption, prompt and an edit line; Cancel returns defaultText.
  virtual QString inputText(QWidget* parent, const QString& caption, const QString& prompt,
                            const QString& defaultText) = 0;
  // The same question where Cancel must change nothing: nullopt when
  // cancelled, the text (the default if left as offered) when accepted. A
  // prompter that cannot tell a cancel answers as inputText does.
  virtual std::optional<QString> askText(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& defaultText) {
    return inputText(parent, caption, prompt, defaultText);
  }
  // Empty when cancelled.
  virtual QString chooseFolder(QWidget* parent, const QString& title,
                               const QString& startFolder) = 0;
  // A file to read; empty when cancelled, as it always is where no file
  // dialog is given. Filters in Qt's form.
  virtual QString chooseOpenFile(QWidget* /*parent*/, const QString& /*title*/,
                                 const QString& /*startFolder*/, const QStringList& /*filters*/) {
    return {};
  }
  // Opens in startFolder; filters in Qt's form, e.g. "Plain Text Format (*.txt)".
  virtual SaveChoice chooseSaveFile(QWidget* parent, const QString& title,
                                    const QString& startFolder, const QStringList& filters) = 0;
  // The print dialog for printer, which it sets as the user chooses (the
  // printer or a file, the paper, the orientation); false when cancelled.
  virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
  // Empty when cancelled.
  virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
  // The shell's default action for a folder, a file, a web or a mailto
  // address. A failure is not reported.
  virtual void openUrl(const QUrl& url) = 0;
};

}  // namespace velmora
