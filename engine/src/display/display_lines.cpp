#include "velmora/display_lines.h"

#include <algorithm>
#include <utility>

#include "display/line_renderer.h"
#include "display/ordered_document.h"
#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {

// Codes without a case, kBlack among them, come out as 0.
uint32_t documentColorRgb(uint8_t color) {
  switch (color) {
    case 1:
      return 0x0000FF;
    case 2:
      return 0xFF01BA;
    case 4:
      return 0x0080FF;
    case 5:
      return 0x8080FF;
    default:
      return 0x000000;
  }
}
namespace {

constexpr uint8_t kBlack = 3;

// Lines [0, count) of a pane written by write(index, out), given to sink
// in order as blocks of them are made (detail::writeLinesInOrder).
template <typename Write>
void writeLines(int32_t count, const YieldFn& yield, const Write& write, const PieceSink& sink) {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned number.
  detail::writeLinesInOrder(
      static_cast<std::size_t>(std::max(count, 0)), yield,
      [&](std::size_t begin, std::size_t end, std::string& out) {
        for (std::size_t i = begin; i < end; ++i) {
          write(static_cast<int32_t>(i), out);
        }
      },
      sink,
      [&](std::size_t) {
        if (yield) {
          yield();
        }
      });
}

// What a sink is given, as one text.
template <typename Produce>
std::string collected(const Produce& produce) {
  std::string out;
  produce([&out](std::string_view piece) { out += piece; });
  return out;
}

// The marks of line over its text: for each byte the layer that marks it
// last, or -1.
std::vector<int> markedBytes(const std::vector<MarkLayer>& marks, int32_t line, std::size_t size) {
  // The result stays empty when no span falls on the line, and styledPieces takes that as the sign
  // of an unmarked line. Layers are applied in order, so where two overlap the later one wins.
  std::vector<int> layerOf;
  for (std::size_t layer = 0; layer < marks.size(); ++layer) {
    const auto& spans = marks[layer].spans;
    // The binary search needs each layer's spans sorted by line.
    const auto first =
        std::lower_bound(spans.begin(), spans.end(), line,
                         [](const MarkSpan& span, int32_t value) { return span.line < value; });
    for (auto it = first; it != spans.end() && it->line == line; ++it) {
      if (layerOf.empty()) {
        layerOf.assign(size, -1);
      }
      // A span may run past the text and is cut there: start 5 and length 10 in a text of 8 bytes
      // end at 8. The sum is made in size_t, so it is not cut to a narrower type first.
      const std::size_t end = std::min<std::size_t>(size, std::size_t{it->start} + it->length);
      for (std::size_t b = it->start; b < end; ++b) {
        layerOf[b] = static_cast<int>(layer);
      }
    }
  }
  return layerOf;
}

// A line as pieces with explicit styles: every piece states its colour,
// weight and underline, so nothing of it is taken as a control word's
// delimiter.
void appendStyledLine(std::string& out, const std::string& text,
                      const std::vector<StyledPiece>& pieces, CodePage cp) {
  for (const StyledPiece& piece : pieces) {
    const bool marked = piece.layer >= 0;
    out += "\\cf";
    // The mark colours follow the fixed ones in the colour table, in layer order, so layer 0 has
    // the first index after them. This must agree with the list that writeRichText gives to the
    // header. A marked piece loses its run's colour and bold.
    out += decimal(marked ? detail::kFixedColorCount + 1 + piece.layer : piece.run->color);
    out += piece.run->bold && !marked ? "\\b" : "\\b0";
    // The space ends the control word and is swallowed by the RTF reader, so a text that itself
    // starts with a space keeps it.
    out += marked ? "\\ul " : "\\ulnone ";
    appendRtfText(out, std::string_view(text).substr(piece.start, piece.length), cp);
  }
}

}  // namespace

// Cuts each run wherever the layer changes. A run over bytes 0 to 9 with layer 0 on bytes 3 to 5
// gives three pieces: 0 to 2 unmarked, 3 to 5 in layer 0, 6 to 9 unmarked. A mark that crosses two
// runs is split at their border too, as a piece has one run. The pieces point into runs, which
// must outlive them unchanged.
std::vector<StyledPiece> styledPieces(const std::vector<LineRun>& runs,
                                      const std::vector<MarkLayer>& marks, int32_t line,
                                      std::size_t size, bool* marked) {
  const std::vector<int> layerOf = markedBytes(marks, line, size);
  if (marked != nullptr) {
    *marked = !layerOf.empty();
  }
  // An unmarked line has no per-byte table, so the empty case must be tested before indexing.
  const auto layerAt = [&](std::size_t b) { return layerOf.empty() ? -1 : layerOf[b]; };
  std::vector<StyledPiece> pieces;
  for (const LineRun& run : runs) {
    std::size_t pos = run.start;
    const std::size_t end = run.start + run.length;
    while (pos < end) {
      const int layer = layerAt(pos);
      std::size_t next = pos + 1;
      while (next < end && layerAt(next) == layer) {
        ++next;
      }
      pieces.push_back({pos, next - pos, &run, layer});
      pos = next;
    }
  }
  return pieces;
}

DisplayLines::DisplayLines(DisplayRecords records, const TColumnWidths& widths,
                           const RenderSettings& settings, bool rightFlush)
    : m_records(std::move(records)),
      m_widths(widths),
      m_settings(settings),
      m_rightFlush(rightFlush) {}

// The records stay empty, which is what makes lineCount and line use the texts. The coloured
// branch of writeRichText indexes the records, so colour is switched off here.
DisplayLines DisplayLines::fromTexts(std::vector<std::string> texts, int fontSize) {
  DisplayLines lines;
  lines.m_texts = std::move(texts);
  lines.m_settings.fontSize = fontSize;
  lines.m_settings.displayInColor = false;
  return lines;
}

// Keeps widths, settings and flush, but not the texts.
DisplayLines DisplayLines::withRecords(DisplayRecords records) const {
  return DisplayLines(std::move(records), m_widths, m_settings, m_rightFlush);
}

TLineLayout DisplayLines::lastLineLayout(const TLineLayout& fallback) const {
  if (m_records.empty()) {
    return fallback;
  }
  const int n = static_cast<int>(m_records.size());
  return detail::LineRenderer(m_widths, m_settings, m_rightFlush, n)
      .layoutOf(m_records.back(), n - 1);
}

int32_t DisplayLines::lineCount() const {
  if (!m_records.empty()) {
    return static_cast<int32_t>(m_records.size()) + 1;
  }
  return static_cast<int32_t>(m_texts.size());
}

void DisplayLines::line(int32_t index, std::string& text, std::vector<LineRun>* runs) const {
  // Cleared before the range test, so a bad index or the empty first line yields no text and no
  // runs instead of what the caller's buffers held before.
  text.clear();
  if (runs != nullptr) {
    runs->clear();
  }
  if (index < 0 || index >= lineCount()) {
    return;
  }
  if (m_records.empty()) {
    text = m_texts[static_cast<std::size_t>(index)];
    // One black run covers the whole text; an empty text gets none, as a run of no bytes would
    // yield no piece.
    if (runs != nullptr && !text.empty()) {
      runs->push_back({0, text.size(), kBlack, false});
    }
    return;
  }
  if (index == 0) {
    return;  // the empty first line
  }
  detail::LineRenderer renderer(m_widths, m_settings, m_rightFlush,
                                static_cast<int>(m_records.size()));
  renderer.shownLine(m_records[static_cast<std::size_t>(index - 1)], index - 1, text, runs);
}

std::string DisplayLines::plainText(const YieldFn& yield) const {
  return collected([&](const PieceSink& sink) { writePlainText(sink, yield); });
}

std::string DisplayLines::richText(const std::vector<MarkLayer>& marks,
                                   const YieldFn& yield) const {
  return collected([&](const PieceSink& sink) { writeRichText(sink, marks, yield); });
}

// Every line gets a line end, including the empty first one, so the output of a pane with records
// begins with a bare line end.
void DisplayLines::writePlainText(const PieceSink& sink, const YieldFn& yield) const {
  writeLines(
      lineCount(), yield,
      [this](int32_t index, std::string& out) {
        std::string text;
        line(index, text);
        out += text;
        out += detail::kCrLf;
      },
      sink);
}

void DisplayLines::writeRichText(const PieceSink& sink, const std::vector<MarkLayer>& marks,
                                 const YieldFn& yield) const {
  // The order of the layers must be kept, because appendStyledLine works out a colour index from
  // the layer number.
  std::vector<uint32_t> colors;
  colors.reserve(marks.size());
  for (const MarkLayer& layer : marks) {
    colors.push_back(layer.rgb);
  }
  std::string frame;
  detail::appendRtfHeader(frame, m_settings.fontSize, colors);
  sink(frame);
  const CodePage cp = activeCodePage();
  const bool coloured = inColor();
  writeLines(
      lineCount(), yield,
      [&](int32_t index, std::string& part) {
        // Leaving here also keeps index - 1 below from going negative for a pane with records.
        if (index == 0 && !m_records.empty()) {
          return;  // the header's paragraph is the empty first line
        }
        std::string text;
        std::vector<LineRun> runs;
        line(index, text, &runs);
        bool marked = false;
        const std::vector<StyledPiece> pieces =
            styledPieces(runs, marks, index, text.size(), &marked);
        // Marks cut through the runs, so a marked line cannot use the renderer's own form and goes
        // through the styled pieces instead.
        if (coloured && !marked) {
          // The renderer's own form, byte for byte the coloured document.
          detail::LineRenderer renderer(m_widths, m_settings, m_rightFlush,
                                        static_cast<int>(m_records.size()));
          renderer.line(m_records[static_cast<std::size_t>(index - 1)], index - 1, part);
          return;
        }
        if (index > 0) {
          part += "\\par ";
        }
        appendStyledLine(part, text, pieces, cp);
        part += detail::kCrLf;
      },
      sink);
  frame.clear();
  detail::appendRtfClosing(frame);
  sink(frame);
}

}  // namespace velmora
