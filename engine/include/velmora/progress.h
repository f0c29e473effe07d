// How a long engine run tells its caller how far it is: one interface for
// every command, so that a window drives its gauge and a terminal its status
// line through the same four calls. The engine knows nothing else of its
// caller.
#pragma once

#include <functional>
#include <string_view>

namespace velmora {

// Called in long loops so that a window can repaint.
using YieldFn = std::function<void()>;

// Every call has an empty default, so an implementation takes only what it
// shows. The engine calls them from the thread that started the run.
class Progress {
 public:
  virtual ~Progress() = default;

  // Once per unit of work (a line searched, a hit, a record): a window
  // repaints here.
  virtual void yield() {}
  // The gauge runs from 0 to maximum from now on.
  virtual void range(int maximum) { static_cast<void>(maximum); }
  // The gauge stands at value with text as its progress text (empty: none).
  virtual void step(int value, std::string_view text) {
    static_cast<void>(value);
    static_cast<void>(text);
  }
  // Work on file fileNo of fileCount (1-based) starts.
  virtual void fileStarted(int fileNo, int fileCount) {
    static_cast<void>(fileNo);
    static_cast<void>(fileCount);
  }

  // True when yield() does something. A progress that does not yield lets
  // the run skip the calls, and the long sorts run in place rather than
  // beside a yielding caller.
  virtual bool yields() const { return false; }
  // True when the progress shows the step of every line (a gauge). False
  // lets a run leave the per-line steps out and work on several files side
  // by side; the steps that start a file or a list still come.
  virtual bool followsLines() const { return false; }

  // yield() as a callback for the inner loops that take one; empty when the
  // progress does not yield. It refers to this object: it must not outlive it.
  YieldFn yieldFn() {
    if (!yields()) {
      return {};
    }
    return [this] { yield(); };
  }
};

// A progress that reports nothing: the default of every run.
inline Progress& noProgress() {
  static Progress none;
  return none;
}

}  // namespace velmora
