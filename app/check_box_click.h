// A check box the program sets behaves as if the user had clicked it: when
// its state changes, its clicked signal fires, so the handler behind the box
// runs exactly as for the user's click (a box set to the state it already
// has runs nothing, as a click cannot leave it unchanged either).
#pragma once

#include <QAbstractButton>

namespace velmora {

inline void setCheckedAsClicked(QAbstractButton* box, bool checked) {
  if (box->isChecked() == checked) {
    return;
  }
  box->setChecked(checked);
  emit box->clicked(checked);
}

}  // namespace velmora
