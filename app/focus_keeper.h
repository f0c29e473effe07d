// The keyboard focus through a command that disables the window. Disabling
// the widget that has the focus takes the focus away, and enabling it again
// gives it to none: after a run, Ctrl+Tab and typing reached nothing until
// Tab was pressed.
#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>

namespace velmora {

// Remembers the widget that has the focus in window (may be null) when made.
class FocusKeeper {
 public:
  explicit FocusKeeper(QWidget* window)
      : m_widget(window != nullptr ? window->focusWidget() : nullptr) {}

  // The focus back on that widget, when it can take it again.
  void restore() const;

 private:
  QPointer<QWidget> m_widget;
};

// When a page's run ends: the first of the widgets that can take the focus
// (the page's expression box, then its run button) takes it, if the page
// is shown.
void focusAfterRun(QWidget* page, std::initializer_list<QWidget*> widgets);

}  // namespace velmora
