/*
 * Lets the user narrow, tag and count the lines of one result. Commands change the sample, the
 * category filter or the tags in the shared concordance, and the pane, its marks, the status line
 * and the counts table are then refreshed from it. A new sample or filter goes through reshow,
 * which chooses the lines before the status text counts them; new tags refresh marks and counts.
 * The answers to prompts are gathered before the concordance changes, so a cancelled prompt leaves
 * it as it was. Category 0 stands for untagged in a tag and for no filter in the filter.
 */
#include "pane_workbench.h"

#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>

#include "error_report.h"
#include "finally.h"
#include "pane_save.h"
#include "qt_text.h"
#include "velmora/commands/category_file.h"
#include "widget_names.h"

namespace velmora {

namespace {

const char* kCategoryFileFilter = "Tab-separated values (*.tsv)";

// The whole trimmed text must be digits: from_chars stops at the first other character, so "12a"
// leaves end short and gives nothing. A sign, an empty text or a number above 18446744073709551615
// is refused as well.
std::optional<uint64_t> seedOf(const QString& text) {
  const std::string digits = text.trimmed().toStdString();
  uint64_t seed = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return seed;
}

// 1234 of 5000 gives "1,234 (24.7%)". A total of zero gives 0.0 instead of dividing by zero.
QString shareText(std::size_t count, std::size_t of) {
  return QStringLiteral("%1 (%2%)")
      .arg(groupedNumber(count))
      .arg(of == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(of), 0, 'f', 1);
}

}  // namespace

// Works from the right, so a comma put in does not shift the places still to come: 1234567 gets
// one at 4, then at 1, and becomes 1,234,567.
QString groupedNumber(std::size_t n) {
  QString digits = QString::number(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(at, QChar(','));
  }
  return digits;
}

PaneWorkbench::PaneWorkbench(WindowContext& context, const Parts& parts,
                             PaneConcordance* concordance, std::function<QString()> describe,
                             QObject* parent)
    : QObject(parent),
      m_context(context),
      m_parts(parts),
      m_concordance(concordance),
      m_describe(std::move(describe)),
      m_book(categoryBookOf(context)) {
  m_menu = parts.menu;
  // A menu handed in by the page is extended; without one the pane gets its own. The requested
  // point is in viewport coordinates, so the viewport maps it to the screen.
  if (m_menu == nullptr) {
    ResultPane* pane = parts.pane;
    m_menu = new QMenu(pane);
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane, &QWidget::customContextMenuRequested, m_menu,
            [pane, this](const QPoint& at) { m_menu->popup(pane->viewport()->mapToGlobal(at)); });
  }
  buildMenu();
  // The category is looked up when the pane asks, so a mark follows the tag, colour and name of
  // that moment.
  m_parts.pane->setLineMarks([this](int32_t hit) -> ResultPane::LineMark {
    const uint8_t category = m_concordance->categories.of(hit);
    if (category == 0) {
      return {};
    }
    return {m_book.color(category), m_book.name(category)};
  });
  connect(m_parts.pane, &ResultPane::textChanged, this, &PaneWorkbench::refreshMarks);
  // Connected after the page's PaneInteraction, so this runs after it.
  connect(m_parts.pane, &ResultPane::keyReleased, this, [this] {
    // A shortcut fires on the key press, but the release of the same key makes PaneInteraction
    // write the caret line over the command's message. Up to 500 ms after setStatus the message is
    // put back; a later release leaves the caret line.
    constexpr qint64 kSameKeystrokeMs = 500;
    if (m_statusSet.isValid() && m_statusSet.elapsed() < kSameKeystrokeMs &&
        m_parts.statusLine != nullptr) {
      m_parts.statusLine->setText(m_status);
    }
  });
  connect(&m_book, &CategoryBook::changed, this, [this] {
    buildMenu();
    refreshMarks();
    refreshCounts();
  });
}

QAction* PaneWorkbench::addAction(QMenu* menu, const QString& text, const char* name,
                                  const QKeySequence& keys, std::function<void()> run) {
  QAction* action = named(menu->addAction(text), name);
  action->setShortcut(keys);
  // The keys work while the pane has the focus, and nowhere else.
  action->setShortcutContext(Qt::WidgetShortcut);
  m_parts.pane->addAction(action);
  connect(action, &QAction::triggered, this, std::move(run));
  return action;
}

void PaneWorkbench::buildMenu() {
  // The entries of this group are made afresh when the names change; the
  // menu's other entries stay where they are.
  for (QAction* action : m_parts.pane->actions()) {
    // The property tells this group's entries from the page's own. They leave the pane at once, so
    // old shortcuts do not clash with the new ones, but deletion waits for the event loop, because
    // a rebuild can start inside the handler of one of these actions, as when a category is
    // defined from the menu.
    if (action->property("workbench").toBool()) {
      m_parts.pane->removeAction(action);
      action->deleteLater();
    }
  }
  for (QAction* action : m_menu->actions()) {
    if (action->property("workbench").toBool()) {
      m_menu->removeAction(action);
      action->deleteLater();
    }
  }
  for (QMenu* old : {m_tagMenu, m_showMenu, m_defineMenu}) {
    if (old != nullptr) {
      old->deleteLater();
    }
  }
  const auto mark = [](QAction* action) {
    action->setProperty("workbench", true);
    return action;
  };
  if (!m_menu->isEmpty()) {
    mark(m_menu->addSeparator());
  }
  mark(addAction(m_menu, tr("Sample..."), "itmSample", QKeySequence(tr("Ctrl+Shift+M")),
                 [this] { sampleLines(); }));
  mark(addAction(m_menu, tr("Whole Result"), "itmWholeResult", QKeySequence(tr("Ctrl+Shift+A")),
                 [this] { showWholeResult(); }));
  mark(m_menu->addSeparator());
  m_tagMenu = new QMenu(tr("Tag Selected Lines"), m_menu);
  m_showMenu = new QMenu(tr("Show Category"), m_menu);
  m_defineMenu = new QMenu(tr("Define Category"), m_menu);
  mark(m_menu->addMenu(m_tagMenu))->setObjectName("itmTagLines");
  mark(m_menu->addMenu(m_showMenu))->setObjectName("itmShowCategory");
  mark(addAction(m_showMenu, tr("All Categories"), "itmShowCategory0",
                 QKeySequence(Qt::ALT | Qt::Key_0), [this] { showCategory(0); }));
  for (int c = 1; c <= kCategoryCount; ++c) {
    const QString label = QStringLiteral("&%1  %2").arg(c).arg(m_book.name(c));
    const QByteArray tagName = "itmTagLines" + QByteArray::number(c);
    const QByteArray showName = "itmShowCategory" + QByteArray::number(c);
    const QByteArray defineName = "itmDefineCategory" + QByteArray::number(c);
    // Qt's digit keys have consecutive values, so c = 3 gives Key_3: plain 3 tags the lines and
    // Alt+3 shows the category.
    const auto digit = static_cast<Qt::Key>(Qt::Key_0 + c);
    mark(addAction(m_tagMenu, label, tagName.constData(), QKeySequence(digit),
                   [this, c] { tagSelection(c); }));
    mark(addAction(m_showMenu, label, showName.constData(), QKeySequence(Qt::ALT | digit),
                   [this, c] { showCategory(c); }));
    // Neither marked nor added to the pane: these entries have no shortcut and go when their
    // submenu is deleted.
    QAction* define =
        named(m_defineMenu->addAction(label + QStringLiteral("...")), defineName.constData());
    connect(define, &QAction::triggered, this, [this, c] { defineCategory(c); });
  }
  mark(addAction(m_tagMenu, tr("Clear Category"), "itmTagLines0", QKeySequence(Qt::Key_0),
                 [this] { tagSelection(0); }));
  mark(addAction(m_menu, tr("Category Counts..."), "itmCategoryCounts",
                 QKeySequence(tr("Ctrl+Shift+T")), [this] { showCategoryCounts(); }));
  mark(m_menu->addMenu(m_defineMenu))->setObjectName("itmDefineCategory");
  // The key asks which category to define.
  mark(addAction(m_defineMenu, tr("Category..."), "itmDefineCategoryAsk",
                 QKeySequence(tr("Ctrl+Shift+D")), [this] {
                   const std::optional<QString> which = m_context.prompts.askText(
                       m_context.window, tr("Define Category"), tr("Which category (1 to 9)?"),
                       QStringLiteral("1"));
                   bool ok = false;
                   const int c = which ? which->trimmed().toInt(&ok) : 0;
                   if (ok && c >= 1 && c <= kCategoryCount) {
                     defineCategory(c);
                   }
                 }));
  mark(addAction(m_menu, tr("Save Categories..."), "itmSaveCategories",
                 QKeySequence(tr("Ctrl+Shift+E")), [this] { saveCategories(); }));
  mark(addAction(m_menu, tr("Load Categories..."), "itmLoadCategories",
                 QKeySequence(tr("Ctrl+Shift+L")), [this] { loadCategories(); }));
}

// Looks at the whole result, not at the lines shown: a filter that leaves the pane empty must not
// block the commands that widen the view again.
bool PaneWorkbench::hasLines() const {
  return m_concordance->wholeLines->hasRecords();
}

// True lets the caller go ahead; the tags themselves are not cleared here. With no tags there is
// nothing to lose, so no question is asked.
bool PaneWorkbench::mayReplaceResult() {
  const std::size_t tagged = m_concordance->categories.taggedCount();
  if (tagged == 0) {
    return true;
  }
  return m_context.prompts.askYesNo(
      m_context.window, tr("The categories of %1 line(s) belong to the result shown and are lost "
                           "when a new result replaces it. Go on?")
                            .arg(groupedNumber(tagged)));
}

// Sample and filter can hold together, as in: sample of 50 of 1,200 hit(s), seed 7; category "X":
// 12 line(s). The 12 is the number of lines in the pane, so they must have been chosen before this
// is called.
QString PaneWorkbench::subsetText() const {
  const std::size_t whole = m_concordance->wholeLines->records().size();
  const std::size_t shown = m_concordance->lines->records().size();
  QStringList parts;
  if (m_concordance->sample) {
    // The size asked for may exceed the result: 500 from 120 hits reads as 120 of 120.
    parts << tr("sample of %1 of %2 hit(s), seed %3")
                 .arg(groupedNumber(std::min(m_concordance->sample->count, whole)))
                 .arg(groupedNumber(whole))
                 .arg(m_concordance->sample->seed);
  }
  if (m_concordance->categoryFilter != 0) {
    parts << tr("category \"%1\": %2 line(s)")
                 .arg(m_book.name(m_concordance->categoryFilter))
                 .arg(groupedNumber(shown));
  }
  return parts.isEmpty() ? tr("%1 hit(s)").arg(groupedNumber(whole))
                         : parts.join(QStringLiteral("; "));
}

void PaneWorkbench::setStatus(const QString& text) {
  if (m_parts.statusLine == nullptr) {
    return;
  }
  m_parts.statusLine->setText(text);
  m_status = text;
  m_statusSet.start();
}

void PaneWorkbench::reshow() {
  showChosenLines(*m_concordance, *m_parts.pane);
  setStatus(subsetText());
  refreshMarks();
}

void PaneWorkbench::refreshMarks() {
  m_parts.pane->showLineMarks(m_concordance->categories.taggedCount() > 0);
}

// The sample is stored after both answers have passed their checks, so a cancel or a mistyped
// value at either prompt keeps the view. The category filter is left as it is.
void PaneWorkbench::sampleLines() {
  if (!hasLines()) {
    return;
  }
  const std::size_t whole = m_concordance->wholeLines->records().size();
  const QString size = m_context.prompts.inputText(
      m_context.window, tr("Sample"),
      tr("Lines to draw from the %1 hit(s): a number, or a percentage such as 10%")
          .arg(groupedNumber(whole)),
      QString());
  if (size.trimmed().isEmpty()) {
    return;  // cancelled
  }
  const std::optional<std::size_t> count = sampleSizeOf(toBytes(size), whole);
  if (!count) {
    m_context.prompts.information(
        m_context.window,
        tr("\"%1\" is neither a number of lines nor a percentage up to 100%.").arg(size.trimmed()));
    return;
  }
  const std::optional<QString> seedText = m_context.prompts.askText(
      m_context.window, tr("Sample"), tr("Seed (the same seed draws the same lines again):"),
      QString::number(freshSeed()));
  // Unlike the size prompt, this one tells a cancel from an empty answer: the cancel ends quietly,
  // the empty seed gets the message below.
  if (!seedText) {
    return;  // cancelled: the pane keeps what it shows
  }
  const std::optional<uint64_t> seed = seedOf(*seedText);
  if (!seed) {
    m_context.prompts.information(
        m_context.window,
        tr("\"%1\" is no seed: a seed is a number from 0 to 18446744073709551615.")
            .arg(seedText->trimmed()));
    return;
  }
  m_concordance->sample = SampleChoice{.count = *count, .seed = *seed};
  reshow();
}

// Drops sample and filter together and keeps the tags. With neither set there is nothing to undo,
// and the pane is not filled again.
void PaneWorkbench::showWholeResult() {
  if (!hasLines() || (!m_concordance->sample && m_concordance->categoryFilter == 0)) {
    return;
  }
  m_concordance->sample.reset();
  m_concordance->categoryFilter = 0;
  reshow();
}

void PaneWorkbench::tagSelection(int category) {
  ResultPane* pane = m_parts.pane;
  const DisplayRecords& shown = m_concordance->lines->records();
  if (shown.empty() || pane->sharedLines() != m_concordance->lines) {
    return;  // the pane shows no lines of this result
  }
  // The anchor can lie after the caret, depending on the direction of the selection. Without a
  // selection the two are equal and the caret's own line is taken.
  ResultPane::Position start = std::min(pane->anchor(), pane->caret());
  ResultPane::Position end = std::max(pane->anchor(), pane->caret());
  // A selection that ends at the start of a line does not take that line.
  if (end.line > start.line && end.column == 0) {
    --end.line;
  }
  // Pane line k + 1 shows record k.
  const std::size_t first = static_cast<std::size_t>(std::max(start.line, 1)) - 1;
  const std::size_t last = static_cast<std::size_t>(std::max(end.line, 0));
  if (last < first + 1) {
    return;  // only the empty first line
  }
  const std::size_t changed =
      m_concordance->categories.tag(shown, first, last, static_cast<uint8_t>(category));
  // The lines are not chosen again, so under a category filter a line given another category stays
  // in the pane until the next reshow.
  refreshMarks();
  refreshCounts();
  {
    const std::size_t lines = std::min(last, shown.size()) - first;
    setStatus(category == 0 ? tr("%1 line(s) cleared").arg(groupedNumber(lines))
                            : tr("%1 line(s) tagged \"%2\" (%3 changed)")
                                  .arg(groupedNumber(lines))
                                  .arg(m_book.name(category))
                                  .arg(groupedNumber(changed)));
  }
}

// Category 0 lifts the filter; the sample stays either way. Asking for the category already shown
// does nothing.
void PaneWorkbench::showCategory(int category) {
  if (!hasLines() || m_concordance->categoryFilter == category) {
    return;
  }
  m_concordance->categoryFilter = static_cast<uint8_t>(category);
  reshow();
}

void PaneWorkbench::showCategoryCounts() {
  if (!hasLines()) {
    return;
  }
  if (m_countsDialog == nullptr) {
    m_countsDialog =
        named(new QDialog(m_context.window), "frmCategoryCounts", tr("Category counts"));
    m_countsDialog->setWindowTitle(tr("Category Counts"));
    m_countsTable = named(new QTableWidget(m_countsDialog), "tblCategoryCounts",
                          tr("Category counts per file"));
    m_countsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_countsTable->verticalHeader()->setVisible(false);
    auto* layout = new QVBoxLayout(m_countsDialog);
    layout->addWidget(m_countsTable);
    m_countsDialog->resize(640, 280);
    // The tagging keys work while the pane has the focus, so closing the counts hands it back.
    connect(m_countsDialog, &QDialog::finished, m_parts.pane, [pane = m_parts.pane] {
      pane->window()->activateWindow();
      pane->setFocus(Qt::OtherFocusReason);
    });
  }
  m_countsDialog->show();
  m_countsDialog->raise();
  // Opened by a key: the keys go on in the counts until Escape closes them.
  m_countsDialog->activateWindow();
  m_countsTable->setFocus(Qt::OtherFocusReason);
  // Must follow show(), as refreshCounts does nothing while the dialog is hidden.
  refreshCounts();
}

void PaneWorkbench::refreshCounts() {
  if (m_countsDialog == nullptr || !m_countsDialog->isVisible()) {
    return;  // counted when it is shown
  }
  // Counts the source hits, so a sample or filter in the pane does not change the figures.
  const CategoryCounts counts =
      countCategories(m_concordance->categories, m_concordance->sourceHits);
  // The columns: the categories in use, then the untagged hits.
  std::vector<int> used;
  // With tags in categories 2 and 5 alone, used becomes 2, 5, 0 and the table has five columns:
  // File, Hits, the two names and Untagged.
  for (int c = 1; c <= kCategoryCount; ++c) {
    if (counts.total[static_cast<std::size_t>(c)] > 0) {
      used.push_back(c);
    }
  }
  used.push_back(0);
  QStringList headers{tr("File"), tr("Hits")};
  for (const int c : used) {
    headers << (c == 0 ? tr("Untagged") : m_book.name(c));
  }
  QTableWidget* table = m_countsTable;
  // Clearing removes items and headers but keeps the table's size, so both counts are set anew
  // before the rows are filled.
  table->clear();
  table->setColumnCount(static_cast<int>(headers.size()));
  table->setHorizontalHeaderLabels(headers);
  table->setRowCount(static_cast<int>(counts.files.size()) + 1);
  // The first two columns are taken, so used[k] goes to column k + 2. Shares are of the row's own
  // hits: 30 of a file's 120 reads "30 (25.0%)", however many hits the whole result has.
  const auto fill = [&](int row, const QString& name, std::size_t hits, const auto& perCategory) {
    table->setItem(row, 0, new QTableWidgetItem(name));
    table->setItem(row, 1, new QTableWidgetItem(groupedNumber(hits)));
    for (std::size_t k = 0; k < used.size(); ++k) {
      table->setItem(
          row, static_cast<int>(k) + 2,
          new QTableWidgetItem(shareText(perCategory[static_cast<std::size_t>(used[k])], hits)));
    }
  };
  // The totals take row 0, which moves file f to row f + 1.
  fill(0, tr("All files"), counts.hits, counts.total);
  for (std::size_t f = 0; f < counts.files.size(); ++f) {
    const CategoryCounts::File& file = counts.files[f];
    fill(static_cast<int>(f) + 1, fromBytes(file.name), file.hits, file.counts);
  }
  table->resizeColumnsToContents();
}

void PaneWorkbench::defineCategory(int category) {
  const std::optional<QString> name =
      m_context.prompts.askText(m_context.window, tr("Define Category"),
                                tr("Name of category %1:").arg(category), m_book.name(category));
  if (!name) {
    return;  // cancelled: neither the name nor the colour is asked again
  }
  // A cancelled colour keeps the present one and the new name is still stored.
  const std::optional<QColor> color =
      m_context.prompts.chooseColor(m_context.window, m_book.color(category));
  reportError(m_context, m_book.define(category, *name, color.value_or(m_book.color(category))));
}

// Writes the tags of the whole result even while a sample or filter narrows the pane, together
// with the category definitions and an identity made from the page's description and the source
// hits. No record is passed on, so the save stays out of the session record.
void PaneWorkbench::saveCategories() {
  if (!hasLines()) {
    return;
  }
  saveThroughDialog(
      m_context, {QString::fromLatin1(kCategoryFileFilter)}, [this](const QString& path, int) {
        // The writing yields; the window is disabled until it ends.
        return writeCategoryFile(
            toPathBytes(path),
            identifyResult(toBytes(m_describe()), m_concordance->sourceHits, m_context.yield),
            m_concordance->sourceHits, m_concordance->wholeLines->records(),
            m_concordance->categories, m_book.definitions(), m_context.yield);
      });
}

void PaneWorkbench::loadCategories() {
  if (!hasLines()) {
    return;
  }
  const QString start =
      m_context.lastSaveFolder.isEmpty() ? QDir::homePath() : m_context.lastSaveFolder;
  const QString path = m_context.prompts.chooseOpenFile(
      m_context.window, tr("Load Categories"), start,
      {QString::fromLatin1(kCategoryFileFilter), tr("All files (*)")});
  if (path.isEmpty()) {
    return;
  }
  // The reading yields: the window takes no command meanwhile, and the
  // categories change only once the whole file has read.
  Status status;
  {
    QWidget* window = m_context.window;
    if (window != nullptr) {
      window->setEnabled(false);
    }
    // Enables the window when the block ends, before the error prompt or reshow below, and also if
    // the reading throws.
    const Finally enable([window] {
      if (window != nullptr) {
        window->setEnabled(true);
      }
    });
    HitCategories read = m_concordance->categories;
    status = readCategoryFile(
        toPathBytes(path),
        identifyResult(toBytes(m_describe()), m_concordance->sourceHits, m_context.yield), read,
        m_context.yield);
    if (status.isOk()) {
      m_concordance->categories = std::move(read);
    }
  }
  if (!status.isOk()) {
    m_context.prompts.error(m_context.window, errorText(status));
    return;
  }
  // A category filter depends on the tags, so new tags need the lines chosen afresh. The status
  // set at the end replaces the one from reshow.
  if (m_concordance->categoryFilter != 0) {
    reshow();
  }
  refreshMarks();
  refreshCounts();
  setStatus(tr("Categories loaded: %1 tagged line(s)")
                .arg(groupedNumber(m_concordance->categories.taggedCount())));
}

}  // namespace velmora
