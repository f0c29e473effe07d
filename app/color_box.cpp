#include "color_box.h"

#include <QPainter>
#include <QPixmap>

namespace velmora {

namespace {

const QColor kFixedColors[] = {
    QColor(0, 0, 0),       QColor(128, 0, 0),     QColor(0, 128, 0),     QColor(128, 128, 0),
    QColor(0, 0, 128),     QColor(128, 0, 128),   QColor(0, 128, 128),   QColor(128, 128, 128),
    QColor(192, 192, 192), QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(255, 255, 0),
    QColor(0, 0, 255),     QColor(255, 0, 255),   QColor(0, 255, 255),   QColor(255, 255, 255),
    QColor(192, 220, 192), QColor(166, 202, 240), QColor(255, 251, 240), QColor(160, 160, 164),
};
// black, maroon, green, olive, navy, purple, teal, gray, silver, red, lime,
// yellow, blue, fuchsia, aqua, white, money green, sky blue, cream, medium gray

QIcon swatch(const QColor& color) {
  QPixmap pixmap(28, 12);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(QColor(96, 96, 96));
  painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
  return QIcon(pixmap);
}

}  // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
  setIconSize(QSize(28, 12));
  addItem(swatch(m_custom), tr("Custom..."), m_custom);
  for (const QColor& color : kFixedColors) {
    addItem(swatch(color), QString(), color);
  }
  setCurrentIndex(kRedIndex);
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (index == kCustomIndex && m_chooser) {
      if (const auto chosen = m_chooser(m_custom)) {
        setCustomColor(*chosen);
      }
    }
  });
}

QColor ColorBox::currentColor() const {
  return currentData().value<QColor>();
}

void ColorBox::setCustomColor(const QColor& color) {
  m_custom = color;
  updateCustomSwatch();
}

void ColorBox::updateCustomSwatch() {
  setItemIcon(kCustomIndex, swatch(m_custom));
  setItemData(kCustomIndex, m_custom);
}

void ColorBox::NextColor() {
  setCurrentIndex((currentIndex() + 1) % count());
}

}  // namespace velmora
