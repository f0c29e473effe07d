/*
 * Gives the focus back after a run, to the remembered widget or to the first usable one of a list,
 * passing over those that are gone, hidden or disabled.
 */
#include "focus_keeper.h"

namespace velmora {

namespace {

bool canTakeFocus(const QWidget* widget) {
  return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

}  // namespace

void FocusKeeper::restore() const {
  if (canTakeFocus(m_widget)) {
    m_widget->setFocus(Qt::OtherFocusReason);
  }
}

void focusAfterRun(QWidget* page, std::initializer_list<QWidget*> widgets) {
  if (!page->isVisible()) {
    return;
  }
  for (QWidget* widget : widgets) {
    if (canTakeFocus(widget)) {
      widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

}  // namespace velmora
