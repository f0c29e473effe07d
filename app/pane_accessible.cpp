/*
 * Presents a ResultPane to assistive tools as read-only text, but offers just a window of lines
 * around the caret and selection. Text offsets count from the start of that window, so they are
 * translated to pane lines and columns and back, and the same number can mean another place once
 * the caret has moved far enough. The window is cached and rebuilt on demand when the content, the
 * category marks or the range of lines changes. The announce functions send events while a tool
 * listens, some of them setting the cached text against fresh text.
 */
#include "pane_accessible.h"

#include <QAccessibleEvent>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "result_pane.h"

namespace velmora {

namespace {

// The window starts and ends on whole blocks of lines, so its offsets stay
// put while the caret moves within a few lines.
constexpr int kBlockLines = 32;
// A longer selection is read near the caret, its moving end.
constexpr int kMostSelectedLines = 1000;

struct LineRange {
  int first = 0;
  int end = 0;
};

// The caret's and the selection's lines, with a page of lines either side,
// so the lines in sight around the caret are all in.
LineRange windowLines(const ResultPane& pane) {
  const int lines = pane.caretLines();
  if (lines == 0) {
    return {};
  }
  const int caret = std::clamp(pane.caret().line, 0, lines - 1);
  const int anchor = std::clamp(pane.anchor().line, 0, lines - 1);
  int low = std::min(caret, anchor);
  int high = std::max(caret, anchor);
  if (high - low >= kMostSelectedLines) {
    if (caret == high) {
      low = high - kMostSelectedLines + 1;
    } else {
      high = low + kMostSelectedLines - 1;
    }
  }
  // The start is rounded down and the end up to a block boundary. With 500 lines, the caret on
  // 100, no selection and 40 visible lines, the margin is 41, so 59 becomes 32 and 141 becomes
  // 160.
  const int margin = pane.visibleLineCount() + 1;
  const int first = std::max(0, low - margin) / kBlockLines * kBlockLines;
  const int end = std::min(lines, ((high + margin) / kBlockLines + 1) * kBlockLines);
  return {first, end};
}

// Types without a case here fall back to whole characters; textAtOffset deals with lines and
// paragraphs before it asks.
QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType type) {
  switch (type) {
    case QAccessible::WordBoundary:
      return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
      return QTextBoundaryFinder::Sentence;
    default:
      return QTextBoundaryFinder::Grapheme;
  }
}

QString lineSummary(const ResultPane& pane) {
  return QObject::tr("Line %1 of %2.").arg(pane.caret().line + 1).arg(pane.caretLines());
}

QAccessibleInterface* paneFactory(const QString&, QObject* object) {
  if (auto* pane = qobject_cast<ResultPane*>(object)) {
    return new PaneAccessible(pane);
  }
  return nullptr;
}

}  // namespace

PaneAccessible::PaneAccessible(ResultPane* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

ResultPane* PaneAccessible::pane() const {
  return static_cast<ResultPane*>(widget());
}

// usePaneAccessibility tells this interface from a plain widget's by the text interface handed out
// here.
void* PaneAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) {
    return static_cast<QAccessibleTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State PaneAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.editable = false;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString PaneAccessible::text(QAccessible::Text type) const {
  const QString own = QAccessibleWidget::text(type);
  if (pane()->caretLines() == 0) {
    return own;
  }
  if (type == QAccessible::Value) {
    return lineSummary(*pane());
  }
  if (type == QAccessible::Description) {
    return own.isEmpty() ? lineSummary(*pane()) : own + QChar(' ') + lineSummary(*pane());
  }
  return own;
}

// Gives the cached window while the content, marks and line range all match what it was built
// from. The reference is to that one cache: a later call rewrites it if the pane has changed in
// between, so finish with it before changing the pane.
const PaneAccessible::Window& PaneAccessible::lineWindow() const {
  const ResultPane& shown = *pane();
  const LineRange range = windowLines(shown);
  if (m_window.made && m_window.generation == shown.contentGeneration() &&
      m_window.marks == shown.lineMarksGeneration() && m_window.first == range.first &&
      m_window.first + m_window.texts.size() == range.end) {
    return m_window;
  }
  // Only the window's lines are made: never the whole document.
  m_window = {
      shown.contentGeneration(), shown.lineMarksGeneration(), true, range.first, {}, {}, {0}};
  // starts holds one entry more than texts, the last being the window's length. A document of two
  // lines, "ab" and "cde", gives 0, 3 and 6: the line break counts as one character, and the
  // document's last line has none.
  for (int line = range.first; line < range.end; ++line) {
    QString text = shown.lineText(line);
    // The length is taken before the category is appended, so that a column never points into text
    // the pane does not have.
    m_window.paneLengths.push_back(static_cast<int>(text.size()));
    const QString mark = shown.lineMarkName(line);
    if (!mark.isEmpty()) {
      text += QObject::tr(", category: %1").arg(mark);
    }
    m_window.texts.push_back(text);
    const int lineEnd = line + 1 < shown.caretLines() ? 1 : 0;
    m_window.starts.push_back(m_window.starts.back() +
                              static_cast<int>(m_window.texts.back().size()) + lineEnd);
  }
  return m_window;
}

// Reads the cache as it stands, without refreshing it, so that after a change in the pane it still
// gives the text from before.
QString PaneAccessible::lastWindowText() const {
  QString out;
  for (int k = 0; k < m_window.texts.size(); ++k) {
    out += windowLine(m_window, k);
  }
  return out;
}

QString PaneAccessible::windowLine(const Window& window, int k) const {
  const int length =
      window.starts[static_cast<std::size_t>(k) + 1] - window.starts[static_cast<std::size_t>(k)];
  const QString& text = window.texts[k];
  return length > text.size() ? text + QChar('\n') : text;
}

int PaneAccessible::lineOfOffset(const Window& window, int offset) const {
  const auto after = std::upper_bound(window.starts.begin(), window.starts.end(), offset);
  const int k = static_cast<int>(after - window.starts.begin()) - 1;
  return std::clamp(k, 0, std::max(0, static_cast<int>(window.texts.size()) - 1));
}

// Places outside the window are no error: a line above it gives 0, a line below it the window's
// length.
int PaneAccessible::offsetOf(int line, int column) const {
  const Window& w = lineWindow();
  if (w.texts.isEmpty() || line < w.first) {
    return 0;
  }
  const int k = line - w.first;
  if (k >= w.texts.size()) {
    return w.starts.back();
  }
  return w.starts[static_cast<std::size_t>(k)] +
         std::clamp(column, 0, w.paneLengths[static_cast<std::size_t>(k)]);
}

// Offsets on a line break or inside an appended category land just after the line's last pane
// character, so a trip through here and back through offsetOf need not return the same offset.
void PaneAccessible::positionOf(int offset, int* line, int* column) const {
  const Window& w = lineWindow();
  if (w.texts.isEmpty()) {
    *line = *column = 0;
    return;
  }
  offset = std::clamp(offset, 0, w.starts.back());
  const int k = lineOfOffset(w, offset);
  *line = w.first + k;
  *column = std::min(offset - w.starts[static_cast<std::size_t>(k)],
                     w.paneLengths[static_cast<std::size_t>(k)]);
}

int PaneAccessible::characterCount() const {
  return lineWindow().starts.back();
}

int PaneAccessible::cursorPosition() const {
  const ResultPane::Position caret = pane()->caret();
  return offsetOf(caret.line, caret.column);
}

void PaneAccessible::setCursorPosition(int position) {
  ResultPane::Position at;
  positionOf(position, &at.line, &at.column);
  pane()->setSelection(at, at);
}

int PaneAccessible::selectionCount() const {
  return pane()->hasSelection() ? 1 : 0;
}

void PaneAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !pane()->hasSelection()) {
    return;
  }
  const ResultPane::Position start = std::min(pane()->anchor(), pane()->caret());
  const ResultPane::Position end = std::max(pane()->anchor(), pane()->caret());
  *startOffset = offsetOf(start.line, start.column);
  *endOffset = offsetOf(end.line, end.column);
}

void PaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) {
    return;
  }
  ResultPane::Position anchor;
  ResultPane::Position caret;
  // Both offsets are resolved before the pane is touched, because moving the selection can shift
  // the window and with it what the offsets mean.
  positionOf(startOffset, &anchor.line, &anchor.column);
  positionOf(endOffset, &caret.line, &caret.column);
  pane()->setSelection(anchor, caret);
}

void PaneAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);  // the pane holds one selection
}

void PaneAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) {
    pane()->setSelection(pane()->caret(), pane()->caret());
  }
}

// A negative or too large endOffset means the window's end. With the lines "ab" and "cde", offsets
// 1 to 5 take "b" and the line break from the first line, then "cd" from the second.
QString PaneAccessible::text(int startOffset, int endOffset) const {
  const Window& w = lineWindow();
  const int count = w.starts.back();
  if (endOffset < 0 || endOffset > count) {
    endOffset = count;
  }
  startOffset = std::clamp(startOffset, 0, count);
  QString out;
  for (int k = lineOfOffset(w, startOffset);
       k < w.texts.size() && w.starts[static_cast<std::size_t>(k)] < endOffset; ++k) {
    const int lineStart = w.starts[static_cast<std::size_t>(k)];
    const QString line = windowLine(w, k);
    const int from = std::max(0, startOffset - lineStart);
    const int to = std::min(static_cast<int>(line.size()), endOffset - lineStart);
    out += line.mid(from, std::max(0, to - from));
  }
  return out;
}

QString PaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
  const Window& w = lineWindow();
  const int count = w.starts.back();
  *startOffset = *endOffset = -1;
  // An offset out of range leaves both results at -1, which textBeforeOffset and textAfterOffset
  // take as nothing found. An offset equal to count is allowed, as the caret can stand there.
  if (offset < 0 || offset > count) {
    return {};
  }
  if (boundaryType == QAccessible::NoBoundary) {
    *startOffset = 0;
    *endOffset = count;
    return text(0, count);
  }
  const int k = lineOfOffset(w, offset);
  if (w.texts.isEmpty()) {
    *startOffset = *endOffset = 0;
    return {};
  }
  const int lineStart = w.starts[static_cast<std::size_t>(k)];
  const QString line = windowLine(w, k);
  if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
    *startOffset = lineStart;
    *endOffset = w.starts[static_cast<std::size_t>(k) + 1];
    return line;
  }
  const int column = offset - lineStart;
  if (column >= line.size()) {
    *startOffset = *endOffset = offset;  // the end of the text
    return {};
  }
  // Characters, words and sentences end at a line's end.
  QTextBoundaryFinder finder(finderType(boundaryType), line);
  finder.setPosition(column);
  // toPreviousBoundary moves the finder, so the column is set again before looking ahead. In "one
  // two", column 5 gives 4 to 7, the word "two"; column 3 is itself a boundary and gives the
  // space, 3 to 4.
  int from = finder.isAtBoundary() ? column : finder.toPreviousBoundary();
  finder.setPosition(column);
  int to = finder.toNextBoundary();
  from = std::max(0, from);
  to = to < 0 ? static_cast<int>(line.size()) : to;
  *startOffset = lineStart + from;
  *endOffset = lineStart + to;
  return line.mid(from, to - from);
}

// Finds the unit around offset, then asks for the one holding the character just in front of it.
// With the lines "ab" and "cde", offset 4 is in the line starting at 3, so offset 2 is looked up
// and the first line comes back as 0 to 3.
QString PaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
  int at = 0;
  int atEnd = 0;
  textAtOffset(offset, boundaryType, &at, &atEnd);
  if (boundaryType == QAccessible::NoBoundary || at <= 0) {
    *startOffset = *endOffset = -1;
    return {};
  }
  return textAtOffset(at - 1, boundaryType, startOffset, endOffset);
}

QString PaneAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
  int at = 0;
  int atEnd = 0;
  textAtOffset(offset, boundaryType, &at, &atEnd);
  // atEnd is the exclusive end of the unit and so the start of the next one; at the window's
  // length there is no next one.
  if (boundaryType == QAccessible::NoBoundary || atEnd < 0 || atEnd >= characterCount()) {
    *startOffset = *endOffset = -1;
    return {};
  }
  return textAtOffset(atEnd, boundaryType, startOffset, endOffset);
}

QRect PaneAccessible::characterRect(int offset) const {
  if (lineWindow().texts.isEmpty()) {
    return {};
  }
  ResultPane::Position at;
  positionOf(offset, &at.line, &at.column);
  const QRect box = pane()->characterRect(at);
  return {pane()->viewport()->mapToGlobal(box.topLeft()), box.size()};
}

int PaneAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = pane()->viewport()->mapFromGlobal(point);
  if (!pane()->viewport()->rect().contains(local)) {
    return -1;
  }
  const ResultPane::Position at = pane()->positionAt(local);
  const Window& w = lineWindow();
  // offsetOf would turn a line outside the window into the window's start or end, which is not
  // where the point lies, so the answer is -1.
  if (at.line < w.first || at.line >= w.first + w.texts.size()) {
    return -1;
  }
  return offsetOf(at.line, at.column);
}

void PaneAccessible::scrollToSubstring(int startIndex, int endIndex) {
  ResultPane::Position start;
  ResultPane::Position end;
  positionOf(startIndex, &start.line, &start.column);
  positionOf(endIndex, &end.line, &end.column);
  pane()->ensureVisible(end);
  pane()->ensureVisible(start);  // the start wins when both do not fit
  pane()->viewport()->update();
}

QString PaneAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One look for the whole line as far as a screen reader is told.
  const Window& w = lineWindow();
  const int k = lineOfOffset(w, std::clamp(offset, 0, w.starts.back()));
  *startOffset = w.texts.isEmpty() ? 0 : w.starts[static_cast<std::size_t>(k)];
  *endOffset = w.texts.isEmpty() ? 0 : w.starts[static_cast<std::size_t>(k) + 1];
  return {};
}

void usePaneAccessibility(ResultPane* pane) {
  static const bool installed = [] {
    QAccessible::installFactory(&paneFactory);
    return true;
  }();
  (void)installed;
  // An interface asked for while the pane was being built is a plain
  // widget's: let it go, so that the next question gets the pane's own.
  if (QAccessible::isActive()) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pane);
    if (face != nullptr && face->textInterface() == nullptr) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
  }
}

namespace {

// The pane's interface while an assistive tool listens; without one, Qt
// passes no event on, so none is made and no line for it.
PaneAccessible* listenedTo(ResultPane* pane) {
  if (!QAccessible::isActive()) {
    return nullptr;
  }
  return dynamic_cast<PaneAccessible*>(QAccessible::queryAccessibleInterface(pane));
}

}  // namespace

void announceCaretMove(ResultPane* pane, bool caretMoved, bool selectionMoved) {
  if (!caretMoved && !selectionMoved) {
    return;
  }
  PaneAccessible* text = listenedTo(pane);
  if (text == nullptr) {
    return;
  }
  const int cursor = text->cursorPosition();
  if (selectionMoved) {
    // Without a selection, start and end both stay at the cursor, which reports that the selection
    // is now empty.
    int start = cursor;
    int end = cursor;
    if (text->selectionCount() > 0) {
      text->selection(0, &start, &end);
    }
    QAccessibleTextSelectionEvent event(pane, start, end);
    event.setCursorPosition(cursor);
    QAccessible::updateAccessibility(&event);
  }
  if (caretMoved) {
    QAccessibleTextCursorEvent event(pane, cursor);
    QAccessible::updateAccessibility(&event);
  }
}

void announceNewLines(ResultPane* pane) {
  PaneAccessible* face = listenedTo(pane);
  if (face == nullptr) {
    return;
  }
  // The old text has to be taken first: asking for the new text refreshes the cached window, and
  // the old one is gone. The whole window is reported as replaced, from offset 0.
  const QString before = face->lastWindowText();
  QAccessibleTextUpdateEvent update(pane, 0, before, face->text(0, -1));
  QAccessible::updateAccessibility(&update);
  QAccessibleTextCursorEvent cursor(pane, face->cursorPosition());
  QAccessible::updateAccessibility(&cursor);
}

void announceChangedMarks(ResultPane* pane) {
  PaneAccessible* face = listenedTo(pane);
  if (face == nullptr) {
    return;
  }
  const QString before = face->lastWindowText();
  const QString after = face->text(0, -1);
  // Marks changed outside the window leave its text equal, and then nothing is sent.
  if (before != after) {
    QAccessibleTextUpdateEvent update(pane, 0, before, after);
    QAccessible::updateAccessibility(&update);
  }
}

}  // namespace velmora
