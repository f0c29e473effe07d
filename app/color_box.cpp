/*
 * Builds a combo box of colour swatches and keeps each colour in its item's user data, which is
 * where currentColor reads it. Any change of the index, by the user or by NextColor, renames the
 * box for screen readers, but only a pick by the user can open the chooser.
 */
#include "color_box.h"

#include <QPainter>
#include <QPixmap>

#include "velmora/highlight_colors.h"

namespace velmora {

namespace {

QIcon swatch(const QColor& color) {
  QPixmap pixmap(28, 12);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(QColor(96, 96, 96));
  // An outline drawn with a one-pixel pen reaches one pixel past the given size, so 27 by 11 just
  // fits the 28 by 12 pixmap.
  painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
  return QIcon(pixmap);
}

}  // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
  setIconSize(QSize(28, 12));
  for (const HighlightColor& entry : kHighlightColors) {
    const QColor color(entry.red, entry.green, entry.blue);
    addItem(swatch(color), QString(), color);
    setItemData(count() - 1, QString::fromLatin1(entry.name.data(), entry.name.size()),
                Qt::ToolTipRole);
    setItemData(count() - 1, QString::fromLatin1(entry.name.data(), entry.name.size()),
                Qt::AccessibleTextRole);
  }
  setItemText(kCustomColorIndex, tr("Custom..."));
  // Connected before the start index is set, so that the move to the start colour already names
  // the box.
  connect(this, &QComboBox::currentIndexChanged, this, &ColorBox::nameCurrentColor);
  setCurrentIndex(kStartColorIndex);
  // activated comes from user picks only, and also when the current entry is picked again, so a
  // custom colour can be replaced. A chooser that returns nothing leaves the old colour in place.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (index == kCustomColorIndex && m_chooser) {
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
  setItemIcon(kCustomColorIndex, swatch(m_custom));
  setItemData(kCustomColorIndex, m_custom);
  // A new custom colour does not change the index, so no signal would refresh the name.
  nameCurrentColor();
}

void ColorBox::nameCurrentColor() {
  if (currentIndex() == kCustomColorIndex) {
    setAccessibleName(tr("Custom colour %1").arg(m_custom.name()));
  } else {
    setAccessibleName(itemData(currentIndex(), Qt::AccessibleTextRole).toString());
  }
}

void ColorBox::NextColor() {
  // With 21 entries, index 20 gives 21 % 21 = 0, the first entry.
  setCurrentIndex((currentIndex() + 1) % count());
}

}  // namespace velmora
