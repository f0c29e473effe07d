// Keys as the window system delivers a user's typing: to an open popup (a
// list of entries, a menu) when there is one, otherwise to the focused
// window, which hands them to its focus widget. A key sent to a widget
// directly would pass by an open popup, which a user's key never does.
#pragma once

#include <QString>
#include <Qt>

namespace velmora::testing {

// Each character as one key click.
void typeAsUser(const QString& text);
void pressAsUser(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace velmora::testing
