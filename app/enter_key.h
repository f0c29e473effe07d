// Enter in an editable box. Typed keys reach an editable combo box itself (it
// has the focus and hands them to its line edit by a direct call, which no
// event filter of the line edit sees), and a key sent to the line edit that
// it does not take goes on to the box, which gives it back, so returnPressed
// fires twice per key: a filter on both takes the key itself, once.
#pragma once

#include <QComboBox>
#include <functional>

namespace velmora {

// Runs handler once for each Enter or Return pressed in the box or its edit
// line; the key goes no further.
void onEnterKey(QComboBox* box, std::function<void()> handler);

}  // namespace velmora
