// The keyword plot as a scene: one row per keyword, its Log Ratio a bar
// from the zero line (green for a positive keyword, red for a negative
// one, its value written beside it), and a black line from LRC, the bound
// of Log Ratio's confidence interval nearer zero, to the bar's end, so that
// the bar's uncertain part shows. The screen, the PNG and the SVG draw it.
#pragma once

#include <string>
#include <vector>

#include "velmora/dispersion_plot.h"

namespace velmora {

struct KeywordBar {
  std::string label;  // UTF-8
  double logRatio = 0;
  double lrc = 0;
  bool positive = true;  // the table's sign: green, else red
};

inline constexpr std::size_t kKeywordPlotRows = 30;  // the keywords plotted at most

// bars in the order drawn, top to bottom; title (UTF-8) heads the plot.
PlotScene buildKeywordPlot(const std::vector<KeywordBar>& bars, const std::string& title,
                           double width);

}  // namespace velmora
