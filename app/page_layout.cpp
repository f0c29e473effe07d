#include "page_layout.h"

#include <QFrame>
#include <QHeaderView>

namespace velmora {

QFont headerFont(const QFont& windowFont) {
  QFont font(windowFont.family(), windowFont.pointSize());
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void setUpResultTable(QTableView* view, const QFont& windowFont) {
  view->horizontalHeader()->setFont(headerFont(windowFont));
  view->setShowGrid(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->setVisible(false);
}

QWidget* rowSeparator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace velmora
