// The collocate table as a virtual model over the engine's rows: the page
// keeps the rows (cell texts as bytes), and a cell becomes a QString only
// when the view paints it, so a table of hundreds of thousands of
// collocates costs nothing until it is scrolled to. The colours of the
// table come from the data roles.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <array>
#include <vector>

#include "velmora/collocate_table.h"

namespace velmora {

class CollocateTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit CollocateTableModel(QObject* parent = nullptr);

  // The rows shown, in table order; the model owns them.
  const CollocateRows& rows() const { return m_rows; }
  void setRows(CollocateRows rows);
  void clear() { setRows({}); }

  // Sorts by the column sort's comparison and renumbers the rows.
  void sortRows(int sortColumn, int sortClicks);
  // Runs edit on the rows (the engine's table edits) and shows the rows it
  // leaves; the view keeps no selection across it.
  template <typename Edit>
  auto editRows(Edit&& edit) {
    beginResetModel();
    m_cachedRow = -1;
    struct EndReset {
      CollocateTableModel* model;
      ~EndReset() { model->endResetModel(); }
    } end{this};
    return edit(m_rows);
  }

  // The table's font; the bold cells take its bold form.
  void setTableFont(const QFont& font);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // Column widths as laid out (0: the view's default) and alignments.
  static int designWidth(int column);
  static Qt::Alignment alignment(int column);
  // True for the columns that widen to their widest cell (the numbers);
  // the collocate column keeps its width, elides and shows a cut cell whole
  // in its tooltip.
  static bool fitsWidestCell(int column);
  // Up to limit rows whose cells in column have the most characters: the
  // widest cells are among them.
  std::vector<int> longestCellRows(int column, std::size_t limit) const;

 private:
  // The view asks for a row cell by cell and role by role: a row's texts
  // are made once per visit.
  const std::array<QString, kCollocateColumns>& cachedRow(int row) const;
  void rowsChanged();

  CollocateRows m_rows;
  QFont m_font;
  QFont m_boldFont;
  mutable int m_cachedRow = -1;
  mutable std::array<QString, kCollocateColumns> m_cachedCells;
};

}  // namespace velmora
