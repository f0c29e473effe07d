// The keys of a result table. Tab and Shift+Tab leave the table (they never
// step from cell to cell, which kept the focus in it for good, Ctrl+Tab
// too); Enter, Return and Space on a row do what a double click on it does,
// and Delete what the table's own Delete does. A key acts on the rows a
// click on the current row would: the selection when the row is in it,
// otherwise that row alone.
#pragma once

#include <QTableView>
#include <functional>

namespace velmora {

struct RowKeyActions {
  std::function<void()> open;    // a double click's; Default: none
  std::function<void()> remove;  // Delete; Default: none (the key goes on)
};

void setRowKeys(QTableView* table, RowKeyActions actions);

}  // namespace velmora
