// A drop-down list of check boxes; its text is the checked items joined by
// "," (for example "1,3"), and the list stays open while items are checked.
// A click toggles an item only when pressed and released on it inside the
// open list: the click that opens the list, whose release lands on the
// item under the pointer, toggles nothing, however long it is held.
#pragma once

#include <QComboBox>
#include <QStandardItemModel>
#include <QStringList>

namespace velmora {

class CheckComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit CheckComboBox(QWidget* parent = nullptr);

  void setItems(const QStringList& items);
  void setItemChecked(int index, bool checked);
  bool isItemChecked(int index) const;
  QString checkedText() const;
  void showPopup() override;

 signals:
  void checkedChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStandardItemModel* m_model;
  QPersistentModelIndex m_pressed;  // the item a press in the open list went to
};

}  // namespace velmora
