// The hide time-out of every hint the window shows: 5 seconds for a hint
// that holds "@" or "Cluster" (tag hints), 0.8 seconds for every other.
#pragma once

#include <QObject>

namespace velmora {

// Installs an application-wide filter, owned by owner, that gives each hint
// its time-out just before it is shown. The result panes pass the time-out
// of their tag hints themselves.
void installHintTimeouts(QObject* owner);

}  // namespace velmora
