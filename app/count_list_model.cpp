/*
 * Serves the grouped patterns to a table view without copying them: showGroups keeps a pointer to
 * the caller's groups, and data builds texts through cachedRow and rowCells when the view asks.
 * The sort selector is read through a callback on each such request, so the model holds no sort
 * setting of its own. One row of converted texts is cached, and it is dropped when the groups
 * change.
 */
#include "count_list_model.h"

#include <QBrush>
#include <QColor>

#include "qt_text.h"
#include "velmora/code_page.h"

namespace velmora {

namespace {

struct ColumnDesign {
  std::string_view caption;
  int width;
  Qt::Alignment alignment;
};

// Indexed by the Column enum, so the entries must stay in its order.
const ColumnDesign kColumns[CountListModel::kColumnCount] = {
    {kCountColumnNo, 66, Qt::AlignLeft},        {kCountColumnFreq, 66, Qt::AlignRight},
    {kCountColumnLeft, 102, Qt::AlignHCenter},  {kCountColumnCenter, 114, Qt::AlignHCenter},
    {kCountColumnRight, 127, Qt::AlignHCenter},
};

const QColor kEvenRow(254, 245, 254);
const QColor kOddRow(247, 255, 255);
const QColor kFreqText(0, 0, 255);

bool validColumn(int column) {
  return column >= 0 && column < CountListModel::kColumnCount;
}

}  // namespace

CountListModel::CountListModel(std::function<std::string()> sortType, QObject* parent)
    : QAbstractTableModel(parent), m_sortType(std::move(sortType)) {}

QString CountListModel::caption(int column) {
  return validColumn(column)
             ? QString::fromLatin1(kColumns[column].caption.data(),
                                   static_cast<int>(kColumns[column].caption.size()))
             : QString();
}

int CountListModel::designWidth(int column) {
  return validColumn(column) ? kColumns[column].width : 0;
}

void CountListModel::showGroups(const TArrResultStr* groups, const TColumnWidths& widths) {
  beginResetModel();
  m_groups = groups;
  m_widths = widths;
  // Without this, a row number cached from the old groups would match the same row of the new ones
  // and show the old texts.
  m_cachedRow = -1;
  endResetModel();
}

void CountListModel::clear() {
  showGroups(nullptr, TColumnWidths());
}

void CountListModel::setListFont(const QFont& font) {
  m_boldFont = font;
  m_boldFont.setBold(true);
}

int CountListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || m_groups == nullptr) {
    return 0;
  }
  return static_cast<int>(m_groups->size());
}

int CountListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

CountRowCells CountListModel::rowCells(int row) const {
  if (m_groups == nullptr || row < 0 || row >= rowCount()) {
    return {};
  }
  // An empty callback is replaced by an empty sort name, since calling an empty std::function
  // throws.
  return countRowTexts((*m_groups)[static_cast<std::size_t>(row)], static_cast<std::size_t>(row),
                       m_widths, m_sortType ? m_sortType() : std::string());
}

// Measures row 0 in display characters of the active code page, not in bytes. The number and
// frequency columns fall to the default and give 0.
int CountListModel::cellCharacters(int column) const {
  if (rowCount() == 0) {
    return 0;
  }
  const CountRowCells cells = rowCells(0);
  const CodePage cp = activeCodePage();
  switch (column) {
    case kLeft:
      return displayWidth(cp, cells.left);
    case kCenter:
      return displayWidth(cp, cells.center);
    case kRight:
      return displayWidth(cp, cells.right);
    default:
      return 0;
  }
}

// The cache key is the row plus whether the sort is kSortCenterR, not the whole sort name. With
// row 7 cached under "Freq.", a switch to "LEFT-R" keeps the texts, while a switch to the
// kSortCenterR value rebuilds them. The returned reference is to the one cached row, so the next
// call for another row overwrites it.
const std::array<QString, CountListModel::kColumnCount>& CountListModel::cachedRow(int row) const {
  const bool rightFlush = m_sortType && m_sortType() == kSortCenterR;
  if (row != m_cachedRow || rightFlush != m_cachedRightFlush) {
    const CountRowCells cells = rowCells(row);
    m_cachedCells = {fromBytes(cells.number), fromBytes(cells.freq), fromBytes(cells.left),
                     fromBytes(cells.center), fromBytes(cells.right)};
    m_cachedRow = row;
    m_cachedRightFlush = rightFlush;
  }
  return m_cachedCells;
}

QVariant CountListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || !validColumn(index.column())) {
    return {};
  }
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return cachedRow(index.row())[static_cast<std::size_t>(column)];
    case Qt::BackgroundRole:
      return QBrush(index.row() % 2 == 0 ? kEvenRow : kOddRow);
    case Qt::ForegroundRole:
      if (column == kFreq) {
        return QBrush(kFreqText);
      }
      if (column != kNo) {
        return QBrush(Qt::black);
      }
      // An empty variant leaves the choice to the view, so the number column keeps the view's own
      // text colour.
      return {};
    case Qt::FontRole:
      if (column == kFreq) {
        return m_boldFont;
      }
      return {};
    case Qt::TextAlignmentRole:
      // fromValue keeps the Qt::Alignment type in the variant; the column's horizontal alignment
      // is joined with vertical centring.
      return QVariant::fromValue(kColumns[column].alignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant CountListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !validColumn(section)) {
    // The base class numbers the rows of a vertical header from 1, so section 0 reads "1".
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) {
    return caption(section);
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(kColumns[section].alignment | Qt::AlignVCenter);
  }
  return {};
}

}  // namespace velmora
