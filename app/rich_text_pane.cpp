#include "rich_text_pane.h"

#include <QFont>
#include <QHelpEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>

#include "qt_text.h"
#include "velmora/pane_info.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

namespace {

// The style hint and fixed pitch steer Qt to another typewriter face where Courier New is not
// installed, so that columns still line up.
QFont paneFont(int pointSize) {
  QFont font(QStringLiteral("Courier New"), pointSize);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

}  // namespace

RichTextPane::RichTextPane(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  setFont(paneFont(m_pointSize));
  document()->setDefaultFont(paneFont(m_pointSize));
  setCurrentCharFormat(baseFormat());
  // Tab stops every half inch, as rich-text documents have them by default;
  // the rendered lines align their columns with tabs.
  setTabStopDistance(logicalDpiX() / 2.0);
}

QTextCharFormat RichTextPane::baseFormat() const {
  // Each property is set outright, so that setCharFormat with this format wipes earlier colours
  // and styles. It reads m_pointSize, which must be up to date before the call.
  QTextCharFormat format;
  format.setFont(paneFont(m_pointSize));
  format.setForeground(QColor(Qt::black));
  format.setFontWeight(QFont::Normal);
  format.setFontUnderline(false);
  format.setFontItalic(false);
  return format;
}

void RichTextPane::resetFormat(int pointSize) {
  m_pointSize = pointSize;
  document()->setDefaultFont(paneFont(pointSize));
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  // This replaces the formats and does not merge them, so the marks made by markBytes and the
  // colours of a loaded rich text are lost too.
  cursor.setCharFormat(baseFormat());
  setCurrentCharFormat(baseFormat());
}

QTextDocument* RichTextPane::freshDocument() {
  auto* fresh = new QTextDocument(this);  // the pane's child: the pane frees it
  fresh->setUndoRedoEnabled(false);
  fresh->setDefaultFont(paneFont(m_pointSize));
  // The no-wrap mode and the tab stops set in the constructor are kept in the document's text
  // option; without this copy they would be gone after the first load.
  fresh->setDefaultTextOption(document()->defaultTextOption());
  fresh->setDocumentMargin(document()->documentMargin());
  return fresh;
}

void RichTextPane::adopt(QTextDocument* fresh) {
  setDocument(fresh);  // the old document, a child of the pane, goes with it
  // The insertion format belongs to the view's cursor, which starts afresh with the new document,
  // so it is given again after the swap.
  setCurrentCharFormat(baseFormat());
  moveCursor(QTextCursor::Start);
}

// The bytes behind text are read between the calls of yield, so they must stay alive and unchanged
// until this returns. Plain text "a\r\nb\r\n" gives the blocks "a", "b" and an empty one, of which
// lineCount counts two.
void RichTextPane::loadText(std::string_view text, const std::function<void()>& yield) {
  if (hasRtfHeader(text)) {
    loadDocument(readRtf(text, activeCodePage()), yield);
    return;
  }
  // Every line end becomes a block break; a last one leaves an empty last
  // block, as in a document that ends with a paragraph mark.
  QTextDocument* fresh = freshDocument();
  QTextCursor cursor(fresh);
  const QTextCharFormat format = baseFormat();
  cursor.beginEditBlock();
  bool first = true;
  for (const std::string_view line : splitLines(text)) {
    // A new document already has one empty block, which takes the first line; a break before it
    // would put a blank line on top.
    if (!first) {
      cursor.insertBlock();
    }
    first = false;
    cursor.insertText(fromBytes(line), format);
    if (yield) {
      yield();
    }
  }
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    cursor.insertBlock();
  }
  cursor.endEditBlock();
  adopt(fresh);
}

void RichTextPane::loadDocument(const RichTextDocument& rich, const std::function<void()>& yield) {
  QTextDocument* fresh = freshDocument();
  QTextCursor cursor(fresh);
  cursor.beginEditBlock();
  bool first = true;
  for (const auto& paragraph : rich.paragraphs) {
    if (!first) {
      cursor.insertBlock();
    }
    first = false;
    for (const auto& run : paragraph) {
      // Starting from the base format keeps Courier New for the run, and black where the run has
      // no valid colour.
      QTextCharFormat format = baseFormat();
      if (run.format.color.isValid()) {
        format.setForeground(run.format.color);
      }
      format.setFontWeight(run.format.bold ? QFont::Bold : QFont::Normal);
      format.setFontUnderline(run.format.underline);
      // RTF sizes are half points: 22 gives 11 points and 23 gives 11.5.
      format.setFontPointSize(run.format.halfPoints / 2.0);
      cursor.insertText(run.text, format);
    }
    if (yield) {
      yield();
    }
  }
  cursor.endEditBlock();
  adopt(fresh);
}

int RichTextPane::lineCount() const {
  const QTextDocument* doc = document();
  int count = doc->blockCount();
  // A block's length includes its separator, so an empty block has length 1. One such block at
  // most is dropped: an empty pane has 0 lines, and a text ending in two line ends keeps one blank
  // line.
  if (count > 0 && doc->lastBlock().length() <= 1) {
    --count;  // an empty last line is no line of its own
  }
  return count;
}

QStringList RichTextPane::lines() const {
  QStringList out;
  const int count = lineCount();
  QTextBlock block = document()->firstBlock();
  for (int i = 0; i < count && block.isValid(); ++i, block = block.next()) {
    out.push_back(block.text());
  }
  return out;
}

std::string RichTextPane::lineBytes(int line) const {
  const QTextBlock block = document()->findBlockByNumber(line);
  // A line number out of range gives the same empty string as a blank line, so callers that must
  // tell them apart compare with lineCount.
  return block.isValid() ? toBytes(block.text()) : std::string();
}

int RichTextPane::caretLine() const {
  return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

QString RichTextPane::selectedText() const {
  QString text = textCursor().selectedText();
  // Qt joins selected blocks with U+2029, which other programs would not take as a line end.
  text.replace(QChar::ParagraphSeparator, QChar('\n'));
  return text;
}

// Decodes the bytes before the offset and counts the resulting characters. In a block at position
// 10 that starts with two double-byte characters, offset 4 gives 2 characters and so position 12.
// The offset should fall between characters, as the part before it is decoded alone.
int RichTextPane::positionOfByte(int line, std::size_t byteOffset) const {
  const QTextBlock block = document()->findBlockByNumber(line);
  const std::string bytes = toBytes(block.text());
  byteOffset = std::min(byteOffset, bytes.size());
  return block.position() +
         static_cast<int>(fromBytes(std::string_view(bytes).substr(0, byteOffset)).size());
}

void RichTextPane::markBytes(int line, std::size_t start, std::size_t length, const QColor& color) {
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid() || length == 0) {
    return;
  }
  QTextCursor cursor(document());
  // Both ends are cut to the line by positionOfByte, so a range that starts past the end selects
  // nothing and leaves the text as it was.
  cursor.setPosition(positionOfByte(line, start));
  cursor.setPosition(positionOfByte(line, start + length), QTextCursor::KeepAnchor);
  QTextCharFormat mark;
  mark.setForeground(color);
  mark.setFontUnderline(true);
  mark.setFontWeight(QFont::Normal);
  mark.setFontItalic(false);
  // Merging changes just the four properties set above; the font family and size of the text stay.
  cursor.mergeCharFormat(mark);
}

RichTextDocument RichTextPane::toDocument() const {
  RichTextDocument rich;
  rich.defaultHalfPoints = m_pointSize * 2;
  // Every block, the empty last one included, so that a saved document
  // reads back with the same blocks; an empty pane has no paragraph.
  if (document()->isEmpty()) {
    return rich;
  }
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    // The paragraph is added before its runs, so a block without fragments still counts, and
    // append below puts the runs into this last paragraph.
    rich.paragraphs.emplace_back();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) {
        continue;
      }
      const QTextCharFormat format = fragment.charFormat();
      RichTextFormat run;
      // Text from the load methods has a brush, black by default, so plain text is saved with an
      // explicit black and not the automatic colour.
      if (format.foreground().style() != Qt::NoBrush) {
        run.color = format.foreground().color();
      }
      run.bold = format.fontWeight() >= QFont::Bold;
      run.underline = format.fontUnderline();
      const double points = format.fontPointSize() > 0 ? format.fontPointSize() : m_pointSize;
      // The nearest half point is taken: 11 points give 22, the unit that loadDocument divides by
      // 2 again.
      run.halfPoints = static_cast<int>(std::lround(points * 2));
      rich.append(fragment.text(), run);
    }
  }
  return rich;
}

std::string RichTextPane::toRtf() const {
  return writeRtf(toDocument(), activeCodePage());
}

std::string RichTextPane::toPlainBytes() const {
  std::string out;
  // lines() leaves out an empty last block, so a text saves to the same bytes whether or not it
  // was loaded with a last line end.
  for (const QString& line : lines()) {
    out += toBytes(line);
    out += "\r\n";
  }
  return out;
}

Status RichTextPane::savePlainText(const QString& path) const {
  return writeFileAtomically(toPathBytes(path), toPlainBytes());
}

Status RichTextPane::saveRtf(const QString& path) const {
  return writeFileAtomically(toPathBytes(path), toRtf());
}

bool RichTextPane::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (m_hintShown && !m_hintText.isEmpty()) {
      QString text = m_hintText;
      // The timeout is worked out from the hint with its "@" signs still in; the replacement below
      // changes the local copy and leaves m_hintText alone.
      const int timeout = hintHideTimeout(toBytes(m_hintText));
      QToolTip::showText(help->globalPos(), text.replace(QChar('@'), QChar('\n')), this, QRect(),
                         timeout);
    } else {
      QToolTip::hideText();
      // An ignored tooltip event goes on to the parent widget, which may show a hint of its own.
      event->ignore();
    }
    return true;
  }
  return QTextEdit::event(event);
}

void RichTextPane::mousePressEvent(QMouseEvent* event) {
  // The base class moves the caret first; with the signal sent before it, a slot that asks
  // caretLine would get the previous line.
  QTextEdit::mousePressEvent(event);
  emit mousePressed();
}

void RichTextPane::mouseReleaseEvent(QMouseEvent* event) {
  QTextEdit::mouseReleaseEvent(event);
  emit mouseReleased();
}

void RichTextPane::keyReleaseEvent(QKeyEvent* event) {
  QTextEdit::keyReleaseEvent(event);
  emit keyReleased();
}

void RichTextPane::focusOutEvent(QFocusEvent* event) {
  QTextEdit::focusOutEvent(event);
  emit focusLost();
}

}  // namespace velmora
