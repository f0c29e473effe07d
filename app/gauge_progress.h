// The engine's progress shown on a page's gauge: the range, the step values
// and texts, "Analyzing file ..." as each file starts, and the window's yield.
#pragma once

#include <QElapsedTimer>
#include <string>

#include "gauge.h"
#include "velmora/progress.h"

namespace velmora {

class GaugeProgress : public Progress {
 public:
  // gauge may be null: then only the yield runs. leastMaximum keeps the
  // gauge's maximum from falling below it (1: an empty file never turns the
  // gauge into a busy indicator).
  GaugeProgress(Gauge* gauge, YieldFn yield, int leastMaximum = 0);
  // The last step reaches the gauge, whenever it came.
  ~GaugeProgress() override;
  GaugeProgress(const GaugeProgress&) = delete;
  GaugeProgress& operator=(const GaugeProgress&) = delete;

  void yield() override;
  bool yields() const override { return static_cast<bool>(m_yield); }
  bool followsLines() const override { return m_gauge != nullptr; }
  void range(int maximum) override;
  void step(int value, std::string_view text) override;
  void fileStarted(int fileNo, int fileCount) override;

 private:
  // Puts the last step into the gauge. A progress bar repaints itself at
  // once whenever its percentage moves, so a step per line would paint the
  // window thousands of times a second: a step of the same text reaches the
  // gauge at most every few milliseconds, or at the next yield.
  void showPendingStep();

  Gauge* m_gauge;
  YieldFn m_yield;
  int m_leastMaximum;
  QElapsedTimer m_sinceShown;
  std::string m_shownText;
  int m_pendingValue = 0;
  bool m_pending = false;
};

}  // namespace velmora
