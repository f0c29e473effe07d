/*
 * Serves the engine's keyword result to the view cell by cell, with one column more than the
 * engine has: view column 0 is the sign, and view column n is the engine's column n - 1. Display
 * text and headers both go through keywordColumnOf, where an empty optional stands for the sign
 * column. The result is replaced, handed back or sorted only inside a model reset, so that views
 * drop the indexes they hold.
 */
#include "keyword_table_model.h"

#include <QBrush>
#include <QColor>

#include "qt_text.h"

namespace velmora {

namespace {

constexpr int kSignColumn = 0;

}  // namespace

KeywordTableModel::KeywordTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void KeywordTableModel::setResult(KeywordResult result) {
  beginResetModel();
  m_result = std::move(result);
  endResetModel();
}

KeywordResult KeywordTableModel::takeResult() {
  beginResetModel();
  KeywordResult result = std::move(m_result);
  // A moved-from result may hold anything, so a fresh one takes its place before the reset ends
  // and views ask for the row count.
  m_result = {};
  endResetModel();
  return result;
}

void KeywordTableModel::sortBy(KeywordColumn column) {
  beginResetModel();
  sortKeywordRows(m_result.rows, column);
  endResetModel();
}

bool KeywordTableModel::isPositive(const KeywordRow& row) {
  // A G2 of exactly 0 counts as positive.
  return row.g2 >= 0;
}

std::optional<KeywordColumn> KeywordTableModel::keywordColumnOf(int viewColumn) {
  // The upper bound is itself a valid column because of the shift by one: view column 1 gives
  // engine column 0, and view column kKeywordColumnCount gives the last one.
  if (viewColumn <= kSignColumn || viewColumn > kKeywordColumnCount) {
    return std::nullopt;
  }
  return static_cast<KeywordColumn>(viewColumn - 1);
}

QString KeywordTableModel::signOf(const KeywordRow& row) {
  return isPositive(row) ? QStringLiteral("+") : QStringLiteral("-");
}

int KeywordTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a table have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_result.rows.size());
}

int KeywordTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kKeywordColumnCount + 1;
}

QVariant KeywordTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  const auto row = static_cast<std::size_t>(index.row());
  const KeywordRow& keyword = m_result.rows[row];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      const std::optional<KeywordColumn> column = keywordColumnOf(index.column());
      if (!column) {
        // A screen reader says the word, which "+" and "-" often are not.
        if (role == Qt::AccessibleTextRole) {
          return isPositive(keyword) ? tr("positive") : tr("negative");
        }
        return signOf(keyword);
      }
      return fromBytes(keywordCell(m_result, row, *column));
    }
    case Qt::ForegroundRole:
      return QBrush(isPositive(keyword) ? QColor(0, 100, 0) : QColor(170, 0, 0));
    case Qt::TextAlignmentRole: {
      const std::optional<KeywordColumn> column = keywordColumnOf(index.column());
      // The sign and the item are text and go left; the figures go right.
      const bool left = !column || *column == KeywordColumn::kItem;
      return QVariant::fromValue(Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignRight));
    }
    case Qt::ToolTipRole:
      return isPositive(keyword) ? tr("Positive keyword: more frequent in the target")
                                 : tr("Negative keyword: less frequent in the target");
    default:
      return {};
  }
}

QVariant KeywordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  const std::optional<KeywordColumn> column = keywordColumnOf(section);
  if (!column) {
    return tr("+/-");
  }
  return fromBytes(std::string(keywordColumnName(*column)));
}

}  // namespace velmora
