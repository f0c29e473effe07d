#include "frequency_list_progress.h"

#include <utility>

namespace velmora {

FrequencyListProgress::FrequencyListProgress(Gauge* gauge, YieldFn yield,
                                             std::function<void(int)> selectFile,
                                             std::function<void(bool)> activity)
    // An empty file keeps the gauge's maximum at 1, never a busy indicator.
    : m_gauge(gauge, std::move(yield), 1),
      m_selectFile(std::move(selectFile)),
      m_activity(std::move(activity)) {}

void FrequencyListProgress::fileSelected(int row) {
  if (m_selectFile) {
    m_selectFile(row);
  }
}

void FrequencyListProgress::activity(bool running) {
  if (m_activity) {
    m_activity(running);
  }
}

}  // namespace velmora
