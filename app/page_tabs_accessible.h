// What a screen reader gets from the window's tab bar: a page tab for each
// tab shown, and none for a hidden one (Qt lists every tab of a bar, hidden
// or not, as shown), then the bar's scroll buttons.
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTabBar>

namespace velmora {

class PageTabsBarAccessible : public QAccessibleWidget {
 public:
  explicit PageTabsBarAccessible(QTabBar* bar);
  ~PageTabsBarAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text type) const override;

  // The interface of tab index (shown or not), made once.
  QAccessibleInterface* tab(int index) const;

 private:
  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
  QList<int> shownTabs() const;
  QList<QWidget*> scrollButtons() const;

  mutable QHash<int, QAccessible::Id> m_tabs;
};

// Makes the tab bar of every PageTabs answer with a PageTabsBarAccessible.
void usePageTabsAccessibility(QTabBar* bar);
// Tells an assistive tool that tab index of bar was shown or hidden.
void announceTabShown(QTabBar* bar, int index, bool shown);

}  // namespace velmora
