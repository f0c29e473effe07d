#include "user_keys.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace velmora::testing {

namespace {

// The window that holds the keyboard focus. The offscreen platform leaves
// a closed popup as the focused window, where a window manager gives the
// focus back to the window under it.
QWindow* focusedWindow() {
  if (QWidget* focus = QApplication::focusWidget()) {
    if (QWindow* window = focus->window()->windowHandle()) {
      return window;
    }
  }
  return QGuiApplication::focusWindow();
}

}  // namespace

void typeAsUser(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(focusedWindow(), c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, focusedWindow(), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
    }
  }
  QApplication::processEvents();
}

void pressAsUser(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(focusedWindow(), key, modifiers);
  QApplication::processEvents();
}

}  // namespace velmora::testing
