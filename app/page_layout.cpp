#include "page_layout.h"

#include <QFrame>

namespace velmora {

QFont headerFont(const QFont& windowFont) {
  QFont font(windowFont.family(), windowFont.pointSize());
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QWidget* rowSeparator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace velmora
