// The dialogs of a benchmark driver that runs a page offscreen: the folder
// chooser answers with the corpus, questions are declined, and every message
// and opened address is printed on standard error, apart from the figures.
#pragma once

#include <QString>
#include <QUrl>
#include <cstdio>
#include <optional>
#include <utility>

#include "prompts.h"

class BenchPrompts : public velmora::Prompts {
 public:
  explicit BenchPrompts(QString folder) : m_folder(std::move(folder)) {}
  void information(QWidget*, const QString& text) override { report("information", text); }
  void error(QWidget*, const QString& text) override { report("error", text); }
  bool askYesNo(QWidget*, const QString&) override { return false; }
  QString inputText(QWidget*, const QString&, const QString&, const QString& text) override {
    return text;
  }
  QString chooseFolder(QWidget*, const QString&, const QString&) override { return m_folder; }
  SaveChoice chooseSaveFile(QWidget*, const QString&, const QString&, const QStringList&) override {
    return {};
  }
  bool choosePrinter(QWidget*, QPrinter&) override { return false; }
  std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
  void openUrl(const QUrl& url) override { report("opened", url.toLocalFile()); }

 private:
  static void report(const char* kind, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", kind, text.toLocal8Bit().constData());
  }
  QString m_folder;
};
