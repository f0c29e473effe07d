/*
 * Shows a drop-down list whose items carry check marks and paints the checked texts as the box's
 * own text. The check states live in the item model. Mouse events of the open list pass through
 * eventFilter(), which toggles an item; the model's itemChanged signal then repaints the box and
 * emits checkedChanged().
 */
#include "check_combo_box.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace velmora {

CheckComboBox::CheckComboBox(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)) {
  setModel(m_model);
  view()->viewport()->installEventFilter(this);
  connect(m_model, &QStandardItemModel::itemChanged, this, [this] {
    update();
    emit checkedChanged();
  });
}

void CheckComboBox::setItems(const QStringList& items) {
  m_model->clear();
  for (const QString& text : items) {
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // The state is set before the item joins the model, so filling the list emits no
    // checkedChanged().
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    m_model->appendRow(item);
  }
  update();
}

void CheckComboBox::setItemChecked(int index, bool checked) {
  if (QStandardItem* item = m_model->item(index)) {
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

bool CheckComboBox::isItemChecked(int index) const {
  const QStandardItem* item = m_model->item(index);
  return item != nullptr && item->checkState() == Qt::Checked;
}

QString CheckComboBox::checkedText() const {
  QStringList checked;
  for (int i = 0; i < m_model->rowCount(); ++i) {
    if (isItemChecked(i)) {
      checked.push_back(m_model->item(i)->text());
    }
  }
  return checked.join(QChar(','));
}

void CheckComboBox::showPopup() {
  // Forgets an earlier press, so that the release of the click that opens the list has nothing to
  // match.
  m_pressed = QPersistentModelIndex();
  QComboBox::showPopup();
}

void CheckComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style draws the option's text, so the joined texts have to replace the current item's text
  // here.
  option.currentText = checkedText();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool CheckComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view()->viewport()) {
    return QComboBox::eventFilter(watched, event);
  }
  // The pointer is used only in the mouse cases below; for other event types the cast has no
  // meaning.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      m_pressed = view()->indexAt(mouse->position().toPoint());
      break;
    case QEvent::MouseButtonRelease: {
      const QModelIndex released = view()->indexAt(mouse->position().toPoint());
      const bool sameItem = m_pressed.isValid() && released == m_pressed;
      m_pressed = QPersistentModelIndex();
      if (QStandardItem* item = sameItem ? m_model->itemFromIndex(released) : nullptr) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      }
      // Consuming the release keeps it from QComboBox, which would take it as a choice and close
      // the list.
      return true;  // keep the list open
    }
    default:
      break;
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace velmora
