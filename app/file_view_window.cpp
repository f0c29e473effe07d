/*
 * Shows one hit of a result inside its whole file and steps through the result's other hits.
 * showHit groups the hits by file, showRank picks a file and a rank in it, showCurrent finds the
 * hit's line and opens the file into the model's lines, and centreShownLine sizes the column and
 * scrolls. The model hands out each row as number, tab and text, with the node's range under a
 * role of its own, and the delegate paints from these. m_opening keeps a second opening out while
 * one yields, and replacedResult is asked before the pane's hits are read.
 */
#include "file_view_window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "command_scope.h"
#include "qt_text.h"
#include "widget_names.h"

namespace velmora {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;  // QPoint(first, end) of the node, in characters
constexpr int kWidthRows = 100;              // rows either side of the hit that set the width

// The line numbers' gutter, before each line.
int gutterWidth(const QFontMetrics& metrics) {
  // Both the delegate and centreShownLine take the text's start from here, so the painted text and
  // the measured column width agree.
  return metrics.horizontalAdvance(QStringLiteral("00000000 "));
}
}  // namespace

// The file's lines as rows, read only when a row is asked for.
class FileLinesModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  mutable FileLines lines;  // reads its blocks as rows are asked for
  std::string openedPath;   // what lines holds; empty: nothing

  // Shows lines (none when shown is false) with the node of hitLine marked.
  // Moving the mark within the lines shown changes two rows only: a reset
  // would lay out every row of a large file again.
  void show(bool shown, std::shared_ptr<const ResultFiles> files, std::size_t hitLine,
            NodeTokens node, bool showTags) {
    // Qt counts rows in int, so a file with more than INT_MAX lines is cut off there.
    const int rows =
        shown ? static_cast<int>(std::min<std::size_t>(lines.lineCount(), INT_MAX)) : 0;
    // Another file with the same number of lines does not pass this test: showCurrent shows no
    // rows before it opens a different file, which leaves m_rows at 0.
    if (rows > 0 && rows == m_rows && files == m_files && showTags == m_showTags) {
      const std::size_t old = m_hitLine;
      m_hitLine = hitLine;
      m_node = node;
      // Going from row 41 to row 57 repaints 41 without its mark and 57 with it; the other rows
      // keep their text.
      for (const std::size_t row : {old, hitLine}) {
        const QModelIndex at = index(static_cast<int>(std::min<std::size_t>(row, INT_MAX)), 0);
        emit dataChanged(at, at);
      }
      return;
    }
    // A reset also drops the view's current index, so showCurrent sets that only after calling
    // show.
    beginResetModel();
    m_rows = rows;
    m_files = std::move(files);
    m_hitLine = hitLine;
    m_node = node;
    m_showTags = showTags;
    endResetModel();
  }
  void setShowTags(bool showTags) {
    // data() builds both the text and the node's range from m_showTags, so no row can be kept as
    // it was.
    beginResetModel();
    m_showTags = showTags;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : m_rows;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // The view also asks for fonts, colours and the like; answering those before lines.line()
    // keeps them from reading the file.
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != kNodeRole && role != Qt::AccessibleTextRole)) {
      return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    std::string_view stored;
    // m_files is null once the window has let go of a result; a line that cannot be read gives an
    // empty row.
    if (!m_files || !lines.line(row, stored).isOk()) {
      return {};
    }
    const bool hitLine = row == m_hitLine;
    const ShownFileLine shown =
        showFileLine(stored, *m_files, m_showTags, hitLine ? std::optional(m_node) : std::nullopt);
    if (role == kNodeRole) {
      // An empty range gives an invalid QVariant, on which the delegate draws the line in one
      // piece.
      if (shown.nodeBegin == shown.nodeEnd) {
        return {};
      }
      const std::string_view text = shown.text;
      // The node's bounds are byte offsets, while the delegate cuts a QString, so each prefix is
      // converted and its characters counted. Where one character of a 5-byte prefix takes two
      // bytes, the result is 4.
      const auto begin = static_cast<int>(fromBytes(text.substr(0, shown.nodeBegin)).size());
      const auto end = static_cast<int>(fromBytes(text.substr(0, shown.nodeEnd)).size());
      return QPoint(begin, end);
    }
    // Rows count from 0 and the numbers shown from 1. Readers split at the first tab, so tabs
    // within the line itself stay in the text.
    return QString::number(row + 1) + QLatin1Char('\t') + fromBytes(shown.text);
  }

 private:
  int m_rows = 0;
  std::shared_ptr<const ResultFiles> m_files;
  std::size_t m_hitLine = 0;
  NodeTokens m_node;
  bool m_showTags = true;
};

namespace {

// Draws a row as its line number in a gutter, then the line, the node's
// characters bold on a marked ground.
class FileLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QString row = index.data(Qt::DisplayRole).toString();
    // For an empty row indexOf gives -1, and both left(-1) and mid(0) are then empty, so nothing
    // is drawn.
    const qsizetype tab = row.indexOf(QLatin1Char('\t'));
    const QString number = row.left(tab);
    const QString text = row.mid(tab + 1);
    const QFontMetrics metrics(option.font);
    const int gutter = gutterWidth(metrics);
    painter->save();
    if (option.state & QStyle::State_Selected) {
      painter->fillRect(option.rect, option.palette.alternateBase());
    }
    QRect rect = option.rect;
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    // This leaves a box of the gutter less one average character, so a gap stays between number
    // and text. With a row 800 wide, a gutter of 72 and a character of 8, the right edge moves in
    // by 736 and 64 remain.
    painter->drawText(rect.adjusted(0, 0, -(rect.width() - gutter + metrics.averageCharWidth()), 0),
                      Qt::AlignRight | Qt::AlignVCenter, number);
    painter->setPen(option.palette.color(QPalette::Text));
    int x = rect.left() + gutter;
    // Each call moves x on by the width of its piece, so the pieces must be drawn from left to
    // right. The node is measured with the bold font it is drawn in, or the text after it would
    // start at the wrong place.
    const auto draw = [&](const QString& piece, bool node) {
      QFont font = option.font;
      font.setBold(node);
      const QFontMetrics pieceMetrics(font);
      const int width = pieceMetrics.horizontalAdvance(piece);
      if (node) {
        painter->fillRect(QRect(x, rect.top(), width, rect.height()), QColor(255, 230, 110));
      }
      painter->setFont(font);
      painter->drawText(QRect(x, rect.top(), width + 1, rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, piece);
      x += width;
    };
    const QVariant node = index.data(kNodeRole);
    if (node.isValid()) {
      const QPoint span = node.toPoint();
      // A span of (4, 9) gives the characters 0 to 3 plain, 4 to 8 bold, and the rest from 9
      // plain.
      draw(text.left(span.x()), false);
      draw(text.mid(span.x(), span.y() - span.x()), true);
      draw(text.mid(span.y()), false);
    } else {
      draw(text, false);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override {
    return {QFontMetrics(option.font).averageCharWidth() * 120,
            QFontMetrics(option.font).height() + 2};
  }
};

}  // namespace

FileViewWindow::FileViewWindow(WindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context), m_model(new FileLinesModel(this)) {
  setWindowTitle(tr("Show in File"));
  m_place = namedByText(new QLabel(this), "lblFileViewPlace");
  m_message = named(new QLabel(this), "lblFileViewMessage");
  m_message->setWordWrap(true);
  m_message->setVisible(false);
  m_view = named(new QTableView(this), "lsvFileView", tr("File lines"));
  m_view->setModel(m_model);
  m_view->setItemDelegate(new FileLineDelegate(m_view));
  m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setShowGrid(false);
  m_view->setWordWrap(false);
  m_view->horizontalHeader()->hide();
  m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_view->verticalHeader()->hide();
  // With one fixed height for every row the view can place rows without asking for their contents,
  // which would read the file.
  m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_view->font()).height() + 2);
  m_tags = named(new QCheckBox(tr("Show tags"), this), "crbxFileViewTags");
  m_tags->setChecked(true);
  m_previousFile = named(new QPushButton(tr("Previous file"), this), "btnFileViewPreviousFile");
  m_previous = named(new QPushButton(tr("Previous"), this), "btnFileViewPrevious");
  m_next = named(new QPushButton(tr("Next"), this), "btnFileViewNext");
  m_nextFile = named(new QPushButton(tr("Next file"), this), "btnFileViewNextFile");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_previousFile);
  buttons->addWidget(m_previous);
  buttons->addWidget(m_next);
  buttons->addWidget(m_nextFile);
  buttons->addStretch(1);
  buttons->addWidget(m_tags);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_place);
  layout->addWidget(m_message);
  layout->addWidget(m_view, 1);
  layout->addLayout(buttons);
  resize(900, 500);

  connect(m_previous, &QPushButton::clicked, this, &FileViewWindow::btnPreviousClick);
  connect(m_next, &QPushButton::clicked, this, &FileViewWindow::btnNextClick);
  connect(m_previousFile, &QPushButton::clicked, this, &FileViewWindow::btnPreviousFileClick);
  connect(m_nextFile, &QPushButton::clicked, this, &FileViewWindow::btnNextFileClick);
  connect(m_tags, &QCheckBox::toggled, this, [this](bool on) { m_model->setShowTags(on); });
  // No result is held yet, so this disables all four step buttons.
  updateButtons();
}

FileViewWindow::~FileViewWindow() = default;

void FileViewWindow::showHit(const PaneConcordance& source, std::size_t hit) {
  if (m_opening || !source.files || hit >= source.sourceHits.size()) {
    return;
  }
  // A new result: its hits ordered by file once.
  if (&source != m_source || source.files != m_files || !m_byFile) {
    m_source = &source;
    m_files = source.files;
    m_byFile.emplace(source.sourceHits);
    // With no opened path the next showCurrent treats its file as not open, so lines left from the
    // earlier result are not taken for the new one's, even under the same path.
    m_model->openedPath.clear();
  }
  m_tags->setEnabled(!m_files->raw());
  const FileHits::Where where = m_byFile->whereIs(hit);
  showRank(where.file, where.rank);
  show();
  raise();
  activateWindow();
  // A window shown for the first time lays its view out only now.
  QTimer::singleShot(0, this, [this] { centreShownLine(); });
}

// Callers pass a file and rank that exist in m_byFile, as showCurrent indexes with them unchecked.
void FileViewWindow::showRank(std::size_t file, std::size_t rank) {
  m_file = file;
  m_rank = rank;
  showCurrent();
  // showCurrent disables the buttons while m_opening is set; only here, after its scope has ended,
  // can they be enabled again.
  updateButtons();
}

void FileViewWindow::showCurrent() {
  // Opening a file yields while its lines are counted: the view shows no
  // lines meanwhile, and no button or key starts another opening.
  if (m_opening || replacedResult()) {
    return;
  }
  const CommandScope opening(m_opening);
  const std::uint32_t hit = m_byFile->hitsOf(m_file)[m_rank];
  // The hit's own copy: a query may replace the pane's hits while the file
  // opens.
  const TResultStr record = m_source->sourceHits[hit].record();
  const std::optional<HitPlace> place = m_source->sourceHits.placeOf(hit);
  const HitView view{.Left = record.Left,
                     .Center = record.Center,
                     .Right = record.Right,
                     .FileName = record.FileName};
  // findHitInFile refills the model's lines and yields, so the view must have no rows to ask for
  // meanwhile. A step within the file already open skips this and keeps its rows.
  if (const ResultFile* file = m_files->find(view.FileName);
      file == nullptr || file->path != m_model->openedPath) {
    m_model->show(false, m_files, 0, {}, m_tags->isChecked());
  }
  updateButtons();
  // Events run during this call and may change the pane's hits, so from here on the code uses the
  // copied record and m_byFile, not m_source.
  const HitInFile found =
      findHitInFile(*m_files, view, place, m_model->lines, m_model->openedPath, m_context.yield);
  const std::size_t count = m_byFile->hitsOf(m_file).size();
  const QString name = fromPathBytes(view.FileName);
  const QString ofHits = tr("hit %1 of %2 in this file").arg(m_rank + 1).arg(count);
  const bool shown = found.state == HitInFile::State::kFound;
  m_model->show(shown, m_files, found.line, found.node, m_tags->isChecked());
  m_message->setText(fromPathBytes(found.message));
  m_message->setVisible(!shown);
  m_view->setVisible(shown);
  if (!shown) {
    // The call queued by showHit may still come; -1 tells centreShownLine that there is no line to
    // scroll to.
    m_shownLine = -1;
    m_place->setText(name + QStringLiteral("    ") + ofHits);
    return;
  }
  m_shownLine = static_cast<int>(found.line);
  m_place->setText(name + QStringLiteral("    ") + tr("line %1").arg(found.line + 1) +
                   QStringLiteral("    ") + ofHits);
  m_view->setCurrentIndex(m_model->index(m_shownLine, 0));
  centreShownLine();
}

void FileViewWindow::centreShownLine() {
  // The column is as wide as the widest line near the hit (or the view):
  // measuring every line of a large file would read it all.
  const QFontMetrics metrics(m_view->font());
  QFont bold = m_view->font();
  bold.setBold(true);
  int widest = 0;
  const int rows = m_model->rowCount();
  for (int row = std::max(0, m_shownLine - kWidthRows);
       row < std::min(rows, std::max(m_shownLine, 0) + kWidthRows); ++row) {
    const QString text = m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString();
    widest =
        std::max(widest, QFontMetrics(bold).horizontalAdvance(text.mid(text.indexOf('\t') + 1)));
  }
  m_view->setColumnWidth(0, std::max(m_view->viewport()->width(),
                                     gutterWidth(metrics) + widest + metrics.averageCharWidth()));
  if (m_shownLine < 0) {
    return;
  }
  const QModelIndex hit = m_model->index(m_shownLine, 0);
  m_view->scrollTo(hit, QAbstractItemView::PositionAtCenter);
  // Across, the line's start stays in sight unless the node would be out of it.
  const QString text = m_model->data(hit, Qt::DisplayRole).toString().section('\t', 1);
  // Without a node this is (0, 0), so nodeEnd is just the gutter's width.
  const QPoint node = m_model->data(hit, kNodeRole).toPoint();
  const int nodeEnd =
      gutterWidth(metrics) + QFontMetrics(bold).horizontalAdvance(text.left(node.y()));
  const int across = m_view->viewport()->width();
  // In a view 800 wide, a node ending at 700 leaves the scroll at 0; one ending at 1500 scrolls to
  // 1100, which puts its end in the middle.
  m_view->horizontalScrollBar()->setValue(nodeEnd < across ? 0 : nodeEnd - across / 2);
}

// Returns true when the result held here is no longer the pane's, after dropping it; callers must
// then stop, as m_byFile is empty.
bool FileViewWindow::replacedResult() {
  if (m_source != nullptr && m_source->files == m_files) {
    return false;
  }
  m_byFile.reset();
  m_files.reset();
  // The rows go before the lines are replaced, so the view cannot ask for a row that lines no
  // longer holds.
  m_model->show(false, nullptr, 0, {}, m_tags->isChecked());
  m_model->lines = FileLines();
  m_model->openedPath.clear();
  m_shownLine = -1;
  m_place->clear();
  m_message->setText(tr("The pane shows another result now: choose a line there again."));
  m_message->setVisible(true);
  m_view->setVisible(false);
  updateButtons();
  return true;
}

void FileViewWindow::updateButtons() {
  // The tests below read m_byFile only after any is true, so an empty one is not dereferenced.
  const bool any = !m_opening && m_byFile.has_value() && m_byFile->fileCount() > 0;
  m_previous->setEnabled(any && m_rank > 0);
  m_next->setEnabled(any && m_rank + 1 < m_byFile->hitsOf(m_file).size());
  m_previousFile->setEnabled(any && m_file > 0);
  m_nextFile->setEnabled(any && m_file + 1 < m_byFile->fileCount());
}

void FileViewWindow::btnPreviousClick() {
  // Checked again although the button may be disabled: the slot is public, and the pane may have
  // taken a new result since updateButtons last ran.
  if (m_opening || replacedResult()) {
    return;
  }
  if (m_byFile && m_rank > 0) {
    showRank(m_file, m_rank - 1);
  }
}

void FileViewWindow::btnNextClick() {
  if (m_opening || replacedResult()) {
    return;
  }
  if (m_byFile && m_rank + 1 < m_byFile->hitsOf(m_file).size()) {
    showRank(m_file, m_rank + 1);
  }
}

void FileViewWindow::btnPreviousFileClick() {
  if (m_opening || replacedResult()) {
    return;
  }
  if (m_byFile && m_file > 0) {
    // Lands on the first hit of the previous file, not on its last.
    showRank(m_file - 1, 0);
  }
}

void FileViewWindow::btnNextFileClick() {
  if (m_opening || replacedResult()) {
    return;
  }
  // Adding on the left avoids subtracting from an unsigned count: with 3 files, file 2 gives 3 < 3
  // and stays.
  if (m_byFile && m_file + 1 < m_byFile->fileCount()) {
    showRank(m_file + 1, 0);
  }
}

}  // namespace velmora
