/*
 * Paints the mark and the name into one transparent pixmap, with sizes taken from the height so
 * that the picture scales as a whole. The mark stays inside the leftmost square of that height,
 * which the main window cuts out for its icon.
 */
#include "logo.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

QPixmap velmoraLogo(int height) {
  QFont font(QStringLiteral("Arial"));
  // Multiplying first keeps the integer division from giving 0: a height of 64 gives 35 pixels,
  // the text starting at 64 + 10 = 74 and a right margin of 8.
  font.setPixelSize(height * 55 / 100);
  font.setBold(true);
  const QString name = QStringLiteral("Velmora");
  const int textLeft = height + height / 6;
  const int width = textLeft + QFontMetrics(font).horizontalAdvance(name) + height / 8;
  QPixmap pixmap(width, height);
  // A new pixmap has undefined content until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  // A square with a "V" of three concordance lines, then the name.
  const QRectF mark(0, 0, height, height);
  QLinearGradient fill(mark.topLeft(), mark.bottomRight());
  fill.setColorAt(0, QColor(0, 128, 255));
  fill.setColorAt(1, QColor(128, 0, 160));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(mark.adjusted(1, 1, -1, -1), height * 0.18, height * 0.18);
  QPen line(Qt::white, height * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(line);
  QPainterPath v;
  v.moveTo(height * 0.22, height * 0.24);
  v.lineTo(height * 0.5, height * 0.78);
  v.lineTo(height * 0.78, height * 0.24);
  painter.drawPath(v);
  // Drawn after the V and partly transparent, so the V shows through the bar.
  painter.setPen(QPen(QColor(255, 255, 255, 150), height * 0.04, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(height * 0.16, height * 0.5), QPointF(height * 0.84, height * 0.5));

  painter.setFont(font);
  painter.setPen(QColor(40, 40, 90));
  painter.drawText(QRect(textLeft, 0, width - textLeft, height), Qt::AlignVCenter | Qt::AlignLeft,
                   name);
  return pixmap;
}

}  // namespace velmora
