// The window's one report of an engine error: a message box with the
// error's own text, which names the file where one is concerned.
#pragma once

#include <QString>

#include "shared_state.h"
#include "velmora/status.h"

namespace velmora {

// The error's text for the window: a file error names a path, which is bytes
// in the locale's encoding; other messages are text in the active code page.
QString errorText(const Status& status);

// Shows the error in the window's error box; an ok status shows nothing.
void reportError(WindowContext& context, const Status& status);

}  // namespace velmora
