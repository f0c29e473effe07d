/*
 * Turns the engine's byte rows into what the view paints, one cell and one role at a time. data()
 * takes its text from a cache of a single converted row and derives colour and weight from the
 * column and the cell's bytes. The cache is keyed by row number alone, so whatever changes the
 * rows must also set it back to -1, or a row would show the texts of its predecessor. New rows
 * arrive as a model reset, a sort as a layout change followed by dataChanged.
 */
#include "collocate_table_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "qt_text.h"

namespace velmora {

namespace {

struct ColumnDesign {
  int width;  // 0: the view's default
  Qt::Alignment alignment;
};

// Indexed by column. A column added to kCollocateColumns but not here would still compile and get
// width 0 and no alignment.
const ColumnDesign kColumns[kCollocateColumns] = {
    {0, Qt::AlignLeft},    {150, Qt::AlignLeft},  {57, Qt::AlignHCenter}, {66, Qt::AlignHCenter},
    {66, Qt::AlignRight},  {69, Qt::AlignRight},  {75, Qt::AlignRight},   {74, Qt::AlignRight},
    {110, Qt::AlignRight}, {120, Qt::AlignRight},
};

const QColor kEvenRow(254, 245, 254);
const QColor kOddRow(247, 255, 255);
const QColor kLetterText(0, 0, 255);
const QColor kDigitText(128, 128, 128);
const QColor kHashText(255, 128, 192);
const QColor kRed(255, 0, 0);
const QColor kMiText(191, 0, 96);
const QColor kScoreText(96, 0, 191);
const QColor kLogText(168, 23, 160);
const QColor kZeroScore(219, 219, 219);

bool validColumn(int column) {
  return column >= 0 && column < static_cast<int>(kCollocateColumns);
}

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The collocate cell's colour and weight follow its first character.
QColor collocateColor(const std::string& cell, bool& bold) {
  // Only the first byte counts: "nd2" is bold blue and "2nd" plain grey, while an empty cell, a
  // leading space or a non-ASCII byte falls through to plain red.
  const char first = cell.empty() ? '\0' : cell.front();
  bold = false;
  if (isAsciiLetter(first)) {
    bold = true;
    return kLetterText;
  }
  if (first >= '0' && first <= '9') {
    return kDigitText;
  }
  if (first == '#') {
    bold = true;
    return kHashText;
  }
  return kRed;
}

}  // namespace

CollocateTableModel::CollocateTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int CollocateTableModel::designWidth(int column) {
  return validColumn(column) ? kColumns[column].width : 0;
}

Qt::Alignment CollocateTableModel::alignment(int column) {
  return validColumn(column) ? kColumns[column].alignment : Qt::AlignLeft;
}

bool CollocateTableModel::fitsWidestCell(int column) {
  return validColumn(column) && column != 1;
}

std::vector<int> CollocateTableModel::longestCellRows(int column, std::size_t limit) const {
  std::vector<int> rows;
  if (!validColumn(column)) {
    return rows;
  }
  // Bytes stand for characters: the number cells are ASCII.
  std::size_t longest = 0;
  // One pass that restarts the list whenever a longer cell turns up. Lengths 3, 5, 2, 5, 5 with a
  // limit of 2 give row 0, then row 1, then rows 1 and 3; row 4 ties but the list is full.
  for (std::size_t row = 0; row < m_rows.size(); ++row) {
    const std::size_t size = m_rows[row].cells[static_cast<std::size_t>(column)].size();
    if (size > longest) {
      longest = size;
      rows.clear();
    }
    if (size == longest && rows.size() < limit) {
      rows.push_back(static_cast<int>(row));
    }
  }
  return rows;
}

void CollocateTableModel::setRows(CollocateRows rows) {
  beginResetModel();
  m_rows = std::move(rows);
  m_cachedRow = -1;
  endResetModel();
}

void CollocateTableModel::rowsChanged() {
  m_cachedRow = -1;
  // An empty table has no corner cells to name in the signal, so nothing is emitted.
  if (!m_rows.empty()) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
}

// The rows move between the two layout signals, as Qt requires. The closing rowsChanged adds the
// dataChanged on which CollocateColumns measures the renumbered cells again.
void CollocateTableModel::sortRows(int sortColumn, int sortClicks) {
  emit layoutAboutToBeChanged();
  sortCollocateRows(m_rows, sortColumn, sortClicks);
  m_cachedRow = -1;
  emit layoutChanged();
  rowsChanged();
}

void CollocateTableModel::setTableFont(const QFont& font) {
  m_font = font;
  m_boldFont = font;
  m_boldFont.setBold(true);
}

int CollocateTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CollocateTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kCollocateColumns);
}

// row must be in range; data() checks it first. A call for another row overwrites the array behind
// the returned reference, so a caller copies what it needs, as data() does.
const std::array<QString, kCollocateColumns>& CollocateTableModel::cachedRow(int row) const {
  if (row != m_cachedRow) {
    const CollocateRow& cells = m_rows[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < kCollocateColumns; ++i) {
      m_cachedCells[i] = fromBytes(cells.cells[i]);
    }
    m_cachedRow = row;
  }
  return m_cachedCells;
}

QVariant CollocateTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || !validColumn(index.column())) {
    return {};
  }
  const int column = index.column();
  const std::string& cell = m_rows[static_cast<std::size_t>(index.row())].cells[column];
  switch (role) {
    case Qt::DisplayRole:
      return cachedRow(index.row())[static_cast<std::size_t>(column)];
    case Qt::BackgroundRole:
      return QBrush(index.row() % 2 == 0 ? kEvenRow : kOddRow);
    case Qt::ForegroundRole: {
      // Only the exact text "0" is greyed, and only from column 4 on: "0.00" in column 6 keeps the
      // score colour, and "0" in column 3 stays red.
      if (column >= 4 && cell == "0") {
        return QBrush(kZeroScore);
      }
      bool bold = false;
      switch (column) {
        case 0:
        case 2:
          return QBrush(Qt::black);
        case 1:
          return QBrush(collocateColor(cell, bold));
        case 3:
          return QBrush(kRed);
        case 4:
        case 5:
          return QBrush(kMiText);
        case 6:
        case 7:
          return QBrush(kScoreText);
        default:
          return QBrush(kLogText);
      }
    }
    case Qt::FontRole: {
      // Column 3 is bold throughout; in column 1 collocateColor overwrites the flag, and the
      // colour it returns is dropped.
      bool bold = column == 3;
      if (column == 1) {
        collocateColor(cell, bold);
      }
      return bold ? m_boldFont : m_font;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(kColumns[column].alignment | Qt::AlignVCenter);
    case Qt::ToolTipRole:
      // A collocate longer than its column is cut with an ellipsis.
      return column == 1 ? cachedRow(index.row())[1].trimmed() : QVariant();
    default:
      return {};
  }
}

QVariant CollocateTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers go to the base class, which numbers them from 1.
  if (orientation != Qt::Horizontal || !validColumn(section)) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) {
    const std::string_view caption = kCollocateCaptions[static_cast<std::size_t>(section)];
    // A string_view need not end in a null byte, so the length is passed along.
    return QString::fromLatin1(caption.data(), static_cast<int>(caption.size()));
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(kColumns[section].alignment | Qt::AlignVCenter);
  }
  return {};
}

}  // namespace velmora
