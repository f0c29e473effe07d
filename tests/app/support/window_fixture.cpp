/*
 * Builds one main window over a program folder, with helpers that read and write files as raw
 * bytes, so that line ends and encodings stay exact.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace velmora::testing {

// The default folder is named but not created here. The window is declared last, so it is built
// after the prompts it uses and destroyed before them.
WindowFixture::WindowFixture(const QString& programFolder)
    : m_programFolder(programFolder.isEmpty() ? m_temp.path() + "/program" : programFolder),
      m_window(std::make_unique<MainWindow>(m_prompts, m_programFolder)) {}

WindowFixture::~WindowFixture() = default;

void WindowFixture::show() {
  m_window->show();
  QApplication::processEvents();
}

void WindowFixture::close() {
  m_window->close();
  QApplication::processEvents();
}

void WindowFixture::missing(const char* name) {
  std::fprintf(stderr, "no control named %s\n", name);
  std::abort();
}

void writeFile(const QString& path, std::string_view bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QByteArray readFileBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives the same empty array as an empty file.
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

}  // namespace velmora::testing
