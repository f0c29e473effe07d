// What each control does, in the plain words a screen reader reads aloud as
// its accessible description, looked up by the control's object name.
#pragma once

#include <QString>
#include <string_view>

namespace velmora {

// "" for a name without a description.
QString controlDescription(std::string_view objectName);

}  // namespace velmora
