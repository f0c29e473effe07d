/*
 * Shows lines of text in a scrolling, read-only pane with a caret, a selection, coloured marks and
 * an optional margin strip. The text stays in a shared, constant DisplayLines, and a line is made
 * from it each time it is painted, measured, hit by the mouse or copied. New content passes
 * through replaceLines, which resets marks, caret, selection and scroll position before any signal
 * goes out. Mouse and keyboard input is turned into a Position and handed to moveCaret, which
 * scrolls, repaints and announces the change. Lines are stored as bytes of the code page, while
 * columns, edges and selections count QString characters, so the conversion happens whenever a
 * line is made.
 */
#include "result_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "pane_accessible.h"
#include "qt_text.h"
#include "rtf_codec.h"
#include "velmora/pane_info.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

namespace {

constexpr int kMargin = 4;  // around the lines, as a text document has it

// The style hint and fixed pitch let Qt choose another typewriter face where Courier New is not
// installed. Column alignment and the bold pieces both depend on equal character widths.
QFont paneFont(int pointSize, bool bold) {
  QFont font(QStringLiteral("Courier New"), pointSize);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setBold(bold);
  return font;
}

// The colours of the coloured document's colour table, entries 1..5.
QColor tableColor(uint8_t entry) {
  return QColor::fromRgb(documentColorRgb(entry));
}

// Marks count as word characters so that a combining accent does not cut a word in two on a double
// click.
bool isWordCharacter(QChar ch) {
  return ch.isLetterOrNumber() || ch == QChar('_') || ch.isMark();
}

}  // namespace

// The margin strip left of the viewport: one mark per visible line whose
// hit the pane's mark function colours.
class ResultPane::MarkStrip : public QWidget {
 public:
  static constexpr int kWidth = 8;
  explicit MarkStrip(ResultPane* pane) : QWidget(pane), m_pane(pane) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int height = m_pane->lineHeight();
    const int first = m_pane->firstVisibleLine();
    // One line beyond the whole visible ones, because the bottom row may be partly in view. The
    // bound is lineCount(), not caretLines(), as the empty closing line has no hit to mark.
    const int last = std::min(m_pane->lineCount(), first + m_pane->visibleLineCount() + 1);
    for (int line = first; line < last; ++line) {
      const QColor color = m_pane->lineMark(line);
      if (color.isValid()) {
        // The row position follows the formula in ResultPane::paintEvent, so a mark sits beside
        // its line. With a line height of 16, the third visible line gets a mark at y = 4 + 2 * 16
        // + 1 = 37, 14 high. Change the two together.
        painter.fillRect(QRect(1, kMargin + (line - first) * height + 1, kWidth - 2, height - 2),
                         color);
      }
    }
  }

 private:
  ResultPane* m_pane;
};

// A line as drawn: its text and, per character, the style it shows.
struct ResultPane::ShownLine {
  QString text;
  struct Piece {
    // Offsets into ShownLine::text, not into the line's bytes; the two differ when a character
    // takes more than one byte.
    int start = 0;  // characters
    int length = 0;
    QColor color;
    bool bold = false;
    bool underline = false;
  };
  std::vector<Piece> pieces;
};

ResultPane::ResultPane(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_lines(std::make_shared<DisplayLines>()),
      m_linesMade(std::make_shared<std::atomic<quint64>>(0)) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Scrolling repaints the viewport but not the strip, which is a separate child widget, so it has
  // to be told to follow.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateLineMarks(); });
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(true);
  QPalette palette = viewport()->palette();
  // The viewport is white whatever the desktop palette says, since the text colours come from the
  // document's own colour table.
  palette.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(palette);
  viewport()->setBackgroundRole(QPalette::Base);
  resetFormat(m_pointSize);
  usePaneAccessibility(this);
}

void ResultPane::resetFormat(int pointSize) {
  m_pointSize = pointSize;
  m_font = paneFont(pointSize, false);
  m_boldFont = paneFont(pointSize, true);
  setFont(m_font);
  updateScrollBars();
  viewport()->update();
}

// Every change of content ends here. A null pointer becomes an empty DisplayLines, so the other
// methods can use m_lines without testing it.
void ResultPane::replaceLines(std::shared_ptr<const DisplayLines> lines, bool endsWithLineEnd) {
  // Read before the caret is reset below, or the loss of an old selection could no longer be seen
  // and reported.
  const bool hadSelection = hasSelection();
  m_lines = lines ? std::move(lines) : std::make_shared<DisplayLines>();
  // Asks m_lines, not the parameter, which has been moved from by now. An empty document never
  // gets a closing caret line.
  m_endsWithLineEnd = endsWithLineEnd && m_lines->lineCount() > 0;
  // Marks hold positions in the old lines and would colour unrelated text in the new ones.
  m_marks.clear();
  m_anchor = m_caret = Position();
  // Forgets the old document's width, so that updateScrollBars does not leave a horizontal range
  // for lines that are gone.
  m_widestSeen = 0;
  ++m_generation;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  updateScrollBars();
  viewport()->update();
  updateLineMarks();
  if (hadSelection) {
    emit selectionChanged();
  }
  // Listeners are told last, when lines, caret and scroll bars already agree, because they may
  // query the pane at once.
  announceNewLines(this);
  emit textChanged();
}

void ResultPane::setLines(std::shared_ptr<const DisplayLines> lines) {
  // A rendered document ends with a line end.
  replaceLines(std::move(lines), true);
}

void ResultPane::clear() {
  replaceLines(nullptr, false);
}

// Counts the rows the caret can stand on. After a final line end there is one more, empty row: 10
// lines ending with a line end give 11 rows, with indexes 0 to 10. Painting and caret movement
// therefore also ask m_lines for the index lineCount().
int ResultPane::caretLines() const {
  return lineCount() + (m_endsWithLineEnd ? 1 : 0);
}

// Replaces the content with a text that is either rich or plain. Of rich text only the characters
// of each paragraph's runs are kept; colours and bold are dropped, and the text goes back to bytes
// because DisplayLines stores bytes.
void ResultPane::loadText(std::string_view text) {
  std::vector<std::string> texts;
  if (hasRtfHeader(text)) {
    const RichTextDocument rich = readRtf(text, activeCodePage());
    for (const auto& paragraph : rich.paragraphs) {
      QString line;
      for (const auto& run : paragraph) {
        line += run.text;
      }
      texts.push_back(toBytes(line));
    }
    while (!texts.empty() && texts.back().empty()) {
      texts.pop_back();  // the closing empty paragraphs are no lines of their own
    }
  } else {
    for (const std::string_view line : splitLines(text)) {
      texts.emplace_back(line);
    }
  }
  // Either '\n' or '\r' counts as a final line end. Rich text gets the closing row in any case,
  // since its last bytes are markup and say nothing about the lines.
  const bool endsWithLineEnd = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  replaceLines(
      std::make_shared<DisplayLines>(DisplayLines::fromTexts(std::move(texts), m_pointSize)),
      endsWithLineEnd || hasRtfHeader(text));
}

// Makes the line anew on every call; nothing is cached here. Callers that need the text more than
// once in a step should keep the result.
QString ResultPane::madeText(int line) const {
  std::string bytes;
  m_lines->line(line, bytes);
  // Tallies each line made. The whole-document outputs below add lineCount() in one go.
  ++*m_linesMade;
  return fromBytes(bytes);
}

QString ResultPane::lineText(int line) const {
  return madeText(line);
}

std::string ResultPane::lineBytes(int line) const {
  std::string bytes;
  m_lines->line(line, bytes);
  ++*m_linesMade;
  return bytes;
}

// Makes every line and holds them all at once, so the cost grows with the whole document rather
// than with what is visible.
QStringList ResultPane::lines() const {
  QStringList out;
  for (int i = 0; i < lineCount(); ++i) {
    out.push_back(madeText(i));
  }
  return out;
}

bool ResultPane::isBlank() const {
  if (m_lines->hasRecords()) {
    return false;  // every rendered line holds its number
  }
  for (int i = 0; i < lineCount(); ++i) {
    if (!trimView(lineBytes(i)).empty()) {
      return false;
    }
  }
  return true;
}

TDisplay::LineTextFn ResultPane::lineTexts() const {
  // The function shares ownership of the lines and of the counter instead of capturing the pane.
  // It goes on reading the same document after the pane has been given new lines or has been
  // destroyed, and the atomic counter loses no increments if it runs on another thread.
  return [lines = m_lines, made = m_linesMade](int32_t line, std::string& text) {
    lines->line(line, text);
    ++*made;
  };
}

// Splits a line into stretches of one style by laying the added marks over the line's own runs.
// Each piece is decoded by itself, so a piece must begin and end between whole characters.
ResultPane::ShownLine ResultPane::shownLine(int line) const {
  ShownLine shown;
  std::string bytes;
  std::vector<LineRun> runs;
  m_lines->line(line, bytes, &runs);
  ++*m_linesMade;
  for (const StyledPiece& piece : styledPieces(runs, m_marks, line, bytes.size())) {
    const QString text = fromBytes(std::string_view(bytes).substr(piece.start, piece.length));
    ShownLine::Piece styled;
    // The character offset is the length decoded so far, because piece.start is in bytes. If the
    // first piece has 6 bytes that decode to 3 characters, the second starts at 3.
    styled.start = static_cast<int>(shown.text.size());
    styled.length = static_cast<int>(text.size());
    // A layer of 0 or more is an index into m_marks. Its colour replaces the run's own colour and
    // bold, and the underline is what shownMarks later recognises it by.
    if (piece.layer >= 0) {
      styled.color = QColor::fromRgb(m_marks[static_cast<std::size_t>(piece.layer)].rgb);
      styled.underline = true;
    } else {
      styled.color = tableColor(piece.run->color);
      styled.bold = piece.run->bold;
    }
    shown.text += text;
    shown.pieces.push_back(styled);
  }
  return shown;
}

// At least 1, because visibleLineCount and positionAt divide by it.
int ResultPane::lineHeight() const {
  return std::max(1, QFontMetrics(m_font).lineSpacing());
}

// Counts whole rows only, and at least one even in a pane too low for a line, so that paging
// always moves.
int ResultPane::visibleLineCount() const {
  return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

double ResultPane::tabStop() const {
  // Every half inch, as rich-text documents have them by default.
  return logicalDpiX() / 2.0;
}

// Measures from the start of the line, without margin or scroll offset; callers add those. Bold
// pieces are measured with the regular font too, which holds as long as both weights share the
// fixed pitch.
std::vector<double> ResultPane::characterEdges(const QString& text) const {
  // edges[k]: the left edge of character k; edges[size]: the line's end.
  const QFontMetricsF metrics(m_font);
  std::vector<double> edges(static_cast<std::size_t>(text.size()) + 1, 0.0);
  double x = 0;
  const double tab = tabStop();
  for (int k = 0; k < text.size(); ++k) {
    edges[static_cast<std::size_t>(k)] = x;
    if (text[k] == QChar('\t')) {
      // Moves to the next stop strictly to the right. At 96 dpi the stops are 48 apart: from x =
      // 50 the tab ends at 96, and from exactly 48 it also ends at 96, so a tab never has zero
      // width.
      x = (std::floor(x / tab) + 1) * tab;
    } else if (text[k].isHighSurrogate() && k + 1 < text.size()) {
      // A surrogate pair is one glyph and must be measured as a whole. The first half gets the
      // full width; the second half's edge is already the right end, so it has none.
      x += metrics.horizontalAdvance(text.mid(k, 2));
      edges[static_cast<std::size_t>(++k)] = x;
    } else {
      x += metrics.horizontalAdvance(text[k]);
    }
  }
  edges[static_cast<std::size_t>(text.size())] = x;
  return edges;
}

// The vertical bar counts lines and the horizontal bar counts pixels.
void ResultPane::updateScrollBars() {
  const int visible = visibleLineCount();
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  // Stops where the last row reaches the bottom: 100 rows with 30 visible give the range 0 to 70.
  verticalScrollBar()->setRange(0, std::max(0, caretLines() - visible));
  const int width = viewport()->width();
  horizontalScrollBar()->setPageStep(std::max(1, width));
  horizontalScrollBar()->setSingleStep(QFontMetrics(m_font).averageCharWidth() * 2);
  // Uses the widest line met so far, as finding the true maximum would mean making every line. The
  // range grows while painting or caret movement meets wider lines. A widest line of 700 in a
  // viewport of 500 gives 700 + 8 - 500 = 208.
  horizontalScrollBar()->setRange(0, std::max(0, m_widestSeen + 2 * kMargin - width));
}

void ResultPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
  placeMarkStrip();
}

void ResultPane::placeMarkStrip() {
  if (m_markStrip != nullptr) {
    const QRect area = viewport()->geometry();
    m_markStrip->setGeometry(area.left() - MarkStrip::kWidth, area.top(), MarkStrip::kWidth,
                             area.height());
  }
}

// Setting a function does not show the strip by itself; showLineMarks does. An empty function
// hides it, since the strip would have nothing to ask.
void ResultPane::setLineMarks(LineMarkFn marks) {
  m_lineMarks = std::move(marks);
  if (!m_lineMarks) {
    showLineMarks(false);
  }
}

void ResultPane::showLineMarks(bool shown) {
  shown = shown && m_lineMarks;
  // Raised and announced even when the strip stays as it was, because the call may mean that the
  // colours behind the mark function have changed.
  ++m_marksGeneration;
  announceChangedMarks(this);
  if (shown == lineMarksShown()) {
    updateLineMarks();
    return;
  }
  if (shown) {
    m_markStrip = new MarkStrip(this);
    setViewportMargins(MarkStrip::kWidth, 0, 0, 0);
    m_markStrip->show();
  } else {
    delete m_markStrip;
    m_markStrip = nullptr;
    setViewportMargins(0, 0, 0, 0);
  }
  // The viewport has moved without a resize of the pane.
  placeMarkStrip();
  updateScrollBars();
}

bool ResultPane::lineMarksShown() const {
  return m_markStrip != nullptr;
}

void ResultPane::updateLineMarks() {
  if (m_markStrip != nullptr) {
    m_markStrip->update();
  }
}

namespace {

ResultPane::LineMark markOf(const ResultPane::LineMarkFn& marks, const DisplayRecords& records,
                            int line) {
  if (!marks || line < 1 || static_cast<std::size_t>(line) > records.size()) {
    return {};
  }
  return marks(records[static_cast<std::size_t>(line - 1)].HitIndex);
}

}  // namespace

QColor ResultPane::lineMark(int line) const {
  return markOf(m_lineMarks, m_lines->records(), line).color;
}

QString ResultPane::lineMarkName(int line) const {
  return markOf(m_lineMarks, m_lines->records(), line).name;
}

// Draws only the rows in view, each in the order selection background, text, caret, so that the
// later ones lie on top.
void ResultPane::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int height = lineHeight();
  const QFontMetrics metrics(m_font);
  const int first = verticalScrollBar()->value();
  // One row more than fits whole, for the partly visible one at the bottom; caretLines() lets the
  // caret show on the closing row.
  const int last = std::min(caretLines(), first + visibleLineCount() + 1);
  const int dx = kMargin - horizontalScrollBar()->value();
  const Position selStart = std::min(m_anchor, m_caret);
  const Position selEnd = std::max(m_anchor, m_caret);
  const QColor highlight = palette().color(QPalette::Highlight);
  const QColor highlighted = palette().color(QPalette::HighlightedText);
  int widest = m_widestSeen;
  for (int line = first; line < last; ++line) {
    const ShownLine shown = shownLine(line);
    const std::vector<double> edges = characterEdges(shown.text);
    const int top = kMargin + (line - first) * height;
    const int baseline = top + metrics.ascent();
    widest = std::max(widest, static_cast<int>(std::ceil(edges.back())));
    // The selection's part of this line.
    int from = -1;
    // With both ends at -1 the test k >= from && k < to below fails for every character, so an
    // unselected line needs no case of its own.
    int to = -1;
    if (selStart != selEnd && line >= selStart.line && line <= selEnd.line) {
      from = line == selStart.line ? selStart.column : 0;
      to = line == selEnd.line ? selEnd.column : static_cast<int>(shown.text.size());
      // The stored columns may lie beyond this line's text, and they index edges below.
      from = std::clamp(from, 0, static_cast<int>(shown.text.size()));
      to = std::clamp(to, 0, static_cast<int>(shown.text.size()));
      const double left = edges[static_cast<std::size_t>(from)];
      double right = edges[static_cast<std::size_t>(to)];
      if (line != selEnd.line) {
        right += metrics.averageCharWidth();  // the line end is selected too
      }
      painter.fillRect(QRectF(dx + left, top, right - left, height), highlight);
    }
    for (const ShownLine::Piece& piece : shown.pieces) {
      painter.setFont(piece.bold ? m_boldFont : m_font);
      QFont font = painter.font();
      font.setUnderline(piece.underline);
      painter.setFont(font);
      // Characters drawn one stretch between tabs at a time, each stretch at
      // its own edge, and the selected ones in the selection's colour.
      int k = piece.start;
      const int end = piece.start + piece.length;
      while (k < end) {
        if (shown.text[k] == QChar('\t')) {
          ++k;
          continue;
        }
        const bool selected = k >= from && k < to;
        int stop = k + 1;
        // A stretch ends at a tab, at the piece's end or where the selection begins or ends, so
        // one pen colour fits all of it. In an 8-character piece with 2 to 5 selected, the
        // stretches are 0-2, 2-5 and 5-8.
        while (stop < end && shown.text[stop] != QChar('\t') &&
               (stop >= from && stop < to) == selected) {
          ++stop;
        }
        painter.setPen(selected ? highlighted : piece.color);
        painter.drawText(QPointF(dx + edges[static_cast<std::size_t>(k)], baseline),
                         shown.text.mid(k, stop - k));
        k = stop;
      }
    }
    if (hasFocus() && line == m_caret.line) {
      const int column = std::clamp(m_caret.column, 0, static_cast<int>(shown.text.size()));
      const double x = dx + edges[static_cast<std::size_t>(column)];
      painter.setPen(Qt::black);
      painter.drawLine(QPointF(x, top), QPointF(x, top + height - 1));
    }
  }
  // Done after the loop and only on a change, since a new scroll range can itself call for another
  // repaint.
  if (widest != m_widestSeen) {
    m_widestSeen = widest;
    updateScrollBars();
  }
}

int ResultPane::lineLength(int line) const {
  return static_cast<int>(madeText(line).size());
}

// Turns a viewport point into the nearest caret position. Points above or below the text are
// clamped to the first or last row, and an empty pane gives the default Position.
ResultPane::Position ResultPane::positionAt(const QPoint& point) const {
  if (caretLines() == 0) {
    return {};
  }
  const int line = std::clamp(verticalScrollBar()->value() + (point.y() - kMargin) / lineHeight(),
                              0, caretLines() - 1);
  const QString text = madeText(line);
  const std::vector<double> edges = characterEdges(text);
  const double x = point.x() - kMargin + horizontalScrollBar()->value();
  int column = 0;
  // The caret goes to the nearer side of a character. With edges at 16 and 24, x = 19 stays before
  // it and x = 21 passes the middle, 20, and lands after it.
  while (column < text.size() && x > (edges[static_cast<std::size_t>(column)] +
                                      edges[static_cast<std::size_t>(column) + 1]) /
                                         2) {
    ++column;
  }
  return {line, column};
}

// Gives the character's box in viewport coordinates without scrolling, so it may lie outside the
// visible area. A position at the line's end gets an average character's width, and the width is
// at least 1.
QRect ResultPane::characterRect(Position position) const {
  const QString text = madeText(position.line);
  const std::vector<double> edges = characterEdges(text);
  const auto column =
      static_cast<std::size_t>(std::clamp(position.column, 0, static_cast<int>(text.size())));
  const double right = column < static_cast<std::size_t>(text.size())
                           ? edges[column + 1]
                           : edges[column] + QFontMetrics(m_font).averageCharWidth();
  const double left = kMargin - horizontalScrollBar()->value() + edges[column];
  const int top = kMargin + (position.line - firstVisibleLine()) * lineHeight();
  return {static_cast<int>(left), top, std::max(1, static_cast<int>(right - edges[column])),
          lineHeight()};
}

int ResultPane::firstVisibleLine() const {
  return verticalScrollBar()->value();
}

// Gives the middle of the character in the viewport, and scrolls there if needed.
QPoint ResultPane::pointOf(Position position) {
  // Must come first: the scroll bar values read below are part of the result.
  ensureVisible(position);
  const QString text = madeText(position.line);
  const std::vector<double> edges = characterEdges(text);
  const auto column =
      static_cast<std::size_t>(std::clamp(position.column, 0, static_cast<int>(text.size())));
  // There is no character at the line's end, so a width of 4 is assumed and the point lies 2 to
  // the right of the text.
  const double right =
      column < static_cast<std::size_t>(text.size()) ? edges[column + 1] : edges[column] + 4;
  const double x = kMargin - horizontalScrollBar()->value() + (edges[column] + right) / 2;
  const int y =
      kMargin + (position.line - verticalScrollBar()->value()) * lineHeight() + lineHeight() / 2;
  return {static_cast<int>(x), y};
}

// Scrolls by the least amount that brings the position into view.
void ResultPane::ensureVisible(Position position) {
  QScrollBar* vertical = verticalScrollBar();
  const int visible = visibleLineCount();
  if (position.line < vertical->value()) {
    vertical->setValue(position.line);
  } else if (position.line >= vertical->value() + visible) {
    vertical->setValue(position.line - visible + 1);
  }
  const QString text = madeText(position.line);
  const std::vector<double> edges = characterEdges(text);
  const double x = edges[static_cast<std::size_t>(
      std::clamp(position.column, 0, static_cast<int>(text.size())))];
  // The range has to be widened before the value is set, because a scroll bar cuts a value down to
  // its range and a column further right than anything painted so far would not be reached.
  m_widestSeen = std::max(m_widestSeen, static_cast<int>(std::ceil(edges.back())));
  updateScrollBars();
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) {
    horizontal->setValue(static_cast<int>(x));
  } else if (x > horizontal->value() + width) {
    horizontal->setValue(static_cast<int>(x) - width + 1);
  }
}

// Moves the caret for mouse and keys alike. With keepAnchor the selection stretches from the old
// anchor to the new caret; without it the anchor follows and the selection is empty.
void ResultPane::moveCaret(Position caret, bool keepAnchor) {
  const Position oldStart = std::min(m_anchor, m_caret);
  const Position oldEnd = std::max(m_anchor, m_caret);
  const bool caretMoved = caret != m_caret;
  m_caret = caret;
  if (!keepAnchor) {
    m_anchor = caret;
  }
  ensureVisible(caret);
  viewport()->update();
  const Position start = std::min(m_anchor, m_caret);
  const Position end = std::max(m_anchor, m_caret);
  // The first half keeps a plain caret move, with no selection before or after, from being
  // reported as a selection change although both ends have moved.
  const bool selectionMoved =
      (oldStart != oldEnd || start != end) && (oldStart != start || oldEnd != end);
  announceCaretMove(this, caretMoved, selectionMoved);
  if (selectionMoved) {
    emit selectionChanged();
  }
}

void ResultPane::setSelection(Position anchor, Position caret) {
  m_anchor = anchor;
  moveCaret(caret, true);
  // A selection set from outside counts as changed even when it is the same.
}

void ResultPane::selectAll() {
  if (caretLines() == 0) {
    return;
  }
  m_anchor = {};
  moveCaret({caretLines() - 1, lineLength(caretLines() - 1)}, true);
}

// The line where the selection starts, which for a selection dragged downwards is not the row the
// caret is drawn on.
int ResultPane::caretLine() const {
  return std::min(m_anchor, m_caret).line;
}

QString ResultPane::selectedText() const {
  const Position start = std::min(m_anchor, m_caret);
  const Position end = std::max(m_anchor, m_caret);
  if (start == end || caretLines() == 0) {
    return {};
  }
  QString out;
  for (int line = start.line; line <= end.line; ++line) {
    const QString text = madeText(line);
    const int from = line == start.line ? std::min(start.column, static_cast<int>(text.size())) : 0;
    const int to = line == end.line ? std::min(end.column, static_cast<int>(text.size()))
                                    : static_cast<int>(text.size());
    out += text.mid(from, std::max(0, to - from));
    if (line != end.line) {
      out += QChar('\n');
    }
  }
  return out;
}

// An empty selection leaves the clipboard's present content alone.
void ResultPane::copy() const {
  const QString text = selectedText();
  if (!text.isEmpty()) {
    QApplication::clipboard()->setText(text);
  }
}

// Each call adds one layer, whose place in m_marks is the layer number shownLine gets back. Empty
// spans add none and send no signal.
void ResultPane::addMarks(const QColor& color, std::vector<MarkSpan> spans) {
  if (spans.empty()) {
    return;
  }
  // The alpha byte is cut off, so opaque red, 0xFFFF0000, is stored as 0xFF0000.
  m_marks.push_back({static_cast<uint32_t>(color.rgb() & 0xFFFFFF), std::move(spans)});
  viewport()->update();
  emit textChanged();
}

// Collects the marks as they appear on screen by styling every line of the document, so its cost
// grows with all the lines.
std::vector<ResultPane::ShownMark> ResultPane::shownMarks() const {
  std::vector<ShownMark> out;
  for (int line = 0; line < lineCount(); ++line) {
    const ShownLine shown = shownLine(line);
    for (const ShownLine::Piece& piece : shown.pieces) {
      if (!piece.underline) {
        continue;
      }
      // Touching pieces of one colour on a line are joined, since a run boundary may split a mark.
      // Pieces at 5 with length 3 and at 8 with length 2 become one mark at 5 with length 5.
      ShownMark* last = out.empty() ? nullptr : &out.back();
      if (last != nullptr && last->line == line && last->color == piece.color &&
          last->position + last->text.size() == piece.start) {
        last->text += shown.text.mid(piece.start, piece.length);
      } else {
        out.push_back({line, piece.start, shown.text.mid(piece.start, piece.length), piece.color});
      }
    }
  }
  return out;
}

std::string ResultPane::toPlainBytes() const {
  *m_linesMade += static_cast<quint64>(lineCount());
  return m_lines->plainText();
}

// Takes the added marks along, while toPlainBytes gives the text alone.
std::string ResultPane::toRtf() const {
  *m_linesMade += static_cast<quint64>(lineCount());
  return m_lines->richText(m_marks);
}

Status ResultPane::savePlainText(const QString& path) const {
  *m_linesMade += static_cast<quint64>(lineCount());
  // Written as its blocks of lines are made: never held whole.
  return writeFileAtomically(
      toPathBytes(path), [this](const PieceSink& sink) { m_lines->writePlainText(sink); },
      WriteTarget::kUserOutput);
}

Status ResultPane::saveRtf(const QString& path) const {
  *m_linesMade += static_cast<quint64>(lineCount());
  return writeFileAtomically(
      toPathBytes(path), [this](const PieceSink& sink) { m_lines->writeRichText(sink, m_marks); },
      WriteTarget::kUserOutput);
}

// Answers a tool tip request for the pane or its viewport. A '@' in the hint stands for a line
// break; it is replaced in a copy, so m_hintText stays as it was set. The result is always true,
// which ends the event's handling here.
bool ResultPane::handleHint(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  if (m_hintShown && !m_hintText.isEmpty()) {
    QString text = m_hintText;
    const int timeout = hintHideTimeout(toBytes(m_hintText));
    QToolTip::showText(help->globalPos(), text.replace(QChar('@'), QChar('\n')), this, QRect(),
                       timeout);
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

bool ResultPane::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    return handleHint(event);
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // Copy and select-all belong to the pane while it has the focus.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      // Accepting the override makes Qt send the key to keyPressEvent instead of triggering a
      // shortcut of the window with the same keys.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// A scroll area receives its viewport's events here rather than in event(), so tool tips over the
// text need this second entry.
bool ResultPane::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    return handleHint(event);
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void ResultPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Shift keeps the anchor, so a shift-click extends the selection to the clicked place.
    moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    m_dragging = true;
  }
  emit mousePressed();
}

void ResultPane::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging && (event->buttons() & Qt::LeftButton)) {
    // Dragging past the edge scrolls: with a line height of 16, y = -20 gives (-20 - 4) / 16 = -1,
    // the line above the first visible one, and moveCaret brings it into view.
    moveCaret(positionAt(event->position().toPoint()), true);
  }
}

void ResultPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_dragging = false;
  }
  emit mouseReleased();
}

void ResultPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || caretLines() == 0) {
    return;
  }
  // The word under the mouse.
  const Position at = positionAt(event->position().toPoint());
  const QString text = madeText(at.line);
  int start = std::min(at.column, static_cast<int>(text.size()));
  int end = start;
  // Widens in both directions from the caret column. In "big house" column 6 grows to 4 and 9,
  // selecting "house". On another character only that one is selected, and at the line's end
  // nothing is.
  if (end < text.size() && isWordCharacter(text[end])) {
    while (start > 0 && isWordCharacter(text[start - 1])) {
      --start;
    }
    while (end < text.size() && isWordCharacter(text[end])) {
      ++end;
    }
  } else if (end < text.size()) {
    ++end;
  }
  m_anchor = {at.line, start};
  moveCaret({at.line, end}, true);
  // Moving the mouse with the button still held must not change the selected word.
  m_dragging = false;
  emit mousePressed();
}

void ResultPane::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  const int count = caretLines();
  if (count == 0) {
    // With no rows there is no valid line for the caret, and count - 1 below would be -1.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  Position to = m_caret;
  const int page = visibleLineCount();
  switch (event->key()) {
    case Qt::Key_Up:
      to.line = std::max(0, to.line - 1);
      break;
    case Qt::Key_Down:
      to.line = std::min(count - 1, to.line + 1);
      break;
    case Qt::Key_PageUp:
      to.line = std::max(0, to.line - page);
      // The view moves by the same page as the caret, so the caret keeps its row on the screen
      // except near the ends of the document.
      verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
      break;
    case Qt::Key_PageDown:
      to.line = std::min(count - 1, to.line + page);
      verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
      break;
    case Qt::Key_Left:
      if (to.column > 0) {
        --to.column;
      } else if (to.line > 0) {
        --to.line;
        to.column = lineLength(to.line);
      }
      break;
    case Qt::Key_Right:
      if (to.column < lineLength(to.line)) {
        ++to.column;
      } else if (to.line + 1 < count) {
        ++to.line;
        to.column = 0;
      }
      break;
    case Qt::Key_Home:
      to = control ? Position{} : Position{to.line, 0};
      break;
    case Qt::Key_End:
      to.line = control ? count - 1 : to.line;
      to.column = lineLength(to.line);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  // Up, Down and paging may land on a shorter line. The cut column is the one kept: from column 40
  // through a line of 10 characters, the caret goes on at column 10.
  to.column = std::min(to.column, lineLength(to.line));
  moveCaret(to, extend);
}

void ResultPane::keyReleaseEvent(QKeyEvent* event) {
  QAbstractScrollArea::keyReleaseEvent(event);
  emit keyReleased();
}

void ResultPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // paintEvent draws the caret only with the focus, so a repaint is needed to remove it.
  viewport()->update();
  emit focusLost();
}

}  // namespace velmora
