/*
 * Puts an event filter on a table so that a key press without modifiers can run one of two
 * callbacks. The filter looks up the callback for the key, makes sure the current row is selected
 * and then runs the callback, which is handed no row and so has to go by the selection. A press
 * without a callback goes on to the table unchanged.
 */
#include "table_keys.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

namespace velmora {

namespace {

class RowKeyFilter : public QObject {
 public:
  // The table is the parent, so Qt deletes the filter together with it and m_table does not
  // outlive its target.
  RowKeyFilter(QTableView* table, RowKeyActions actions)
      : QObject(table), m_table(table), m_actions(std::move(actions)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_table || event->type() != QEvent::KeyPress) {
      return QObject::eventFilter(watched, event);
    }
    const std::function<void()>* action = actionOf(*static_cast<QKeyEvent*>(event));
    if (action == nullptr || !*action) {
      return QObject::eventFilter(watched, event);
    }
    selectCurrentRowUnlessSelected();
    (*action)();
    return true;
  }

 private:
  const std::function<void()>* actionOf(const QKeyEvent& key) const {
    // The keypad's Enter comes with the keypad modifier; Ctrl+Space and
    // Shift+Space keep selecting rows.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
      return nullptr;
    }
    switch (key.key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        return &m_actions.open;
      case Qt::Key_Delete:
        return &m_actions.remove;
      default:
        return nullptr;
    }
  }

  void selectCurrentRowUnlessSelected() {
    QItemSelectionModel* selection = m_table->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // A row counts as selected when all of it is, so a single selected cell grows to the whole
    // row. A selection of several rows that holds the current one stays as it is.
    if (current.isValid() && !selection->isRowSelected(current.row(), current.parent())) {
      selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  }

  QTableView* m_table;
  RowKeyActions m_actions;
};

}  // namespace

void setRowKeys(QTableView* table, RowKeyActions actions) {
  table->setTabKeyNavigation(false);
  table->installEventFilter(new RowKeyFilter(table, std::move(actions)));
}

}  // namespace velmora
