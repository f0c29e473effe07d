/*
 * Makes fixed combo boxes with their names and items set, and carries a box's accessible texts
 * over to its line edit.
 */
#include "widget_names.h"

#include <QLineEdit>

namespace velmora {

QStringList modeItems() {
  return {"POS", "WORD", "BOTH"};
}

QStringList sortItems() {
  return {"FILE", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"};
}

QComboBox* fixedList(QWidget* parent, const char* name, const QString& accessibleName,
                     const QStringList& items, const QString& current) {
  auto* box = named(new QComboBox(parent), name, accessibleName);
  box->addItems(items);
  // Comes after addItems(), as the text is looked up among the items; an unknown text leaves the
  // first item current.
  selectText(box, current);
  return box;
}

void nameEditOf(QComboBox* box) {
  // A box that is not editable has no line edit. One made editable after named() needs this call
  // again.
  if (QLineEdit* edit = box->lineEdit()) {
    edit->setAccessibleName(box->accessibleName());
    edit->setAccessibleDescription(box->accessibleDescription());
  }
}

void selectText(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  if (index >= 0) {
    box->setCurrentIndex(index);
  }
}

}  // namespace velmora
