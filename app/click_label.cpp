/*
 * Extends a plain label with click signals, a hover colour, a height that follows the number of
 * text lines, and painting that cuts long lines. The settings work separately: the size hints read
 * the line limit and the elided flag, and paintEvent() takes over from QLabel only when the label
 * is elided.
 */
#include "click_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace velmora {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

QSize ClickLabel::sizeHint() const {
  if (m_lineLimit <= 0) {
    return QLabel::sizeHint();
  }
  // A set text updates the geometry, so the height follows each change.
  const int lines = text().isEmpty() ? 0 : static_cast<int>(text().count(QChar('\n'))) + 1;
  const int shown = std::min(lines, m_lineLimit);
  // With a limit of 3, a text of five lines and a font height of 16, this gives 3 * 16 + 2 = 50
  // pixels.
  return {QLabel::sizeHint().width(), shown == 0 ? 0 : shown * fontMetrics().height() + 2};
}

QSize ClickLabel::minimumSizeHint() const {
  QSize least = QLabel::minimumSizeHint();
  // An elided label cuts its lines: the longest of them never sets the
  // least width of the window, which would otherwise grow past the screen.
  if (m_elided) {
    least.setWidth(
        std::min(least.width(), fontMetrics().horizontalAdvance(QStringLiteral("Hit(s): 0..."))));
  }
  if (m_lineLimit > 0) {
    // The least height equals the hinted one, so a layout short of room cannot squeeze the lines.
    least.setHeight(sizeHint().height());
  }
  return least;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged off the label and released outside it does not count as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QLabel::mouseReleaseEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Qt also sends the two releases of a double click, so clicked() fires before and after this
    // signal.
    emit doubleClicked();
  }
  QLabel::mouseDoubleClickEvent(event);
}

void ClickLabel::enterEvent(QEnterEvent* event) {
  if (m_hoverColor.isValid()) {
    // Saved at each entry, so that leaving brings back the colours the label had just before.
    m_restingPalette = palette();
    QPalette hover = palette();
    hover.setColor(QPalette::WindowText, m_hoverColor);
    setPalette(hover);
  }
  QLabel::enterEvent(event);
}

void ClickLabel::leaveEvent(QEvent* event) {
  if (m_hoverColor.isValid()) {
    setPalette(m_restingPalette);
  }
  QLabel::leaveEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
  if (!m_elided) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QRect area = contentsRect();
  const QStringList lines = text().split(QChar('\n'));
  const int lineHeight = fontMetrics().height();
  // Centres the block of lines: two lines of 16 pixels in a height of 50 start (50 - 32) / 2 = 9
  // below the top. A block taller than the area starts at the top, so its first lines stay
  // visible.
  int y =
      area.top() + std::max(0, (area.height() - lineHeight * static_cast<int>(lines.size())) / 2);
  for (QString line : lines) {
    // A text with CR LF line ends keeps its CR after the split at the line feed.
    line.remove(QChar('\r'));
    const QString shown = fontMetrics().elidedText(line, Qt::ElideRight, area.width());
    style()->drawItemText(&painter, QRect(area.left(), y, area.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                          foregroundRole());
    y += lineHeight;
  }
}

}  // namespace velmora
