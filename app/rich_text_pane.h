// The read-only result pane of the Query page and of the two detail panes:
// Courier New, no word wrap, both scroll bars. It takes a rendered text in
// one piece (rich text when it begins with the RTF header, plain otherwise),
// answers for its lines as bytes of the code page, and saves itself as
// plain text or RTF.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <functional>
#include <string>
#include <string_view>

#include "rtf_codec.h"
#include "velmora/status.h"

namespace velmora {

class RichTextPane : public QTextEdit {
  Q_OBJECT

 public:
  explicit RichTextPane(QWidget* parent = nullptr);

  // Replaces the content by text: lines end at CR LF, LF or CR; a last line
  // end leaves an empty last line, which lineCount does not count. The new
  // content is built aside and shown when complete, so yield (once per
  // line) lets the window repaint meanwhile.
  void loadText(std::string_view text, const std::function<void()>& yield = {});
  void loadDocument(const RichTextDocument& document, const std::function<void()>& yield = {});

  // Selects everything and gives it Courier New, black, pointSize, no style;
  // a later clear keeps that format for new text.
  void resetFormat(int pointSize);
  int pointSize() const { return m_pointSize; }

  // The pane's lines; a last line that is empty is not one of them (a pane
  // whose text ends in a line end, and an empty pane, have no such line).
  int lineCount() const;
  QStringList lines() const;
  std::string lineBytes(int line) const;  // in the active code page

  // The line that holds the caret (the start of the selection), from 0.
  int caretLine() const;
  QString selectedText() const;

  // Colours and underlines the characters of bytes [start, start + length)
  // of a line; bold and italic are taken off them. Ranges outside the line
  // are cut to it.
  void markBytes(int line, std::size_t start, std::size_t length, const QColor& color);

  RichTextDocument toDocument() const;
  std::string toRtf() const;
  std::string toPlainBytes() const;  // every line followed by CR LF, in the code page

  // Both write through a temporary file, so a failed save leaves the old file.
  Status savePlainText(const QString& path) const;
  Status saveRtf(const QString& path) const;

  // The tag hint: shown on hover only while switched on and not empty; "@"
  // starts a new line of the hint.
  void setHintText(const QString& text) { m_hintText = text; }
  QString hintText() const { return m_hintText; }
  void setHintShown(bool shown) { m_hintShown = shown; }
  bool hintShown() const { return m_hintShown; }

 signals:
  // After the pane has handled the event, so the caret already stands where
  // a click put it.
  void mousePressed();
  void mouseReleased();
  void keyReleased();
  void focusLost();

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QTextCharFormat baseFormat() const;
  // An empty document with the pane's font, tabs and options; a document
  // outside the view takes text many times faster than the shown one.
  QTextDocument* freshDocument();
  void adopt(QTextDocument* document);
  int positionOfByte(int line, std::size_t byteOffset) const;

  int m_pointSize = 11;
  QString m_hintText;
  bool m_hintShown = true;
};

}  // namespace velmora
