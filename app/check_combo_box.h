// A drop-down list of check boxes; its text is the checked items joined by
// "," (for example "1,3"), and the list stays open while items are checked.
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

 signals:
  void checkedChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStandardItemModel* m_model;
};

}  // namespace velmora
