#include "page_tabs.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTabBar>

#include "page_tabs_accessible.h"

namespace velmora {

PageTabs::PageTabs(QWidget* parent) : QTabWidget(parent) {
  usePageTabsAccessibility(tabBar());
  connect(this, &QTabWidget::currentChanged, this, &PageTabs::keepHiddenPagesAway);
  // Ctrl+PgDown and Ctrl+PgUp as shortcuts: the boxes and lists of a page
  // take Page Down and Page Up themselves, whatever the modifiers.
  for (const auto& [keys, step] : {std::pair{QKeyCombination(Qt::CTRL, Qt::Key_PageDown), 1},
                                   std::pair{QKeyCombination(Qt::CTRL, Qt::Key_PageUp), -1}}) {
    auto* shortcut = new QShortcut(QKeySequence(keys), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [this, step = step] { setCurrentIndex(nextReachableIndex(step)); });
  }
}

void PageTabs::setTabVisible(int index, bool visible) {
  const bool was = isTabVisible(index);
  QTabWidget::setTabVisible(index, visible);
  if (was != visible) {
    announceTabShown(tabBar(), index, visible);
  }
}

bool PageTabs::reachable(int index) const {
  return index >= 0 && index < count() && isTabVisible(index) && isTabEnabled(index);
}

int PageTabs::nextReachableIndex(int step) const {
  const int tabs = count();
  const int from = currentIndex();
  for (int pass = 1; pass < tabs; ++pass) {
    const int index = ((from + step * pass) % tabs + tabs) % tabs;
    if (reachable(index)) {
      return index;
    }
  }
  return from;
}

void PageTabs::keyPressEvent(QKeyEvent* event) {
  // Qt's own Ctrl+Tab steps onto hidden tabs: these keys are the window's.
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Tab:
      step = shift ? -1 : 1;
      break;
    case Qt::Key_Backtab:
      step = -1;
      break;
    default:
      break;
  }
  if (!control || step == 0) {
    QTabWidget::keyPressEvent(event);
    return;
  }
  setCurrentIndex(nextReachableIndex(step));
  event->accept();
}

void PageTabs::keepHiddenPagesAway(int index) {
  if (index < 0 || isTabVisible(index)) {
    m_lastReachable = widget(index);
    return;
  }
  // A hidden page made current by a way the keys above do not cover: the
  // page shown before comes back before anything is painted.
  const int back = m_lastReachable != nullptr ? indexOf(m_lastReachable) : -1;
  setCurrentIndex(back >= 0 && isTabVisible(back) ? back : nextReachableIndex(1));
}

}  // namespace velmora
