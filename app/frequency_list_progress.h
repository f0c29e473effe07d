// The frequency-list run shown in the window: the gauge's range, steps and
// texts and the window's yield through a GaugeProgress, the file being read
// selected in the corpus list, and the activity timer started and stopped
// while a list is counted and written.
#pragma once

#include <functional>

#include "gauge_progress.h"
#include "velmora/commands/freq_list.h"

namespace velmora {

class FrequencyListProgress : public ListProgress {
 public:
  // selectFile gets the 0-based row of the corpus list; activity gets true
  // when the timer is to run and false when it is to stop. Either may be empty.
  FrequencyListProgress(Gauge* gauge, YieldFn yield, std::function<void(int)> selectFile,
                        std::function<void(bool)> activity);

  void yield() override { m_gauge.yield(); }
  bool yields() const override { return m_gauge.yields(); }
  // The gauge is not stepped line by line: the engine then reads the files
  // and counts the lists on its workers, beside the window's yield, as fast
  // as the command line does. A range and a step still come per file and list.
  bool followsLines() const override { return false; }
  void range(int maximum) override { m_gauge.range(maximum); }
  void step(int value, std::string_view text) override { m_gauge.step(value, text); }

  void fileSelected(int row) override;
  void activity(bool running) override;

 private:
  GaugeProgress m_gauge;
  std::function<void(int)> m_selectFile;
  std::function<void(bool)> m_activity;
};

}  // namespace velmora
