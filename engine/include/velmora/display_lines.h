// The lines of a result pane made one at a time from the display records,
// so a window draws, copies and searches only the lines it needs and never
// holds the document of millions of lines. The same routines write the
// pane's saved plain text and rich text, the rich text with the marks of
// its highlights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "velmora/display_records.h"
#include "velmora/progress.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "velmora/text_file.h"
#include "velmora/tokens.h"

namespace velmora {

// A piece of a shown line in one style: bytes [start, start + length) of the
// line, in entry color (1..5) of the coloured document's colour table (3 is
// black), bold or not.
struct LineRun {
  std::size_t start = 0;
  std::size_t length = 0;
  uint8_t color = 3;
  bool bold = false;

  bool operator==(const LineRun&) const = default;
};

// Entry color (1..5) of the coloured document's colour table as 0xRRGGBB;
// any other entry is black.
uint32_t documentColorRgb(uint8_t color);

// One highlight's marks: underlined spans of one colour (0xRRGGBB), bytes of
// the shown lines, ordered by line and start.
struct MarkSpan {
  int32_t line = 0;
  uint32_t start = 0;
  uint32_t length = 0;

  bool operator==(const MarkSpan&) const = default;
};
struct MarkLayer {
  uint32_t rgb = 0;
  std::vector<MarkSpan> spans;
};

// A stretch of a shown line in one style: bytes [start, start + length) in
// the colour and weight of run, or underlined in the colour of mark layer
// `layer` when it is 0 or more (the last layer marking a byte wins).
struct StyledPiece {
  std::size_t start = 0;
  std::size_t length = 0;
  const LineRun* run = nullptr;  // points into the runs given
  int layer = -1;
};

// The pieces of shown line `line`, of size bytes in runs: the runs cut where
// the marks begin or end, in order. marked (optional) tells whether any
// mark falls on the line.
std::vector<StyledPiece> styledPieces(const std::vector<LineRun>& runs,
                                      const std::vector<MarkLayer>& marks, int32_t line,
                                      std::size_t size, bool* marked = nullptr);

class DisplayLines {
 public:
  DisplayLines() = default;  // an empty pane: no lines

  // A rendered concordance: records in displayed order, shown as the
  // document of settings (plain, or coloured with displayInColor); the
  // pane's line 0 is empty and line k + 1 shows record k.
  DisplayLines(DisplayRecords records, const TColumnWidths& widths, const RenderSettings& settings,
               bool rightFlush);

  // Lines of plain text as given, in black (a text loaded as it is).
  static DisplayLines fromTexts(std::vector<std::string> texts, int fontSize);

  int32_t lineCount() const;
  bool inColor() const { return m_settings.displayInColor && !m_records.empty(); }
  bool hasRecords() const { return !m_records.empty(); }
  int fontSize() const { return m_settings.fontSize; }
  const DisplayRecords& records() const { return m_records; }
  DisplayRecords takeRecords() { return std::move(m_records); }
  const TColumnWidths& widths() const { return m_widths; }
  const RenderSettings& settings() const { return m_settings; }
  bool rightFlush() const { return m_rightFlush; }

  // The same rendering of other records (a sample or a category of these):
  // the same widths and settings, the lines numbered afresh.
  DisplayLines withRecords(DisplayRecords records) const;
  // The segment lengths of the last line, as the rendering sets them (the
  // highlight's scopes); fallback when there are no records.
  TLineLayout lastLineLayout(const TLineLayout& fallback = {}) const;

  // The text of line (bytes of the active code page) and, when runs is
  // given, its styled runs. Safe to call from several threads at once.
  void line(int32_t index, std::string& text, std::vector<LineRun>* runs = nullptr) const;

  // Every line followed by CR LF. Large panes are written in parallel,
  // with yield called on the calling thread meanwhile.
  std::string plainText(const YieldFn& yield = {}) const;
  // The rich-text document of the lines. A coloured concordance without
  // marks is exactly the coloured document RenderConcordance writes; any
  // other lines are written with the same header and closing, in black.
  // The marks (later layers over earlier ones) are underlined in their
  // colours, added to the colour table after its five entries.
  std::string richText(const std::vector<MarkLayer>& marks = {}, const YieldFn& yield = {}) const;
  // The same texts given to sink piece by piece, in order, as blocks of
  // lines are written: a save of millions of lines holds a few blocks.
  void writePlainText(const PieceSink& sink, const YieldFn& yield = {}) const;
  void writeRichText(const PieceSink& sink, const std::vector<MarkLayer>& marks = {},
                     const YieldFn& yield = {}) const;

 private:
  DisplayRecords m_records;
  std::vector<std::string> m_texts;
  TColumnWidths m_widths;
  RenderSettings m_settings;
  bool m_rightFlush = false;
};

}  // namespace velmora
