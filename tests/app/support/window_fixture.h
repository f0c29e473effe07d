// One main window on a temporary program folder, with scripted dialogs, and
// lookup of its controls by their names.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string_view>

#include "main_window.h"
#include "scripted_prompts.h"

namespace velmora::testing {

class WindowFixture {
 public:
  // programFolder empty: a fresh temporary folder.
  explicit WindowFixture(const QString& programFolder = {});
  ~WindowFixture();

  MainWindow& window() { return *m_window; }
  ScriptedPrompts& prompts() { return m_prompts; }
  const QString& programFolder() const { return m_programFolder; }
  QString programFile(const QString& name) const { return m_programFolder + "/" + name; }

  // Shows the window (which runs its first-show steps) and lets it settle.
  void show();
  // Closes the window as the user would (which saves the history).
  void close();

  // The control of that name; a missing control fails the test run at once.
  template <typename T>
  T* find(const char* name) const {
    T* control = m_window->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
      missing(name);
    }
    return control;
  }

 private:
  [[noreturn]] static void missing(const char* name);

  QTemporaryDir m_temp;
  QString m_programFolder;
  ScriptedPrompts m_prompts;
  std::unique_ptr<MainWindow> m_window;
};

// Writes bytes to a file, creating its folder.
void writeFile(const QString& path, std::string_view bytes);
QByteArray readFileBytes(const QString& path);

}  // namespace velmora::testing
