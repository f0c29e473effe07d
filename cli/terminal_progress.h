// The command line's progress: the gauge texts on standard error, one line
// rewritten in place, when standard error is a terminal; nothing otherwise.
#pragma once

#include <string>
#include <string_view>

#include "velmora/commands/freq_list.h"

namespace velmora::cli {

class TerminalProgress : public ListProgress {
 public:
  TerminalProgress();
  ~TerminalProgress() override { finish(); }

  // Ends the status line, so that a message or output that follows starts a
  // line of its own.
  void finish();

  // "Analyzing file 2...   5 file(s) in queue...  "
  void fileStarted(int fileNo, int fileCount) override;
  // A step whose text differs from the last one shown.
  void step(int value, std::string_view text) override;

 private:
  void show(std::string_view text);

  bool m_terminal = false;
  bool m_shown = false;  // the line holds a text that no line feed has ended yet
  std::string m_last;
};

}  // namespace velmora::cli
