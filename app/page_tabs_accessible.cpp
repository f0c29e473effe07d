/*
 * Builds the accessibility tree of a PageTabs bar: the shown tabs come first, as small interfaces
 * made on demand, then the scroll buttons with Qt's own interfaces. A factory hooked into
 * QAccessible hands out the bar's interface, which keeps its tabs' interfaces by registered id and
 * deletes them with itself. Child positions skip hidden tabs while a tab interface holds the real
 * tab index, so the two numberings must not be mixed.
 */
#include "page_tabs_accessible.h"

#include <QAccessibleEvent>
#include <QToolButton>

#include "page_tabs.h"

namespace velmora {

namespace {

// One tab of the bar: its caption, its page's description, and a press
// that makes it current.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PageTabAccessible(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

  // The guarded pointer turns null when the bar is destroyed, and the index can fall past the end
  // when tabs are removed, so the methods that read the tab check this first.
  bool isValid() const override { return m_bar != nullptr && m_index < m_bar->count(); }
  // A tab is no QObject of its own; the bar's indexOfChild counts on this null not to match a
  // scroll button.
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(m_bar);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text type) const override {
    if (!isValid()) {
      return {};
    }
    if (type == QAccessible::Name) {
      return QString(m_bar->tabText(m_index)).remove(QChar('&'));
    }
    // The bar's parent is the tab widget, whose page at the same index gives the description; the
    // tab's tool tip stands in when no page is found.
    if (type == QAccessible::Description) {
      auto* tabs = qobject_cast<QTabWidget*>(m_bar->parentWidget());
      QWidget* page = tabs != nullptr ? tabs->widget(m_index) : nullptr;
      return page != nullptr ? page->accessibleDescription() : m_bar->tabToolTip(m_index);
    }
    return {};
  }

  QRect rect() const override {
    if (!isValid()) {
      return {};
    }
    const QRect box = m_bar->tabRect(m_index);
    return {m_bar->mapToGlobal(box.topLeft()), box.size()};
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const bool current = m_index == m_bar->currentIndex();
    state.focusable = true;
    state.selectable = true;
    state.selected = current;
    state.focused = current && m_bar->hasFocus();
    state.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
    state.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
    state.offscreen = !m_bar->rect().intersects(m_bar->tabRect(m_index));
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) {
      m_bar->setCurrentIndex(m_index);  // a hidden page is kept away by its tabs
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> m_bar;
  int m_index;
};

QAccessibleInterface* pageTabsBarFactory(const QString&, QObject* object) {
  auto* bar = qobject_cast<QTabBar*>(object);
  // Null leaves the object to other factories, so tab bars outside a PageTabs keep Qt's own
  // interface.
  if (bar != nullptr && qobject_cast<PageTabs*>(bar->parentWidget()) != nullptr) {
    return new PageTabsBarAccessible(bar);
  }
  return nullptr;
}

}  // namespace

PageTabsBarAccessible::PageTabsBarAccessible(QTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList) {}

PageTabsBarAccessible::~PageTabsBarAccessible() {
  // Registration put the tab interfaces in QAccessible's keeping, where they would stay after the
  // bar's interface has gone.
  for (const QAccessible::Id id : std::as_const(m_tabs)) {
    QAccessible::deleteAccessibleInterface(id);
  }
}

QList<int> PageTabsBarAccessible::shownTabs() const {
  QList<int> out;
  for (int index = 0; index < bar()->count(); ++index) {
    if (bar()->isTabVisible(index)) {
      out.push_back(index);
    }
  }
  return out;
}

QList<QWidget*> PageTabsBarAccessible::scrollButtons() const {
  QList<QWidget*> out;
  for (QToolButton* button : bar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    out.push_back(button);
  }
  return out;
}

QAccessibleInterface* PageTabsBarAccessible::tab(int index) const {
  // An id of 0 from the hash means that no interface has been made for this index yet.
  if (const QAccessible::Id id = m_tabs.value(index)) {
    return QAccessible::accessibleInterface(id);
  }
  auto* face = new PageTabAccessible(bar(), index);
  m_tabs.insert(index, QAccessible::registerAccessibleInterface(face));
  return face;
}

int PageTabsBarAccessible::childCount() const {
  return static_cast<int>(shownTabs().size() + scrollButtons().size());
}

// With tabs 0, 1, 2 and 4 shown, child 3 is tab 4 and child 4 is the first scroll button; below 0
// or past the buttons the answer is null.
QAccessibleInterface* PageTabsBarAccessible::child(int index) const {
  const QList<int> shown = shownTabs();
  if (index >= 0 && index < shown.size()) {
    return tab(shown[index]);
  }
  const QList<QWidget*> buttons = scrollButtons();
  const qsizetype button = index - shown.size();
  if (button >= 0 && button < buttons.size()) {
    return QAccessible::queryAccessibleInterface(buttons[button]);
  }
  return nullptr;
}

// The inverse of child. It looks ids up without making interfaces, since a tab whose interface was
// never made cannot be the one asked about. A hidden tab's interface ends at -1: it is not among
// the shown tabs, and its null object matches no button.
int PageTabsBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) {
    return -1;
  }
  const QList<int> shown = shownTabs();
  for (int k = 0; k < shown.size(); ++k) {
    const QAccessible::Id id = m_tabs.value(shown[k]);
    if (id != 0 && QAccessible::accessibleInterface(id) == child) {
      return k;
    }
  }
  const int button =
      static_cast<int>(scrollButtons().indexOf(qobject_cast<QWidget*>(child->object())));
  return button < 0 ? -1 : static_cast<int>(shown.size()) + button;
}

QString PageTabsBarAccessible::text(QAccessible::Text type) const {
  if (type == QAccessible::Name && bar()->currentIndex() >= 0) {
    return QString(bar()->tabText(bar()->currentIndex())).remove(QChar('&'));
  }
  return QAccessibleWidget::text(type);
}

void usePageTabsAccessibility(QTabBar* bar) {
  static const bool installed = [] {
    // A factory stays installed for the whole program, so the static adds it once however many
    // bars ask.
    QAccessible::installFactory(&pageTabsBarFactory);
    return true;
  }();
  (void)installed;
  // An interface asked for while the tabs were being built is a plain tab
  // bar's, which lists the hidden tabs: let it go.
  if (QAccessible::isActive()) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar);
    if (face != nullptr && dynamic_cast<PageTabsBarAccessible*>(face) == nullptr) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
  }
}

void announceTabShown(QTabBar* bar, int index, bool shown) {
  if (!QAccessible::isActive()) {
    return;
  }
  auto* face = dynamic_cast<PageTabsBarAccessible*>(QAccessible::queryAccessibleInterface(bar));
  if (face == nullptr) {
    return;
  }
  // Unlike child, tab also serves a hidden index, which the event for a tab just hidden needs.
  QAccessibleEvent event(face->tab(index),
                         shown ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace velmora
