// How the window stays sound while a command runs on its own thread.
//
// Every command runs on the window's thread, and the engine's long loops
// call the window's yield, which runs the event loop: any slot (a click, a
// key, a timer, a signal from another page) may run in the middle of an
// engine call. Four habits keep that safe; every page keeps all four.
//
// 1. Disable before the first yield. A command first disables every
//    control that could start another command on the state it uses (the
//    whole window for Count, Colligate, the frequency lists and the detail
//    highlights; for a query, the page's own panels and the Settings page,
//    while the main window disables the Count and Colligate pages, which
//    share the search engine; for the Query pane's highlight, the page's
//    panels). It enables them again in a clean-up (Finally) that runs
//    however the command ends.
// 2. Check the running flag at every way in. Some ways in pass by disabled
//    controls: Enter in a box, a double click, a signal from another page,
//    a direct call. A handler that starts a command returns while the
//    flag is set and holds the flag through a CommandScope while it runs;
//    a handler that changes what a command reads returns, or defers its
//    change, while the flag is set.
// 3. What a yielding routine reads does not change under it: it works on
//    its own copy (a pane's hits, a rendering's records), or the change
//    waits until it ends (the Count page's emptied detail hits), or it
//    checks after the yield that its target is still the one it read (the
//    marks go onto a pane only if its lines are still the searched ones).
// 4. What runs during a command only reads and paints: the gauge timers
//    copy the engine's line number into a gauge or move it (two of them
//    yield once more, which habit 2 covers); none starts a command.
#pragma once

namespace velmora {

// Holds a page's running flag for one command: set when the scope opens,
// cleared when it ends, however it ends. A scope opened while the flag is
// already set holds nothing (held() is false) and leaves the flag to the
// command that set it.
class CommandScope {
 public:
  explicit CommandScope(bool& running) : m_running(running), m_held(!running) { m_running = true; }
  ~CommandScope() {
    if (m_held) {
      m_running = false;
    }
  }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

  bool held() const { return m_held; }

 private:
  bool& m_running;
  const bool m_held;
};

}  // namespace velmora
