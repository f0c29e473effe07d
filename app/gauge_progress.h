// The engine's progress shown on a page's gauge: the range, the step values
// and texts, "Analyzing file ..." as each file starts, and the window's yield.
#pragma once

#include "gauge.h"
#include "velmora/progress.h"

namespace velmora {

class GaugeProgress : public Progress {
 public:
  // gauge may be null: then only the yield runs. leastMaximum keeps the
  // gauge's maximum from falling below it (1: an empty file never turns the
  // gauge into a busy indicator).
  GaugeProgress(Gauge* gauge, YieldFn yield, int leastMaximum = 0);

  void yield() override;
  bool yields() const override { return static_cast<bool>(m_yield); }
  bool followsLines() const override { return m_gauge != nullptr; }
  void range(int maximum) override;
  void step(int value, std::string_view text) override;
  void fileStarted(int fileNo, int fileCount) override;

 private:
  Gauge* m_gauge;
  YieldFn m_yield;
  int m_leastMaximum;
};

}  // namespace velmora
