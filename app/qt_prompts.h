// The real dialogs: Qt's message boxes, input dialog, file, print and colour
// dialogs and QDesktopServices.
#pragma once

#include "prompts.h"

namespace velmora {

// Holds no data of its own, so one object can serve any number of windows. While a dialog is open
// its own event loop runs, so timers and other slots of the program may run before the call
// returns; a caller must not count on its state staying unchanged across a question.
class QtPrompts : public Prompts {
 public:
  void information(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& text) override;
  bool askYesNo(QWidget* parent, const QString& text) override;
  QString inputText(QWidget* parent, const QString& caption, const QString& prompt,
                    const QString& defaultText) override;
  // Overridden because the base version falls back on inputText, where a cancel looks like an
  // accepted default.
  std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& defaultText) override;
  QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
  QString chooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                         const QStringList& filters) override;
  SaveChoice chooseSaveFile(QWidget* parent, const QString& title, const QString& startFolder,
                            const QStringList& filters) override;
  bool choosePrinter(QWidget* parent, QPrinter& printer) override;
  std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
  void openUrl(const QUrl& url) override;
};

}  // namespace velmora
