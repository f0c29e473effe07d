/*
 * Keeps the column widths and the sort arrow in step with the model through two of its signals. A
 * model reset removes the arrow and fits the columns afresh; a dataChanged leaves the arrow alone
 * and lets columns grow but not shrink. CollocateTableModel::sortRows emits dataChanged without a
 * reset, so an arrow set by showSort outlasts the sort.
 */
#include "collocate_columns.h"

#include <QHeaderView>
#include <algorithm>

namespace velmora {

namespace {
// Cells measured per column: the longest texts, of which one is the widest.
constexpr std::size_t kMeasuredCells = 64;
}  // namespace

CollocateColumns::CollocateColumns(QTableView* view, CollocateTableModel* model, QObject* parent)
    : QObject(parent), m_view(view), m_model(model) {
  QHeaderView* header = view->horizontalHeader();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(-1, Qt::AscendingOrder);
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    // A new table is in the run's order.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    fitColumns(true);
  });
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { fitColumns(false); });
}

void CollocateColumns::showSort(int column, int clicks) {
  QHeaderView* header = m_view->horizontalHeader();
  if (column <= 0) {
    header->setSortIndicator(-1, Qt::AscendingOrder);
    return;
  }
  header->setSortIndicator(column, clicks % 2 == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CollocateColumns::fitColumns(bool fromDesign) {
  for (int column = 0; column < m_model->columnCount(); ++column) {
    if (!CollocateTableModel::fitsWidestCell(column)) {
      continue;
    }
    // Column 0 has the design width 0, so the header's default section size becomes its lower
    // bound.
    const int design = CollocateTableModel::designWidth(column) > 0
                           ? CollocateTableModel::designWidth(column)
                           : m_view->horizontalHeader()->defaultSectionSize();
    // With a design width of 66, a current width of 90 and a widest cell of 80, a new table ends
    // at 80 and a changed one stays at 90.
    int width = fromDesign ? design : std::max(design, m_view->columnWidth(column));
    for (const int row : m_model->longestCellRows(column, kMeasuredCells)) {
      width = std::max(width, m_view->sizeHintForIndex(m_model->index(row, column)).width());
    }
    if (width != m_view->columnWidth(column)) {
      m_view->setColumnWidth(column, width);
    }
  }
}

}  // namespace velmora
