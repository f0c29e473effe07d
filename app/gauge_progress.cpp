/*
 * Passes the engine's progress calls on to a gauge and a yield function, either of which may be
 * missing. Texts are decoded from bytes on the way.
 */
#include "gauge_progress.h"

#include <algorithm>
#include <utility>

#include "qt_text.h"
#include "velmora/commands/search_run.h"

namespace velmora {

GaugeProgress::GaugeProgress(Gauge* gauge, YieldFn yield, int leastMaximum)
    : m_gauge(gauge), m_yield(std::move(yield)), m_leastMaximum(leastMaximum) {}

void GaugeProgress::yield() {
  // Calling an empty std::function would throw, so a missing yield is skipped.
  if (m_yield) {
    m_yield();
  }
}

void GaugeProgress::range(int maximum) {
  if (m_gauge != nullptr) {
    m_gauge->setMinimum(0);
    m_gauge->setMaximum(std::max(maximum, m_leastMaximum));
  }
}

void GaugeProgress::step(int value, std::string_view text) {
  if (m_gauge != nullptr) {
    // QProgressBar ignores values outside its range, so range() has to come before the steps.
    m_gauge->setValue(value);
    m_gauge->setProgressText(fromBytes(text));
  }
}

void GaugeProgress::fileStarted(int fileNo, int fileCount) {
  if (m_gauge != nullptr) {
    m_gauge->setProgressText(fromBytes(analyzingFileText(fileNo, fileCount)));
  }
}

}  // namespace velmora
