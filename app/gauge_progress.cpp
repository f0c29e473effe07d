/*
 * Thins out an engine run's steps before they reach a progress bar. step() stores the value, and
 * showPendingStep() passes it on at once for a new text, otherwise once 15 ms have gone by since
 * the last one shown. yield() and the destructor deliver what is still waiting, so the gauge must
 * outlive this object.
 */
#include "gauge_progress.h"

#include <algorithm>
#include <utility>

#include "qt_text.h"
#include "velmora/commands/search_run.h"

namespace velmora {

namespace {
// Below the window's yield interval, so the gauge moves at every repaint.
constexpr qint64 kStepIntervalMs = 15;
}  // namespace

GaugeProgress::GaugeProgress(Gauge* gauge, YieldFn yield, int leastMaximum)
    : m_gauge(gauge), m_yield(std::move(yield)), m_leastMaximum(leastMaximum) {
  m_sinceShown.start();
}

GaugeProgress::~GaugeProgress() {
  // step() sets m_pending only after its null check, so a pending step implies a gauge.
  if (m_pending) {
    showPendingStep();
  }
}

void GaugeProgress::yield() {
  if (m_pending && m_sinceShown.elapsed() >= kStepIntervalMs) {
    showPendingStep();
  }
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
  if (m_gauge == nullptr) {
    return;
  }
  m_pendingValue = value;
  m_pending = true;
  if (text != m_shownText) {
    m_shownText.assign(text);
    m_gauge->setProgressText(fromBytes(text));
    showPendingStep();
  } else if (m_sinceShown.elapsed() >= kStepIntervalMs) {
    showPendingStep();
  }
}

void GaugeProgress::showPendingStep() {
  m_gauge->setValue(m_pendingValue);
  m_pending = false;
  m_sinceShown.restart();
}

void GaugeProgress::fileStarted(int fileNo, int fileCount) {
  if (m_gauge != nullptr) {
    // Remembered so that a following step with this same text counts as unchanged and is held
    // back.
    m_shownText = analyzingFileText(fileNo, fileCount);
    m_gauge->setProgressText(fromBytes(m_shownText));
  }
}

}  // namespace velmora
