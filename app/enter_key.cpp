/*
 * An event filter owned by the box catches Return and the keypad's Enter and runs the handler in
 * their place; other events pass on as usual.
 */
#include "enter_key.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace velmora {

namespace {

class EnterKeyFilter : public QObject {
 public:
  EnterKeyFilter(std::function<void()> handler, QObject* parent)
      : QObject(parent), m_handler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_handler();
        // True ends the delivery here, so a key caught at the line edit does not travel on to the
        // box and run the handler again.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_handler;
};

}  // namespace

void onEnterKey(QComboBox* box, std::function<void()> handler) {
  auto* filter = new EnterKeyFilter(std::move(handler), box);
  box->installEventFilter(filter);
  // Only an editable box has a line edit, so make the box editable before this call.
  if (QLineEdit* edit = box->lineEdit()) {
    edit->installEventFilter(filter);
  }
}

}  // namespace velmora
