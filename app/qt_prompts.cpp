/*
 * Answers each question of the prompts interface with a standard Qt dialog and turns the dialog's
 * result into the interface's own form: a bool, a text, a path or an optional. The dialogs are
 * modal, so a call returns only once the user has closed its dialog. Nothing is kept between
 * calls.
 */
#include "qt_prompts.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace velmora {

namespace {
// Read at each call, so a display name set later is still picked up. The file choosers have a
// parameter of the same name, which hides this function there.
QString title() {
  return QGuiApplication::applicationDisplayName();
}
}  // namespace

void QtPrompts::information(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, title(), text, QMessageBox::Ok);
}

void QtPrompts::error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, title(), text, QMessageBox::Ok);
}

bool QtPrompts::askYesNo(QWidget* parent, const QString& text) {
  // No is the default button, so pressing Enter at once declines; any result but Yes counts as
  // false.
  return QMessageBox::warning(parent, title(), text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

QString QtPrompts::inputText(QWidget* parent, const QString& caption, const QString& prompt,
                             const QString& defaultText) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
  // A cancel can't be told from accepting the offered text here; askText keeps the two apart.
  return ok ? answer : defaultText;
}

std::optional<QString> QtPrompts::askText(QWidget* parent, const QString& caption,
                                          const QString& prompt, const QString& defaultText) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
  // Only ok tells a cancel from an accepted empty text, since getText returns an empty string in
  // both cases.
  if (!ok) {
    return std::nullopt;
  }
  return answer;
}

QString QtPrompts::chooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
  return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

QString QtPrompts::chooseOpenFile(QWidget* parent, const QString& title, const QString& startFolder,
                                  const QStringList& filters) {
  // The static function wants its filters as one string, parted by two semicolons, where the save
  // dialog takes the list.
  return QFileDialog::getOpenFileName(parent, title, startFolder, filters.join(";;"));
}

Prompts::SaveChoice QtPrompts::chooseSaveFile(QWidget* parent, const QString& title,
                                              const QString& startFolder,
                                              const QStringList& filters) {
  // The overwrite question is the caller's, with the program's own text.
  QFileDialog dialog(parent, title, startFolder);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilters(filters);
  SaveChoice choice;
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    choice.path = dialog.selectedFiles().first();
    // indexOf gives -1 when the dialog's filter is not found in the list; the maximum turns that
    // into 0, the first file type, so the index is never negative.
    choice.filterIndex =
        std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  }
  return choice;
}

bool QtPrompts::choosePrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  // The window prints single pages: there is no range of pages to choose.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QColor> QtPrompts::chooseColor(QWidget* parent, const QColor& initial) {
  const QColor color = QColorDialog::getColor(initial, parent);
  // getColor reports a cancel as an invalid colour.
  if (!color.isValid()) {
    return std::nullopt;
  }
  return color;
}

void QtPrompts::openUrl(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

}  // namespace velmora
