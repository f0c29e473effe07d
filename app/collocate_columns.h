// The Colligate table's columns as its rows change: the number columns widen
// to their widest cell (a corpus of millions of tokens has counts of eight
// digits and more), never below their laid-out widths, and the header shows
// the arrow of the last column sort until a new table comes.
#pragma once

#include <QObject>
#include <QTableView>

#include "collocate_table_model.h"

namespace velmora {

class CollocateColumns : public QObject {
  Q_OBJECT

 public:
  // view shows model; both must outlive this object.
  CollocateColumns(QTableView* view, CollocateTableModel* model, QObject* parent = nullptr);

  // The arrow for a sort by column after clicks header clicks (descending
  // when odd); column 0 sorts nothing and shows none.
  void showSort(int column, int clicks);

 private:
  // fromDesign: a new table starts from the laid-out widths; a change of
  // the rows (a merge, a rename) only widens.
  void fitColumns(bool fromDesign);

  QTableView* m_view;
  CollocateTableModel* m_model;
};

}  // namespace velmora
