// Small layout helpers shared by the pages.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QTableView>
#include <QWidget>

namespace velmora {

// Adds a caption label (the widget's buddy) and the widget to a row.
inline void addLabelled(QBoxLayout* row, const QString& caption, QWidget* widget) {
  auto* label = new QLabel(caption, widget->parentWidget());
  label->setBuddy(widget);
  row->addWidget(label);
  row->addWidget(widget);
}

// The window's font for a list view's header, with every attribute set, so
// that the list's own font (fixed pitch, pixel size) does not leak into it.
QFont headerFont(const QFont& windowFont);

// The look the pages' result tables share: a grid, whole rows selected (several
// at once), nothing editable, no row numbers, the header in the window's font.
void setUpResultTable(QTableView* view, const QFont& windowFont);

// A thin vertical line between groups of a row.
QWidget* rowSeparator(QWidget* parent);

// The controls of a command's display row, left to right.
struct DisplayRowControls {
  QCheckBox* caseBox;
  QCheckBox* literalBox;
  QCheckBox* posBox;
  QComboBox* leftMode;
  QComboBox* centerMode;
  QComboBox* rightMode;
  QComboBox* sortOrder;
  QCheckBox* changeMode;
};

// Lays out the row the Query and Count pages share on panel: the case and
// shortcut boxes, the three modes, the sort order and "Change Mode".
void layOutDisplayRow(QWidget* panel, const DisplayRowControls& controls);

}  // namespace velmora
