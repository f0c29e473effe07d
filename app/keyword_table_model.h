// The keyword table as a virtual model over the engine's result: a cell
// becomes a QString only when the view paints it, so hundreds of thousands
// of rows cost nothing until they are scrolled to. Positive keywords (more
// frequent in the target) and negative ones are told apart by colour and by
// the sign column a screen reader reads as "+" or "-".
#pragma once

#include <QAbstractTableModel>

#include "velmora/commands/keywords_run.h"

namespace velmora {

class KeywordTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit KeywordTableModel(QObject* parent = nullptr);

  // The result shown, rows in table order; the model owns it.
  const KeywordResult& result() const { return m_result; }
  void setResult(KeywordResult result);
  void clear() { setResult({}); }
  // The result back, for a run that reuses its counts.
  KeywordResult takeResult();

  // Orders the rows by the engine's order of column (descending).
  void sortBy(KeywordColumn column);

  // The column of the view column: the sign column first, then the
  // engine's columns in order.
  static std::optional<KeywordColumn> keywordColumnOf(int viewColumn);
  // Positive unless the item is relatively rarer in the target (G2's sign).
  static bool isPositive(const KeywordRow& row);
  static QString signOf(const KeywordRow& row);  // "+" or "-"

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  KeywordResult m_result;
};

}  // namespace velmora
