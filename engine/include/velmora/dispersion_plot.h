// The dispersion plot as data: one row per file (name, tokens, hits, per
// million, and a bar with a tick at each hit's relative position), the whole
// result's figures above. The window paints the scene and the SVG writer
// writes it, so the screen, the PNG and the SVG are one drawing. Ticks are
// binned per pixel column of a bar: millions of hits draw as at most one line
// per column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/dispersion.h"

namespace velmora {

struct PlotColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

struct PlotRect {
  double x = 0, y = 0, width = 0, height = 0;
  std::optional<PlotColor> fill;    // none: not filled
  std::optional<PlotColor> stroke;  // none: no outline
};

struct PlotLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  PlotColor color;
  double width = 1;
  bool tick = false;  // a hit tick (the SVG groups them)
};

enum class PlotAlign { kLeft, kCenter, kRight };

// A text whose baseline starts (kLeft), centres (kCenter) or ends (kRight)
// at x; the text is UTF-8.
struct PlotText {
  double x = 0, y = 0;
  std::string text;
  PlotAlign align = PlotAlign::kLeft;
  double size = 12;  // pixels
  bool bold = false;
  PlotColor color;
};

// Where a file's bar stands, for finding the hit under a click.
struct PlotRow {
  std::size_t file = 0;  // index into the files the scene was built from
  double x = 0, y = 0, width = 0, height = 0;
};

struct PlotScene {
  double width = 0;
  double height = 0;
  std::vector<PlotRect> rects;  // painted first
  std::vector<PlotLine> lines;  // then these
  std::vector<PlotText> texts;  // then these
  std::vector<PlotRow> rows;
};

struct PlotStyle {
  double width = 960;                          // Default: 960 pixels
  bool showEmptyFiles = true;                  // Default: on; off leaves files without hits out
  std::string title;                           // Default: none; the query, shown first
  std::string fontFamily = "Liberation Sans";  // Default: the metric-compatible Arial
};

// The scene of files and their measures; names and title are taken from the
// active code page into the scene's UTF-8. Text widths are estimated from
// the display width of the names, so the layout needs no font metrics.
PlotScene buildDispersionPlot(const std::vector<FileDispersion>& files,
                              const DispersionMeasures& measures, const PlotStyle& style);

// The scene as a standalone SVG document (UTF-8); the ticks are the lines
// of the group with class "ticks".
std::string dispersionSvg(const PlotScene& scene, const std::string& fontFamily);

// The run-wide index of the hit nearest to (x, y) on a bar, when one lies
// within tolerance pixels along it.
std::optional<std::size_t> hitAt(const PlotScene& scene, const std::vector<FileDispersion>& files,
                                 double x, double y, double tolerance = 3);

}  // namespace velmora
