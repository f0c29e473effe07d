// The yield that the engine's long loops call: it lets the window repaint
// and its timers fire, but runs the event loop at most every ~25 ms so that
// a yield per hit costs next to nothing.
#pragma once

#include "velmora/progress.h"

namespace velmora {

YieldFn makeEventLoopYield();

// Runs the event loop once now, whatever the time since the last yield.
void yieldToEventLoop();

}  // namespace velmora
