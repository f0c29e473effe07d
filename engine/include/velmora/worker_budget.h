// How many threads the engine's steps may use, for a front end to set (a
// thread-count option) and for the engine's parallel steps to read.
#pragma once

namespace velmora {

// The workers the machine is given: the last setWorkerBudget, else
// VELMORA_THREADS when it is a decimal number from 1 (clamped to the most
// any step uses, 64), else the cores the process may run on (its CPU
// affinity). The variable is read once per process; any other value set is
// named in one warning on standard error.
unsigned workerBudget();

// Sets the budget for the rest of the process, clamped to 1 to 64 (0: back
// to the default); call it before any work starts.
void setWorkerBudget(unsigned workers);

// With background workers on, every thread the engine starts runs at a
// lower scheduling priority than the thread that started the engine: a
// window that paints and answers while its steps run on every core keeps
// the time it asks for, ahead of the workers. Off by default; a front end
// sets it once, before any work starts.
void setBackgroundWorkers(bool background);
bool backgroundWorkers();

}  // namespace velmora
