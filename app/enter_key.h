// Enter in an editable box. The line edit of an editable combo box passes an
// Enter it does not take on to the box, which gives it back to the line edit,
// so its returnPressed fires twice per key: this filter takes the key itself.
#pragma once

#include <QComboBox>
#include <functional>

namespace velmora {

// Runs handler once for each Enter or Return pressed in box's edit line; the
// key goes no further.
void onEnterKey(QComboBox* box, std::function<void()> handler);

}  // namespace velmora
