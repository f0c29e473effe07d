/*
 * Turns a hit list into a concordance view: ProjectHits fills the rows and column widths, from
 * which RenderConcordance then makes the pane text. The other functions format the hit count and
 * timings for display.
 */
#include "velmora/commands/concordance_run.h"

#include <fmt/format.h>

#include "velmora/text.h"

namespace velmora {

void renderHits(const HitList& hits, std::string_view sepClass, const ConcordanceSettings& settings,
                ConcordanceView& view, Progress& progress) {
  // Cleared before the empty check, so a run without hits shows nothing of the last one;
  // view.widths keeps its old values then.
  view.paneText.clear();
  view.rows.clear();
  if (hits.empty()) {
    return;
  }
  const DisplayModes& modes = settings.modes;
  ProjectHits(modes.left, modes.center, modes.right, hits, view.rows, view.widths, sepClass,
              progress.yieldFn());
  view.paneText = RenderConcordance(settings.sortName, view.widths, view.rows, view.layout,
                                    settings.caseSensitive, settings.render, progress);
}

std::string secondsText(long long milliseconds) {
  // Dividing as double keeps the fraction: 1500 gives "1.5".
  return fmt::format("{}", static_cast<double>(milliseconds) / 1000.0);
}

std::string queryHitLabel(std::size_t count) {
  return "    Hit(s): " + decimal(static_cast<long long>(count));
}

std::string queryStatusText(long long queryMs, long long outputMs, std::size_t count) {
  return "Query Time: " + secondsText(queryMs) + " secs.    Output Time: " + secondsText(outputMs) +
         " secs.   " + decimal(static_cast<long long>(count)) + " hit(s).";
}

}  // namespace velmora
