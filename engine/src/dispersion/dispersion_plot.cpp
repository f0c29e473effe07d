/*
 * Lays out a dispersion plot as a scene of texts, rectangles and lines in pixel coordinates,
 * writes such a scene as SVG, and finds the hit nearest to a point in it. The layout runs down the
 * page with one y that each block moves on, so the blocks must keep their order. Every bar drawn
 * also leaves a row that holds its place and the index of its file. The lookup reads those rows
 * and indexes the file list with them, so it needs the same list, in the same order, that the
 * scene was built from.
 */
#include "velmora/dispersion_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "velmora/code_page.h"

namespace velmora {
namespace {

constexpr double kMargin = 16;
constexpr double kRowHeight = 20;
constexpr double kBarHeight = 12;
constexpr double kTextSize = 12;
constexpr double kCharWidth = 6.8;  // the mean advance of a 12-pixel sans face, a little over
// Width of the token and per-million columns; the hits column takes three quarters of it, 63.
constexpr double kNumberColumn = 84;
// The bars keep this width even when long file names use up the requested width; the scene then
// grows beyond style.width.
constexpr double kMinBarWidth = 120;

constexpr PlotColor kInk{0x20, 0x20, 0x20};
constexpr PlotColor kMuted{0x60, 0x60, 0x60};
constexpr PlotColor kBarFill{0xf1, 0xf1, 0xf1};
constexpr PlotColor kBarEdge{0x9a, 0x9a, 0x9a};
constexpr PlotColor kTick{0x10, 0x2a, 0x6b};
constexpr PlotColor kRule{0xc8, 0xc8, 0xc8};

// Puts a comma before each digit that has a multiple of three digits from itself to the end. For
// 1234567 that holds at k = 1 (6 left) and k = 4 (3 left), giving 1,234,567. The test k > 0 keeps
// 123 from starting with a comma.
std::string thousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) {
      out += ',';
    }
    out += digits[k];
  }
  return out;
}

// A text of the active code page as the scene's UTF-8 (a byte that forms no
// character becomes U+FFFD, so the SVG stays well-formed).
std::string sceneText(std::string_view text) {
  return fromUtf16(CodePage::Utf8, toUtf16(activeCodePage(), text));
}

// An estimate from the display width, since no font is measured here. It takes text still in the
// active code page, so it must be given the raw name and not the result of sceneText.
double textWidth(const std::string& text) {
  return displayWidth(activeCodePage(), text) * kCharWidth;
}

}  // namespace

PlotScene buildDispersionPlot(const std::vector<FileDispersion>& files,
                              const DispersionMeasures& measures, const PlotStyle& style) {
  PlotScene scene;
  // Starting from the heading's own width keeps room for it when the list is empty or the names
  // are short. The loop also measures files that are later skipped for having no hits, so the
  // column is as wide with showEmptyFiles as without.
  double nameWidth = textWidth("File");
  for (const FileDispersion& file : files) {
    nameWidth = std::max(nameWidth, textWidth(file.name));
  }
  const double nameX = kMargin;
  // The names ending in Right are right edges, where right-aligned figures end. With nameWidth 100
  // they are 212, 275 and 359, the bars start at 377, and the scene is at least 377 + 120 + 16 =
  // 513 wide.
  const double tokensRight = nameX + nameWidth + 12 + kNumberColumn;
  const double hitsRight = tokensRight + kNumberColumn * 0.75;
  const double perMillionRight = hitsRight + kNumberColumn;
  const double barX = perMillionRight + 18;
  scene.width = std::max(style.width, barX + kMinBarWidth + kMargin);
  // Rounded down to whole pixels so that the bar divides into columns exactly one pixel wide:
  // 406.8 left over gives a bar of 406.
  const double barWidth = std::floor(scene.width - kMargin - barX);

  double y = kMargin;
  if (!style.title.empty()) {
    // For texts y is the baseline, so it moves down by about a text height before the text is
    // placed, and by the gap after it.
    y += 16;
    scene.texts.push_back({.x = nameX,
                           .y = y,
                           .text = sceneText(style.title),
                           .size = 15,
                           .bold = true,
                           .color = kInk});
    y += 8;
  }
  y += 16;
  scene.texts.push_back(
      {.x = nameX,
       .y = y,
       .text = thousands(measures.hits) + " hits in " + thousands(measures.tokens) + " tokens (" +
               formatFigure(measures.perMillion, 2) + " per million)   range " +
               std::to_string(measures.filesWithHits) + "/" + std::to_string(measures.files) +
               " files   Juilland's D " + formatFigure(measures.juillandD, 4) + " (k = " +
               std::to_string(measures.juillandParts) + ")   Gries' DP " +
               formatFigure(measures.griesDP, 4) + "   DPnorm " +
               formatFigure(measures.griesDPnorm, 4),
       .size = kTextSize,
       .color = kInk});
  y += 26;
  // Reads y by reference, so all five headings must be added before y moves on, or they would not
  // share a baseline.
  const auto header = [&](double x, const char* text, PlotAlign align) {
    scene.texts.push_back({.x = x,
                           .y = y,
                           .text = text,
                           .align = align,
                           .size = kTextSize,
                           .bold = true,
                           .color = kMuted});
  };
  header(nameX, "File", PlotAlign::kLeft);
  header(tokensRight, "Tokens", PlotAlign::kRight);
  header(hitsRight, "Hits", PlotAlign::kRight);
  header(perMillionRight, "Per million", PlotAlign::kRight);
  header(barX, "Position of each hit in the file", PlotAlign::kLeft);
  // From here y is the top edge of the next row and no longer a baseline.
  y += 6;
  scene.lines.push_back(
      {.x1 = nameX, .y1 = y, .x2 = scene.width - kMargin, .y2 = y, .color = kRule});
  y += 4;

  // The lower bound of 1 keeps columns - 1 below from wrapping round to a huge value.
  const auto columns = static_cast<std::size_t>(std::max(1.0, barWidth));
  // Kept outside the loop so that its memory is reused; assign clears it for each file.
  std::vector<bool> marked;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const FileDispersion& file = files[f];
    // A skipped file takes no space and leaves no row, so row numbers and file indexes can differ.
    // That is why each row stores f.
    if (!style.showEmptyFiles && file.hits() == 0) {
      continue;
    }
    // Within a row of 20 the baseline lies 14 down, while the bar of 12 is centred from 4 to 16.
    const double baseline = y + kRowHeight - 6;
    scene.texts.push_back({.x = nameX,
                           .y = baseline,
                           .text = sceneText(file.name),
                           .size = kTextSize,
                           .color = kInk});
    scene.texts.push_back({.x = tokensRight,
                           .y = baseline,
                           .text = thousands(file.tokens),
                           .align = PlotAlign::kRight,
                           .size = kTextSize,
                           .color = kInk});
    scene.texts.push_back({.x = hitsRight,
                           .y = baseline,
                           .text = thousands(file.hits()),
                           .align = PlotAlign::kRight,
                           .size = kTextSize,
                           .color = kInk});
    scene.texts.push_back({.x = perMillionRight,
                           .y = baseline,
                           .text = formatFigure(file.perMillion(), 2),
                           .align = PlotAlign::kRight,
                           .size = kTextSize,
                           .color = kInk});
    const double barY = y + (kRowHeight - kBarHeight) / 2;
    scene.rects.push_back({.x = barX,
                           .y = barY,
                           .width = barWidth,
                           .height = kBarHeight,
                           .fill = kBarFill,
                           .stroke = kBarEdge});
    scene.rows.push_back(
        {.file = f, .x = barX, .y = barY, .width = barWidth, .height = kBarHeight});
    // One tick per pixel column that holds a hit, however many it holds.
    marked.assign(columns, false);
    for (std::size_t k = 0; k < file.hits(); ++k) {
      // Scales the relative position to a column: with 400 columns, 0.5 gives column 200. A
      // position of 1.0 would give 400, one past the end, and is held at 399.
      const auto column = std::min(
          columns - 1, static_cast<std::size_t>(file.position(k) * static_cast<double>(columns)));
      marked[column] = true;
    }
    for (std::size_t c = 0; c < columns; ++c) {
      if (marked[c]) {
        // The middle of the pixel column, so that a stroke one pixel wide fills that column and
        // does not straddle two.
        const double x = barX + static_cast<double>(c) + 0.5;
        // The tick stops one pixel short of the bar at top and bottom, which leaves the bar's edge
        // visible.
        scene.lines.push_back({.x1 = x,
                               .y1 = barY + 1,
                               .x2 = x,
                               .y2 = barY + kBarHeight - 1,
                               .color = kTick,
                               .tick = true});
      }
    }
    y += kRowHeight;
  }

  // The axis of the relative positions under the bars.
  y += 4;
  scene.lines.push_back({.x1 = barX, .y1 = y, .x2 = barX + barWidth, .y2 = y, .color = kBarEdge});
  for (int quarter = 0; quarter <= 4; ++quarter) {
    // Quarters of the bar's width: a bar of 400 has its marks at 0, 100, 200, 300 and 400 from
    // barX, labelled 0% to 100%.
    const double x = barX + barWidth * quarter / 4.0;
    scene.lines.push_back({.x1 = x, .y1 = y, .x2 = x, .y2 = y + 4, .color = kBarEdge});
    scene.texts.push_back({.x = x,
                           .y = y + 17,
                           .text = std::to_string(quarter * 25) + "%",
                           .align = PlotAlign::kCenter,
                           .size = 11,
                           .color = kMuted});
  }
  // The baseline of the percent labels plus the margin, so this must come after the last block has
  // moved y.
  scene.height = y + 17 + kMargin;
  return scene;
}

namespace {

std::string number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  std::string out(text, end.ptr);
  if (out.size() > 2 && out.ends_with(".0")) {
    out.resize(out.size() - 2);
  }
  return out;
}

// Two hex digits per channel, high half first: 0x9a gives 9 and then a. Small values keep their
// leading zero, which the six-digit form needs.
std::string color(const PlotColor& c) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "#";
  for (const std::uint8_t part : {c.r, c.g, c.b}) {
    out += kHex[part >> 4];
    out += kHex[part & 15];
  }
  return out;
}

// Makes text fit for element content and for attributes in double quotes. It goes byte by byte and
// leaves UTF-8 sequences whole: the cast to unsigned char matters there, because where char is
// signed their bytes are negative and would pass the test for control bytes. A line break becomes
// a question mark, while a tab stays.
std::string escapedXml(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control bytes are not allowed in XML 1.0 text.
        out += static_cast<unsigned char>(c) < 32 && c != '\t' ? '?' : c;
    }
  }
  return out;
}

void writeLine(std::string& out, const PlotLine& line) {
  out += "<line x1=\"" + number(line.x1) + "\" y1=\"" + number(line.y1) + "\" x2=\"" +
         number(line.x2) + "\" y2=\"" + number(line.y2) + "\" stroke=\"" + color(line.color) +
         "\" stroke-width=\"" + number(line.width) + "\"/>\n";
}

}  // namespace

// SVG paints in document order, so the order here decides what covers what: white ground, bars,
// rules, ticks, then texts on top. Writing the lines before the rectangles would hide the ticks
// under the bar fills.
std::string dispersionSvg(const PlotScene& scene, const std::string& fontFamily) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         number(scene.width) + "\" height=\"" + number(scene.height) + "\" viewBox=\"0 0 " +
         number(scene.width) + " " + number(scene.height) + "\">\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + number(scene.width) + "\" height=\"" +
         number(scene.height) + "\" fill=\"#ffffff\"/>\n";
  for (const PlotRect& rect : scene.rects) {
    out += "<rect x=\"" + number(rect.x) + "\" y=\"" + number(rect.y) + "\" width=\"" +
           number(rect.width) + "\" height=\"" + number(rect.height) + "\" fill=\"" +
           (rect.fill ? color(*rect.fill) : "none") + "\" stroke=\"" +
           (rect.stroke ? color(*rect.stroke) : "none") + "\"/>\n";
  }
  out += "<g class=\"rules\">\n";
  for (const PlotLine& line : scene.lines) {
    if (!line.tick) {
      writeLine(out, line);
    }
  }
  out += "</g>\n<g class=\"ticks\">\n";
  // A second pass over the same lines, so that the ticks form a group of their own although the
  // scene holds them mixed with the rules.
  for (const PlotLine& line : scene.lines) {
    if (line.tick) {
      writeLine(out, line);
    }
  }
  out += "</g>\n<g font-family=\"" + escapedXml(fontFamily) + ", Arial, sans-serif\">\n";
  for (const PlotText& text : scene.texts) {
    // The anchor tells which point of the text lies at x, so a right-aligned figure ends at its
    // column's right edge whatever its real width.
    const char* anchor = text.align == PlotAlign::kLeft     ? "start"
                         : text.align == PlotAlign::kCenter ? "middle"
                                                            : "end";
    out += "<text x=\"" + number(text.x) + "\" y=\"" + number(text.y) + "\" font-size=\"" +
           number(text.size) + "\" text-anchor=\"" + anchor + "\" fill=\"" + color(text.color) +
           "\"" + (text.bold ? " font-weight=\"bold\"" : "") + ">" + escapedXml(text.text) +
           "</text>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

// Takes a point in scene coordinates and returns the number of the hit counted from the file's
// firstHit, or nothing when the point is off the rows, the file has no hits, or the nearest tick
// is too far away.
std::optional<std::size_t> hitAt(const PlotScene& scene, const std::vector<FileDispersion>& files,
                                 double x, double y, double tolerance) {
  for (const PlotRow& row : scene.rows) {
    // The two pixels of slack make a band of 16 around a bar of 12. Rows are 20 apart, so the
    // bands never overlap and at most one row matches. The width test guards the division below.
    if (y < row.y - 2 || y > row.y + row.height + 2 || row.width <= 0) {
      continue;
    }
    const FileDispersion& file = files[row.file];
    if (file.hits() == 0) {
      return std::nullopt;
    }
    // Offsets grow with the hits, so the nearest is beside the first one at
    // or past x.
    const double wanted = (x - row.x) / row.width * static_cast<double>(file.tokens);
    const auto at = std::lower_bound(
        file.offsets.begin(), file.offsets.end(), wanted,
        [](std::uint64_t offset, double value) { return static_cast<double>(offset) < value; });
    std::size_t best = static_cast<std::size_t>(at - file.offsets.begin());
    // With offsets 100, 240 and 300 and 250 wanted, best starts at 300, but 240 is nearer (10
    // against 50), so it steps back. The first test must come first: past the last hit there is no
    // offsets[best] to read. On a tie the later hit stays.
    if (best == file.hits() || (best > 0 && wanted - static_cast<double>(file.offsets[best - 1]) <
                                                static_cast<double>(file.offsets[best]) - wanted)) {
      --best;
    }
    // The distance is judged in pixels, so the tolerance means the same for short and long files.
    // The tick is drawn in the middle of its column, up to half a pixel from this exact place,
    // which the extra 1 covers.
    const double tickX = row.x + file.position(best) * row.width;
    if (std::abs(tickX - x) > tolerance + 1) {
      return std::nullopt;
    }
    return file.firstHit + best;
  }
  return std::nullopt;
}

}  // namespace velmora
