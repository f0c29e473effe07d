/*
 * Computes a bar plot as plain rectangles, lines and texts, without painting anything. One pass
 * over the bars finds the largest absolute value, which sets a scale shared by both sides of a
 * central zero line. A second pass places each bar's shapes on its own row. The zero line is added
 * last, after the shapes of the bars.
 */
#include "keyword_plot_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

namespace {

constexpr double kMargin = 12;
constexpr double kTitleHeight = 28;
constexpr double kRowHeight = 20;
constexpr double kBarHeight = 14;
constexpr double kLabelWidth = 180;
constexpr double kValueWidth = 60;
constexpr PlotColor kPositive{0, 120, 0};
constexpr PlotColor kNegative{190, 0, 0};
constexpr PlotColor kInk{0, 0, 0};
constexpr PlotColor kGrey{128, 128, 128};

std::string fixed2(double value) {
  // snprintf cuts at the buffer's size, so a huge value is shortened instead of running past the
  // end.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

PlotScene buildKeywordPlot(const std::vector<KeywordBar>& bars, const std::string& title,
                           double width) {
  PlotScene scene;
  // At least 480 wide (2 * 180 + 2 * 60), so that the bar area keeps a positive width.
  scene.width = std::max(width, 2 * kLabelWidth + 2 * kValueWidth);
  scene.height = kMargin + kTitleHeight + kRowHeight * static_cast<double>(bars.size()) + kMargin;
  scene.texts.push_back({.x = kMargin, .y = kMargin + 16, .text = title, .size = 14, .bold = true});

  double largest = 0;
  for (const KeywordBar& bar : bars) {
    // LRC counts too, so its mark stays inside the bar area even where it exceeds the ratio.
    largest = std::max({largest, std::abs(bar.logRatio), std::abs(bar.lrc)});
  }
  // With no bars, or only zeros, this avoids dividing by zero in scale.
  largest = largest > 0 ? largest : 1;
  // The zero line in the middle of the bar area, so that positive and
  // negative keywords share one scale.
  const double left = kMargin + kLabelWidth + kValueWidth;
  // For a width of 900, left is 252, right 828 and zero 540. With a largest value of 4 the scale
  // is 72 per unit, so a ratio of 2 ends at 684.
  const double right = scene.width - kMargin - kValueWidth;
  const double zero = (left + right) / 2;
  const double scale = (right - left) / 2 / largest;
  const double top = kMargin + kTitleHeight;

  for (std::size_t i = 0; i < bars.size(); ++i) {
    const KeywordBar& bar = bars[i];
    const double y = top + kRowHeight * static_cast<double>(i);
    const double middle = y + kRowHeight / 2;
    const double end = zero + bar.logRatio * scale;
    // The flag picks the colour, while the sign of the ratio picks the side.
    const bool positive = bar.positive;
    const bool rightOfZero = end >= zero;
    // A rectangle starts at its left edge, which for a negative ratio is end; the least width of 1
    // keeps a zero ratio visible.
    scene.rects.push_back({.x = std::min(zero, end),
                           .y = middle - kBarHeight / 2,
                           .width = std::max(std::abs(end - zero), 1.0),
                           .height = kBarHeight,
                           .fill = positive ? kPositive : kNegative});
    scene.lines.push_back({.x1 = zero + bar.lrc * scale,
                           .y1 = middle,
                           .x2 = end,
                           .y2 = middle,
                           .color = kInk,
                           .width = 2});
    scene.lines.push_back({.x1 = zero + bar.lrc * scale,
                           .y1 = middle - kBarHeight / 2,
                           .x2 = zero + bar.lrc * scale,
                           .y2 = middle + kBarHeight / 2,
                           .color = kInk,
                           .width = 2});
    // Ends 66 left of the bar area, leaving the value column free for the numbers of the longest
    // negative bars.
    scene.texts.push_back({.x = kMargin + kLabelWidth - 6,
                           .y = middle + 4,
                           .text = bar.label,
                           .align = PlotAlign::kRight});
    scene.texts.push_back({.x = rightOfZero ? end + 4 : end - 4,
                           .y = middle + 4,
                           .text = fixed2(bar.logRatio),
                           .align = rightOfZero ? PlotAlign::kLeft : PlotAlign::kRight,
                           .size = 11,
                           .color = kGrey});
  }
  scene.lines.push_back(
      {.x1 = zero, .y1 = top, .x2 = zero, .y2 = scene.height - kMargin, .color = kGrey});
  return scene;
}

}  // namespace velmora
