/*
 * Gives the pages one common look for their result tables and for the row of display controls. The
 * functions keep no state: they set up the widgets passed in, and Qt's parent ownership takes care
 * of the separators and layouts they create.
 */
#include "page_layout.h"

#include <QFrame>
#include <QHeaderView>

namespace velmora {

QFont headerFont(const QFont& windowFont) {
  // Expects a window font sized in points; pointSize() is -1 for one sized in pixels.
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

void layOutDisplayRow(QWidget* panel, const DisplayRowControls& controls) {
  // Installs itself as the panel's layout, so the panel must not have one yet.
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(controls.caseBox);
  row->addWidget(controls.literalBox);
  row->addWidget(controls.posBox);
  row->addWidget(rowSeparator(panel));
  addLabelled(row, QObject::tr("Left:"), controls.leftMode);
  addLabelled(row, QObject::tr("Center:"), controls.centerMode);
  addLabelled(row, QObject::tr("Right:"), controls.rightMode);
  row->addWidget(rowSeparator(panel));
  addLabelled(row, QObject::tr("Sort by:"), controls.sortOrder);
  row->addWidget(controls.changeMode);
  // Takes up the spare width, which keeps the controls packed to the left.
  row->addStretch(1);
}

}  // namespace velmora
