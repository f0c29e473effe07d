// The rows of the Count list as a virtual table over the groups of the last
// count: nothing is kept per row; a row's five cells are built when the view
// asks for them, reading the sort selector at that moment, so a change of the
// selector flips the node column at the next repaint.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <string>

#include "velmora/count_rows.h"
#include "velmora/projection.h"
#include "velmora/tokens.h"

namespace velmora {

class CountListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNo = 0, kFreq, kLeft, kCenter, kRight, kColumnCount };

  // sortType answers what the sort selector shows now ("Freq.", "CENTER-R"...).
  CountListModel(std::function<std::string()> sortType, QObject* parent = nullptr);

  // Shows groups with widths: the model reads them in place, so they must
  // stay unchanged until the next showGroups or clear.
  void showGroups(const TArrResultStr* groups, const TColumnWidths& widths);
  void clear();

  // The list's font; the "Freq." cells take its bold form.
  void setListFont(const QFont& font);

  // The cells of row k exactly as the list shows them (bytes of the code page).
  CountRowCells rowCells(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The display width (in characters) of every cell of a context column:
  // the cells of a column are padded to one width, so the first row's tells.
  // 0 without rows.
  int cellCharacters(int column) const;

  // Captions and design widths of the five columns.
  static QString caption(int column);
  static int designWidth(int column);

 private:
  // The view asks for a row cell by cell and role by role; the row's texts
  // are built once per visit and kept until another row (or sort) is asked.
  const std::array<QString, kColumnCount>& cachedRow(int row) const;

  std::function<std::string()> m_sortType;
  const TArrResultStr* m_groups = nullptr;
  TColumnWidths m_widths;
  QFont m_boldFont;

  mutable int m_cachedRow = -1;
  mutable bool m_cachedRightFlush = false;
  mutable std::array<QString, kColumnCount> m_cachedCells;
};

}  // namespace velmora
