// The window's threads beside the engine's workers. A run keeps every core
// busy and its workers map and free memory all the while; the window's
// thread must still paint within a few milliseconds.
#pragma once

namespace velmora {

// Call once, before the first run: the engine's workers then run below the
// window's priority, and the painting helpers' threads are all made now
// and kept. Made in the middle of a run, each of them would wait for the
// process's memory lock behind the workers, and the window with it.
void prepareThreadsForEngineRuns();

}  // namespace velmora
