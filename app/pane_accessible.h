// What a screen reader gets from a result pane: Qt's accessible text
// interface over a window of the pane's lines around the caret and the
// selection, never the whole document, so a pane of millions of lines
// answers as fast as one of ten. Offsets count characters from the window's
// first line, each line followed by "\n" (the pane's last line by none); the
// window moves with the caret, and the description tells the caret's line
// of all ("Line 5 of 120."). A line with a margin mark is read with its
// name after the text ("..., category: idiom"); the caret and the
// selection never stand in that part.
#pragma once

#include <QAccessibleWidget>
#include <QStringList>
#include <vector>

namespace velmora {

class ResultPane;

class PaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PaneAccessible(ResultPane* pane);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // The text of the window made last, even of lines the pane no longer
  // shows ("" when none was asked for yet): what a new content replaces.
  QString lastWindowText() const;

 private:
  // Lines [first, first + texts.size()) of one content of the pane, as
  // read (with their marks' names); paneLengths[k] is the length of line
  // first + k in the pane, starts[k] its offset, starts.back() the count.
  struct Window {
    quint64 generation = 0;
    quint64 marks = 0;
    bool made = false;
    int first = 0;
    QStringList texts;
    std::vector<int> paneLengths;
    std::vector<int> starts;
  };
  ResultPane* pane() const;
  const Window& lineWindow() const;
  // Line k of the window as offsets count it: with its "\n" unless it is
  // the pane's last line.
  QString windowLine(const Window& window, int k) const;
  int lineOfOffset(const Window& window, int offset) const;  // k in the window
  int offsetOf(int line, int column) const;
  void positionOf(int offset, int* line, int* column) const;

  mutable Window m_window;
};

// Makes every result pane answer with a PaneAccessible from now on.
void usePaneAccessibility(ResultPane* pane);
// Tell a screen reader that the caret or the selection moved, or that the
// pane shows new lines; nothing is made while no assistive tool listens.
void announceCaretMove(ResultPane* pane, bool caretMoved, bool selectionMoved);
void announceNewLines(ResultPane* pane);
// Tell a screen reader the lines read otherwise, when a mark's name came or
// went; nothing when the text read is the same.
void announceChangedMarks(ResultPane* pane);

}  // namespace velmora
