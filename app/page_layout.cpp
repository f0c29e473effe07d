#include "page_layout.h"

#include <QFrame>

namespace velmora {

QWidget* rowSeparator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace velmora
