// The read-only result pane of the Query page and of the two detail panes:
// a view over the engine's display lines that draws only the lines in
// sight (Courier New, no wrap, both scroll bars), so a concordance of
// millions of lines shows at once and costs no more than its records. It
// keeps a caret and a selection of characters, the highlight's marks as
// spans beside the lines, copies the selected lines' plain text and saves
// the lines as plain text or rich text. A screen reader reads it through
// the accessible interface of pane_accessible.h.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/display_lines.h"
#include "velmora/highlight.h"
#include "velmora/status.h"

namespace velmora {

class ResultPane : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // A place between characters: line from 0, column in characters of the
  // line's text (UTF-16 units).
  struct Position {
    int line = 0;
    int column = 0;
    auto operator<=>(const Position&) const = default;
  };

  // A marked run of characters as the pane shows it.
  struct ShownMark {
    int line = 0;
    int position = 0;  // first character within the line
    QString text;
    QColor color;
  };

  explicit ResultPane(QWidget* parent = nullptr);

  // Shows lines in place of what the pane showed: the old lines and marks
  // are let go untouched, the caret goes to the start.
  void setLines(std::shared_ptr<const DisplayLines> lines);
  // Plain text split at CR LF, LF or CR (a last line end makes no line of
  // its own), or a rich-text document (it begins with the RTF header), whose
  // paragraphs become the lines.
  void loadText(std::string_view text);
  void clear();

  // The point size of the lines shown from now on.
  void resetFormat(int pointSize);
  int pointSize() const { return m_pointSize; }

  const DisplayLines& displayLines() const { return *m_lines; }
  std::shared_ptr<const DisplayLines> sharedLines() const { return m_lines; }
  int lineCount() const { return m_lines->lineCount(); }
  QString lineText(int line) const;
  std::string lineBytes(int line) const;  // in the active code page
  QStringList lines() const;              // every line: for small panes
  // No line holds anything but blanks (an empty pane too).
  bool isBlank() const;
  // Line texts for a search over the pane (safe from several threads),
  // counted as lines made.
  TDisplay::LineTextFn lineTexts() const;

  // The line that holds the caret (the start of the selection), from 0.
  int caretLine() const;
  Position caret() const { return m_caret; }
  Position anchor() const { return m_anchor; }  // the selection's other end
  // The lines the caret can stand on: after a last line end, the empty
  // line that follows it too.
  int caretLines() const;
  QString selectedText() const;  // lines joined by "\n"
  bool hasSelection() const { return m_anchor != m_caret; }
  void setSelection(Position anchor, Position caret);
  void selectAll();
  void copy() const;  // the selected text to the clipboard
  // The middle of the character at position, in viewport coordinates,
  // scrolled into view first.
  QPoint pointOf(Position position);
  // The box of the character at position (past a line's end: a character's
  // width), in viewport coordinates, where the lines stand now.
  QRect characterRect(Position position) const;
  // The place between characters nearest to point, in viewport coordinates.
  Position positionAt(const QPoint& point) const;
  void ensureVisible(Position position);
  int firstVisibleLine() const;
  int visibleLineCount() const;
  // Counts the contents shown: a new count whenever the lines are replaced.
  quint64 contentGeneration() const { return m_generation; }

  // One highlight's marks, underlined in color over the earlier ones.
  void addMarks(const QColor& color, std::vector<MarkSpan> spans);
  const std::vector<MarkLayer>& markLayers() const { return m_marks; }
  std::vector<ShownMark> shownMarks() const;  // every marked run, for small panes

  std::string toPlainBytes() const;  // every line followed by CR LF, in the code page
  std::string toRtf() const;         // the lines and their marks as rich text
  // Both write through a temporary file, so a failed save leaves the old file.
  Status savePlainText(const QString& path) const;
  Status saveRtf(const QString& path) const;

  // The tag hint: shown on hover only while switched on and not empty; "@"
  // starts a new line of the hint.
  void setHintText(const QString& text) { m_hintText = text; }
  QString hintText() const { return m_hintText; }
  void setHintShown(bool shown) { m_hintShown = shown; }
  bool hintShown() const { return m_hintShown; }

  // The margin mark of a line that shows hit hitIndex: its colour (invalid:
  // none) and the name a screen reader says after the line's text. Set,
  // the pane shows a margin strip left of its lines while shown is true;
  // empty: no strip. The strip is repainted by updateLineMarks;
  // showLineMarks also tells a screen reader the marks may have changed.
  struct LineMark {
    QColor color;
    QString name;
  };
  using LineMarkFn = std::function<LineMark(int32_t hitIndex)>;
  void setLineMarks(LineMarkFn marks);
  void showLineMarks(bool shown);
  bool lineMarksShown() const;
  void updateLineMarks();
  // The mark of pane line line (an invalid colour and no name: none).
  QColor lineMark(int line) const;
  QString lineMarkName(int line) const;
  // Counts the calls of showLineMarks: what a reader of the names caches by.
  quint64 lineMarksGeneration() const { return m_marksGeneration; }

  // How many line texts the pane has made since the count was reset: for
  // painting, copying, saving and searching. A new content never makes the
  // old lines again.
  quint64 linesMade() const { return m_linesMade->load(); }
  void resetLinesMade() { m_linesMade->store(0); }

 signals:
  void selectionChanged();
  void textChanged();  // new lines, emptied, or marks added
  // After the pane has handled the event, so the caret already stands where
  // a click put it.
  void mousePressed();
  void mouseReleased();
  void keyReleased();
  void focusLost();

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct ShownLine;
  ShownLine shownLine(int line) const;
  QString madeText(int line) const;
  void replaceLines(std::shared_ptr<const DisplayLines> lines, bool endsWithLineEnd);
  void updateScrollBars();
  void placeMarkStrip();
  int lineHeight() const;
  double tabStop() const;
  std::vector<double> characterEdges(const QString& text) const;
  void moveCaret(Position caret, bool keepAnchor);
  int lineLength(int line) const;
  bool handleHint(QEvent* event);

  std::shared_ptr<const DisplayLines> m_lines;
  std::vector<MarkLayer> m_marks;
  int m_pointSize = 11;
  QFont m_font;
  QFont m_boldFont;
  Position m_anchor;
  Position m_caret;
  bool m_dragging = false;
  bool m_endsWithLineEnd = false;
  int m_widestSeen = 0;  // the widest line drawn, in pixels: the horizontal range
  QString m_hintText;
  bool m_hintShown = true;
  quint64 m_generation = 0;
  std::shared_ptr<std::atomic<quint64>> m_linesMade;
  class MarkStrip;
  MarkStrip* m_markStrip = nullptr;
  LineMarkFn m_lineMarks;
  quint64 m_marksGeneration = 0;
};

}  // namespace velmora
