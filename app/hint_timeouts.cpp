#include "hint_timeouts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "qt_text.h"
#include "velmora/pane_info.h"

namespace velmora {

namespace {

class HintTimeoutFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) {
      return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
      return false;
    }
    // Item hints (the colour names of a colour box's list) are shown here,
    // since the view would show them without a time-out of ours.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        view != nullptr && view->viewport() == widget) {
      const auto* help = static_cast<QHelpEvent*>(event);
      const QModelIndex index = view->indexAt(help->pos());
      const QString tip = index.data(Qt::ToolTipRole).toString();
      if (tip.isEmpty()) {
        return false;
      }
      QToolTip::showText(help->globalPos(), tip, view, view->visualRect(index),
                         hintHideTimeout(toBytes(tip)));
      return true;
    }
    // Qt walks up to the parent when a widget has no hint of its own.
    if (!widget->toolTip().isEmpty()) {
      widget->setToolTipDuration(hintHideTimeout(toBytes(widget->toolTip())));
    }
    return false;
  }
};

}  // namespace

void installHintTimeouts(QObject* owner) {
  qApp->installEventFilter(new HintTimeoutFilter(owner));
}

}  // namespace velmora
