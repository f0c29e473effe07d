// Every control carries its own name as object name, so that test drivers
// find it, and a description in plain words of what it does, which a screen
// reader reads aloud; controls without a caption of their own also get a
// human accessible name.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <type_traits>

#include "control_descriptions.h"

namespace velmora {

// An editable combo box's line edit, where the typing goes, carries the
// box's name and description too.
void nameEditOf(QComboBox* box);

template <typename W>
W* named(W* object, const char* name, const QString& accessibleName = {}) {
  object->setObjectName(QString::fromLatin1(name));
  if constexpr (std::is_base_of_v<QWidget, W>) {
    object->setAccessibleDescription(controlDescription(name));
    if (!accessibleName.isEmpty()) {
      object->setAccessibleName(accessibleName);
    }
  }
  if constexpr (std::is_base_of_v<QComboBox, W>) {
    nameEditOf(object);
  }
  return object;
}

// A label whose text changes (a folder, a count, a summary): no fixed
// accessible name, so that Qt reads its current text as its name and
// announces each change; the text is shown as plain text, never as markup
// (a summary can hold "<title_NN1").
template <typename L>
L* namedByText(L* label, const char* name) {
  named(label, name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The display modes and sort names as the selectors list them.
QStringList modeItems();  // "POS", "WORD", "BOTH"
QStringList sortItems();  // "FILE", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"

// A fixed (not editable) list with its items and the current item.
QComboBox* fixedList(QWidget* parent, const char* name, const QString& accessibleName,
                     const QStringList& items, const QString& current);

// Selects the item whose text is text; nothing changes when there is none.
void selectText(QComboBox* box, const QString& text);

}  // namespace velmora
