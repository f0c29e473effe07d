/*
 * Draws a plot scene in three layers, rectangles, then lines, then texts, so that later shapes lie
 * over earlier ones. For a PNG the scene is painted into an image, encoded in memory and handed to
 * the atomic writer; for an SVG the painter is left out and the engine's writer gets the scene
 * itself. Both file forms take their font family from a default PlotStyle.
 */
#include "plot_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <string_view>

#include "velmora/text_file.h"

namespace velmora {
namespace {

QColor qColor(const PlotColor& color) {
  return QColor(color.r, color.g, color.b);
}

}  // namespace

void paintPlotScene(QPainter& painter, const PlotScene& scene, const QString& fontFamily) {
  painter.save();
  painter.fillRect(QRectF(0, 0, scene.width, scene.height), Qt::white);
  for (const PlotRect& rect : scene.rects) {
    // A missing stroke or fill has to be set as no pen or no brush, or the rectangle would keep
    // the colours of the one before it.
    painter.setPen(rect.stroke ? QPen(qColor(*rect.stroke), 1) : QPen(Qt::NoPen));
    painter.setBrush(rect.fill ? QBrush(qColor(*rect.fill)) : QBrush(Qt::NoBrush));
    // Half a pixel in, so a one-pixel outline falls on whole pixels.
    painter.drawRect(QRectF(rect.x + 0.5, rect.y + 0.5, rect.width - 1, rect.height - 1));
  }
  for (const PlotLine& line : scene.lines) {
    QPen pen(qColor(line.color), line.width);
    // Qt's default square cap would lengthen each line by half its width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(line.x1, line.y1 + (line.tick ? 0 : 0.5)),
                     QPointF(line.x2, line.y2 + (line.tick ? 0 : 0.5)));
  }
  for (const PlotText& text : scene.texts) {
    QFont font(fontFamily);
    font.setPixelSize(static_cast<int>(text.size));
    font.setBold(text.bold);
    painter.setFont(font);
    painter.setPen(qColor(text.color));
    const QString shown =
        QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
    // The text is drawn from its left end, so the other alignments move x back: at x 100 a text 30
    // wide starts at 70 when right-aligned, at 85 when centred.
    const double width = QFontMetricsF(font).horizontalAdvance(shown);
    double x = text.x;
    if (text.align == PlotAlign::kRight) {
      x -= width;
    } else if (text.align == PlotAlign::kCenter) {
      x -= width / 2;
    }
    painter.drawText(QPointF(x, text.y), shown);
  }
  painter.restore();
}

const QString& plotFontFamily() {
  static const QString family = QString::fromStdString(PlotStyle{}.fontFamily);
  return family;
}

QImage plotSceneImage(const PlotScene& scene) {
  // Rounded up, so a width of 300.2 gives 301 pixels and no edge is cut off.
  QImage image(static_cast<int>(std::ceil(scene.width)), static_cast<int>(std::ceil(scene.height)),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintPlotScene(painter, scene, plotFontFamily());
  return image;
}

Status writePlotScene(const std::string& target, const PlotScene& scene, bool svg) {
  if (svg) {
    // The engine's SVG writer draws any scene.
    return writeFileAtomically(target, dispersionSvg(scene, PlotStyle{}.fontFamily),
                               WriteTarget::kUserOutput);
  }
  // Encoding into memory first means that a failed encoding returns before the target is touched.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!plotSceneImage(scene).save(&buffer, "PNG")) {
    return Status::ioError("Cannot write \"" + target + "\": the picture could not be encoded");
  }
  return writeFileAtomically(target, std::string_view(png.constData(), png.size()),
                             WriteTarget::kUserOutput);
}

}  // namespace velmora
