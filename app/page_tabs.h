// The window's tab widget. A page whose tab is hidden (the Colligate page
// until the user opts in, the empty N-Gram page always) is unreachable while
// hidden: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp step over it,
// and anything else that makes it current (the tab bar's arrow keys, an
// accessibility press action, a call from code) is undone at once, the page
// shown before staying current.
#pragma once

#include <QPointer>
#include <QTabWidget>

namespace velmora {

class PageTabs : public QTabWidget {
  Q_OBJECT

 public:
  explicit PageTabs(QWidget* parent = nullptr);

  // The next tab from the current one in direction step (+1 or -1), round
  // the end, that is visible and enabled; the current index when none is.
  int nextReachableIndex(int step) const;

  // QTabWidget's, and an assistive tool is told: a hidden tab is absent
  // from the accessibility tree.
  void setTabVisible(int index, bool visible);

 protected:
  // Ctrl+Tab and Ctrl+Shift+Tab; Ctrl+PgDown and Ctrl+PgUp are shortcuts.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool reachable(int index) const;
  void keepHiddenPagesAway(int index);

  QPointer<QWidget> m_lastReachable;  // the page shown before a hidden one was made current
};

}  // namespace velmora
