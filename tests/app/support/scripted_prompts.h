// The dialogs of a test: every question is answered from a script, every
// message and every hand-over to the shell is recorded. A question without
// a scripted answer is recorded as unexpected and answered No / Cancel.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <optional>

#include "prompts.h"

namespace velmora::testing {

class ScriptedPrompts : public Prompts {
 public:
  struct Shown {
    QString kind;  // "information", "error", "question", "input", "folder", "open", "save",
                   // "print", "color"
    QString text;  // the message, the question, the prompt or the dialog's title
  };

  // Scripted answers, used front first.
  std::deque<bool> yesNoAnswers;
  std::deque<QString> folderAnswers;  // "" cancels
  std::deque<QString> openAnswers;    // files to read; "" cancels
  std::deque<SaveChoice> saveAnswers;
  // nullopt cancels; kOffered accepts the text the question offers.
  std::deque<std::optional<QString>> inputAnswers;
  inline static const QString kOffered = QStringLiteral("\x01offered");
  std::deque<std::optional<QColor>> colorAnswers;
  // "" cancels; a path accepts the dialog with the printer set to write a
  // PDF file there.
  std::deque<QString> printAnswers;

  // What happened.
  std::vector<Shown> shown;
  QStringList folderStarts;  // the folder each chooser started in
  QStringList saveStarts;    // the folder each save dialog started in
  QList<QUrl> opened;
  QList<QStringList> saveFilters;  // the file types each save dialog offered
  int unexpected = 0;

  QStringList textsOf(const QString& kind) const;
  QStringList messages() const;  // information and error texts, in order
  void forget();                 // empties the record, keeps the script

  void information(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& text) override;
  bool askYesNo(QWidget* parent, const QString& text) override;
  QString inputText(QWidget* parent, const QString& caption, const QString& prompt,
                    const QString& defaultText) override;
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

}  // namespace velmora::testing
