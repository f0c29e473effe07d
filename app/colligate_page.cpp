/*
 * Runs a collocate search with the settings chosen on the page, shows the rows in a table that can
 * be edited, and shows the hits behind a row in a pane below. A run goes from readSettings()
 * through m_command into m_rows, and leaves its settings, counts and parameters for later steps.
 * Sorting and editing change the rows and add to m_edits, from which commandLineOffer() describes
 * the run and its edits in order. A double click leads from a row's name to its hits and into
 * ShowCollocateHits(). m_running keeps one command from starting inside another.
 */
#include "colligate_page.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "command_scope.h"
#include "error_report.h"
#include "finally.h"
#include "focus_keeper.h"
#include "gauge_progress.h"
#include "page_layout.h"
#include "pane_file_view.h"
#include "pane_highlight.h"
#include "pane_interaction.h"
#include "pane_save.h"
#include "qt_text.h"
#include "settings_page.h"
#include "table_keys.h"
#include "velmora/cache_folder.h"
#include "velmora/collocate_table.h"
#include "velmora/grouping.h"
#include "velmora/text.h"
#include "widget_names.h"

namespace velmora {

namespace {

QFont arialPixels(int pixels) {
  QFont font(QStringLiteral("Arial"));
  // Where Arial is not installed, the hint makes Qt look for another sans-serif font.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

const char* const kNameUsed = "This name has been used!";

}  // namespace

ColligatePage::ColligatePage(WindowContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_command(*context.state.CollocateStats, *context.state.NodeEngine) {
  // The builders must come first: attachPaneHelpers() and connectHandlers() use the widgets they
  // make. Because the signals are connected last, filling the boxes during construction calls no
  // handler of this page.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildSettingsPanel());
  layout->addLayout(buildInfoRow());
  layout->addWidget(buildTableAndDetails(), 1);
  attachPaneHelpers();
  connectHandlers();
}

// The node row over the span and filter row.
QWidget* ColligatePage::buildSettingsPanel() {
  plColligate = named(new QWidget(this), "plColligate", tr("Colligate settings"));
  cbxNode = named(new ExpressionBox(plColligate), "cbxNode", tr("Node expression"));
  cbxNodeMode = fixedList(plColligate, "cbxNodeMode", tr("Node form"),
                          {"Default", "Literal", "POS"}, "Literal");
  cbxCollMode = fixedList(plColligate, "cbxCollMode", tr("Collocate mode"), modeItems(), "WORD");
  cbxLeftSpan = named(new QComboBox(plColligate), "cbxLeftSpan", tr("Left span"));
  cbxRightSpan = named(new QComboBox(plColligate), "cbxRightSpan", tr("Right span"));
  crbxColCase = named(new QCheckBox(tr("Case"), plColligate), "crbxColCase");
  cbxMinValue = fixedList(plColligate, "cbxMinValue", tr("Minimum-value filter"),
                          {"None", "Min f(c)", "Min f(n,c)", "Min MI", "Min MI3", "Min Z-Score",
                           "Min T-Score", "Min Log-log", "Min Log-Likelihood"},
                          "None");
  edtMinValue = named(new QDoubleSpinBox(plColligate), "edtMinValue", tr("Minimum value"));
  edtMinValue->setDecimals(4);
  edtMinValue->setRange(-1e9, 1e9);
  edtMinValue->setValue(0.0);
  // Matches the "None" filter chosen above. cbxMinValueChange() is not connected yet, so the state
  // has to be set by hand.
  edtMinValue->setEnabled(false);
  btnCol = named(new QPushButton(tr("Colligate"), plColligate), "btnCol");
  // Stays off until enableColligateButton() finds a node and a span.
  btnCol->setEnabled(false);
  btnSaveCol = named(new QPushButton(tr("Save"), plColligate), "btnSaveCol");
  btnSaveCol->setEnabled(false);

  auto* nodeRow = new QHBoxLayout;
  addLabelled(nodeRow, tr("Node:"), cbxNode);
  nodeRow->setStretchFactor(cbxNode, 1);
  addLabelled(nodeRow, tr("as"), cbxNodeMode);
  addLabelled(nodeRow, tr("Collocate:"), cbxCollMode);
  nodeRow->addWidget(btnCol);
  nodeRow->addWidget(btnSaveCol);
  auto* spanRow = new QHBoxLayout;
  addLabelled(spanRow, tr("Left span:"), cbxLeftSpan);
  addLabelled(spanRow, tr("Right span:"), cbxRightSpan);
  spanRow->addWidget(crbxColCase);
  spanRow->addWidget(rowSeparator(plColligate));
  addLabelled(spanRow, tr("Filter:"), cbxMinValue);
  spanRow->addWidget(edtMinValue);
  spanRow->addStretch(1);
  auto* settings = new QVBoxLayout(plColligate);
  settings->setContentsMargins(0, 0, 0, 0);
  settings->addLayout(nodeRow);
  settings->addLayout(spanRow);
  return plColligate;
}

// The gauge beside the summary label; both hidden until a run.
QHBoxLayout* ColligatePage::buildInfoRow() {
  lbColInfo = namedByText(new QLabel(this), "lbColInfo");
  lbColInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbColInfo->setFont(arialPixels(15));
  lbColInfo->setVisible(false);
  ggColPro = named(new Gauge(this), "ggColPro", tr("Colligate progress"));
  ggColPro->setRange(0, 20);
  ggColPro->setTextVisible(false);
  ggColPro->setVisible(false);

  auto* infoRow = new QHBoxLayout;
  infoRow->addWidget(ggColPro, 1);
  infoRow->addWidget(lbColInfo, 2);
  return infoRow;
}

void ColligatePage::buildTable() {
  lsvColligate = named(new QTableView(this), "lsvColligate", tr("Collocates"));
  m_rows = new CollocateTableModel(this);
  lsvColligate->setModel(m_rows);
  for (int i = 0; i < static_cast<int>(kCollocateColumns); ++i) {
    // A column without a positive design width keeps the header's default width.
    if (CollocateTableModel::designWidth(i) > 0) {
      lsvColligate->setColumnWidth(i, CollocateTableModel::designWidth(i));
    }
  }
  const QFont tableFont = arialPixels(15);
  lsvColligate->setFont(tableFont);
  m_rows->setTableFont(tableFont);
  // Rows of one fixed height, so that a hundred thousand of them cost
  // nothing until they are shown.
  lsvColligate->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lsvColligate->verticalHeader()->setDefaultSectionSize(QFontMetrics(tableFont).height() + 4);
  lsvColligate->setWordWrap(false);
  setUpResultTable(lsvColligate, font());
  lsvColligate->horizontalHeader()->setSectionsClickable(true);
  m_columns = new CollocateColumns(lsvColligate, m_rows, this);
  lsvColligate->setContextMenuPolicy(Qt::NoContextMenu);  // attached by a run that left rows
}

void ColligatePage::buildPopupMenu() {
  popMenuCol = named(new QMenu(this), "popMenuCol", tr("Collocate table actions"));
  itmDelete = named(popMenuCol->addAction(tr("Delete the selected line(s)")), "itmDelete");
  popMenuCol->addSeparator();
  itmMerge = named(popMenuCol->addAction(tr("Merge the selected lines")), "itmMerge");
  popMenuCol->addSeparator();
  itmRename = named(popMenuCol->addAction(tr("Rename collocate")), "itmRename");
  popMenuCol->addSeparator();
  addCopyCommandLine(popMenuCol, [this] { return commandLineOffer(); });
}

void ColligatePage::buildDetailPanel() {
  plColDetails =
      new DetailPanel({"plColDetails",
                       "cbxLCol",
                       "cbxCCol",
                       "cbxRCol",
                       "cbxSortTypeCol",
                       "btnDisplayCol",
                       "crbxInsertCol",
                       {"plQSearchCol", "cbxQSearchCol", "cbxSearchRangeCol", "ccbxQColorCol",
                        "crbxShowSelCol", "btnHighlightCol", tr("Collocate details")},
                       "lblInfoCol",
                       "rdtDetailCol",
                       "edtInfoCol",
                       "crbxPosCol",
                       tr("Collocate details"),
                       "CENTER-L"},
                      this);
  plColDetails->summaryLabel()->setVisible(false);  // this page's summary is never shown
}

// The collocate table with its menu over the details pane, in a splitter.
QSplitter* ColligatePage::buildTableAndDetails() {
  buildTable();
  buildPopupMenu();
  buildDetailPanel();
  auto* splitter =
      named(new QSplitter(Qt::Vertical, this), "splColligate", tr("Collocate table and details"));
  splitter->addWidget(lsvColligate);
  splitter->addWidget(plColDetails);
  splitter->setChildrenCollapsible(false);
  return splitter;
}

void ColligatePage::attachPaneHelpers() {
  // Search-and-mark and the caret line's hit in the details pane.
  new PaneHighlight(m_context,
                    {plColDetails->highlightBar(), plColDetails->pane(),
                     plColDetails->summaryLabel(), crbxColCase},
                    &ColligateDetails,
                    PaneHighlight::wholeWindowGuard(m_context, plColDetails->summaryLabel()), this);
  new PaneInteraction(m_context, plColDetails->pane(), plColDetails->statusLine(),
                      plColDetails->showPosBox(), &ColligateDetails, this);
  m_detailWorkbench = new PaneWorkbench(
      m_context, {plColDetails->pane(), plColDetails->statusLine(), nullptr}, &ColligateDetails,
      [] { return tr("Colligate details"); }, this);
  // Takes the workbench's menu, so the workbench has to be made before it.
  new PaneFileView(m_context, plColDetails->pane(), &ColligateDetails, m_detailWorkbench->menu());
}

void ColligatePage::connectHandlers() {
  connect(plColDetails->displayButton(), &QPushButton::clicked, this,
          &ColligatePage::btnDisplayColClick);
  connect(plColDetails->insertBox(), &QCheckBox::clicked, this, &ColligatePage::crbxInsertColClick);

  connect(btnCol, &QPushButton::clicked, this, &ColligatePage::btnColClick);
  // Enter in the node box goes through cbxNodeKeyPress(), which obeys the button's state, and not
  // straight to the run.
  cbxNode->onEnter([this] { cbxNodeKeyPress(); });
  connect(cbxNode, &QComboBox::editTextChanged, this, &ColligatePage::cbxNodeChange);
  connect(cbxLeftSpan, &QComboBox::currentIndexChanged, this, &ColligatePage::cbxLeftSpanChange);
  connect(cbxRightSpan, &QComboBox::currentIndexChanged, this, &ColligatePage::cbxRightSpanChange);
  connect(cbxMinValue, &QComboBox::currentIndexChanged, this, &ColligatePage::cbxMinValueChange);
  connect(lsvColligate->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &ColligatePage::lsvColligateColumnClick);
  connect(lsvColligate, &QAbstractItemView::doubleClicked, this,
          &ColligatePage::lsvColligateDblClick);
  // The keys run the same handlers as the double click and the menu's delete action, so the checks
  // for a running command and an empty selection hold for them too.
  setRowKeys(lsvColligate,
             {.open = [this] { lsvColligateDblClick(); }, .remove = [this] { itmDeleteClick(); }});
  connect(lsvColligate, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Sets the menu's actions for the present selection before the menu shows.
    popMenuColPopup();
    popMenuCol->popup(lsvColligate->viewport()->mapToGlobal(at));
  });
  connect(itmDelete, &QAction::triggered, this, &ColligatePage::itmDeleteClick);
  connect(itmMerge, &QAction::triggered, this, &ColligatePage::itmMergeClick);
  connect(itmRename, &QAction::triggered, this, &ColligatePage::itmRenameClick);
  connect(btnSaveCol, &QPushButton::clicked, this, &ColligatePage::btnSaveColClick);
}

void ColligatePage::btnDisplayColClick() {
  const CommandScope command(m_running);
  // While another command holds m_running, a click here does nothing.
  if (!command.held()) {
    return;
  }
  displayDetailHits(
      m_context, ColligateDetails,
      displayChoiceOf(plColDetails->leftModeBox(), plColDetails->centerModeBox(),
                      plColDetails->rightModeBox(), plColDetails->sortBox(), crbxColCase),
      *plColDetails->pane(), ggColPro);
}

std::vector<std::string> ColligatePage::history() const {
  return cbxNode->history();
}

void ColligatePage::setHistory(const std::vector<std::string>& history) {
  cbxNode->setHistory(history);
}

// Fills each span list with 0 up to its limit: a limit of 3 gives the items 0, 1, 2 and 3. An
// item's index therefore equals its span, which enableColligateButton() and readSettings() rely
// on, so the lists must keep starting at 0 without gaps. A negative limit leaves the list empty
// with no current item.
void ColligatePage::rebuildSpanLists(int leftLimit, int rightLimit) {
  const std::pair<QComboBox*, int> lists[] = {{cbxLeftSpan, leftLimit}, {cbxRightSpan, rightLimit}};
  for (const auto& [box, limit] : lists) {
    box->clear();
    for (int n = 0; n <= limit; ++n) {
      box->addItem(QString::number(n));
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
  }
}

void ColligatePage::enableColligateButton() {
  // A run needs a node that is not blank and at least one word of span. Spans 0 and 0 add up to 0
  // and turn the button off; 0 and 2 turn it on.
  btnCol->setEnabled(!isBlank(cbxNode->currentText()) &&
                     cbxLeftSpan->currentIndex() + cbxRightSpan->currentIndex() != 0);
}

void ColligatePage::cbxNodeChange() {
  enableColligateButton();
}

void ColligatePage::cbxLeftSpanChange() {
  enableColligateButton();
}

void ColligatePage::cbxRightSpanChange() {
  enableColligateButton();
}

void ColligatePage::cbxNodeKeyPress() {
  if (btnCol->isEnabled()) {
    btnColClick();
  }
}

void ColligatePage::cbxMinValueChange() {
  edtMinValue->setEnabled(cbxMinValue->currentText() != QString::fromLatin1(kMinFilterNone.data()));
}

void ColligatePage::resetForShow() {
  ColSortColumn = 0;
  ColSortClicks = 0;
}

// Raw text fixes both modes, "Default" for the node and "BOTH" for the collocate, and locks their
// boxes. Other text unlocks them and starts from "Literal" and "WORD", so a choice made earlier is
// replaced whenever this is called.
void ColligatePage::applyDataType(bool raw) {
  selectText(cbxNodeMode, raw ? "Default" : "Literal");
  cbxNodeMode->setEnabled(!raw);
  selectText(cbxCollMode, raw ? "BOTH" : "WORD");
  cbxCollMode->setEnabled(!raw);
  plColDetails->applyDataType(raw);
}

void ColligatePage::setWindowEnabled(bool enabled) {
  if (m_context.window != nullptr) {
    m_context.window->setEnabled(enabled);
  }
}

void ColligatePage::startGauge() {
  // The timer is optional; without one the gauge is still shown and hidden.
  if (m_gaugeTimer != nullptr) {
    m_gaugeTimer->start();
  }
  ggColPro->show();
}

void ColligatePage::stopGauge() {
  if (m_gaugeTimer != nullptr) {
    m_gaugeTimer->stop();
  }
  ggColPro->hide();
}

void ColligatePage::attachPopupMenu(bool attached) {
  lsvColligate->setContextMenuPolicy(attached ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

ColligateSettings ColligatePage::readSettings() const {
  ColligateSettings settings;
  const CorpusPanel* corpus = m_context.settings->corpus();
  settings.corpusFolder = toPathBytes(corpus->folder());
  for (const CorpusFile& file : corpus->files()) {
    // Only ticked files take part in the run.
    if (file.checked) {
      settings.checkedFiles.push_back(file.name);
    }
  }
  settings.separatorClass = m_context.state.SeparatorClass;
  settings.rawText = m_context.settings->isRaw();
  settings.caseSensitive = crbxColCase->isChecked();
  settings.nodeMode = toBytes(cbxNodeMode->currentText());
  settings.node = cbxNode->expression();
  settings.collMode = toBytes(cbxCollMode->currentText());
  // A list without a current item has index -1, which counts as span 0.
  settings.leftSpan = std::max(0, cbxLeftSpan->currentIndex());
  settings.rightSpan = std::max(0, cbxRightSpan->currentIndex());
  // These two come from the settings page, unlike the spans above, which are this page's own
  // lists.
  settings.leftRangeNum = m_context.settings->leftSpan();
  settings.rightRangeNum = m_context.settings->rightSpan();
  settings.minFilter = toBytes(cbxMinValue->currentText());
  settings.minValue = edtMinValue->value();
  settings.countsCacheFolder = corpusCountsCacheFolder();
  return settings;
}

void ColligatePage::showInfoLabel() {
  lbColInfo->setText(fromBytes(collocateInfoText(m_tableCounts, m_rows->rows().size())));
}

// Empties the table and all that describes it, runs the search, and fills them again only when the
// run ends with a table. The window stays disabled meanwhile, since yielding lets Qt handle events
// during the run.
void ColligatePage::btnColClick() {
  if (m_running) {
    return;
  }
  QElapsedTimer clock;
  clock.start();
  m_context.yield();
  const CommandScope command(m_running);
  setWindowEnabled(false);
  startGauge();
  // The window comes back however the run ends.
  Finally cleanup([this] {
    stopGauge();
    setWindowEnabled(true);
    focusAfterRun(this, {cbxNode, btnCol});
  });

  m_rows->clear();
  // A run that ends early leaves an empty table no command line prints.
  m_runSettings = {};
  m_edits.clear();
  lbColInfo->clear();
  lbColInfo->hide();
  plColDetails->statusLine()->clear();

  // The history, shared with the Query and Count boxes.
  cbxNode->addExpressionToHistory();
  emit historyShared(cbxNode->history());

  // Read once, and kept in m_runSettings after a good run, so that the command line describes the
  // settings that made the table even if the boxes change later.
  const ColligateSettings settings = readSettings();
  // The details pane starts anew; the hits it showed stay for "Insert".
  ResultPane* pane = plColDetails->pane();
  pane->resetFormat(renderSettingsOf(m_context).fontSize);
  pane->clear();

  // The gauge is Timer4's; the run only yields, so that the window paints.
  GaugeProgress progress(nullptr, m_context.yield);
  m_lastRun = m_command.run(settings, progress);
  // Stops the gauge before an error message or the new rows appear. The cleanup stops it a second
  // time, which changes nothing.
  stopGauge();
  switch (m_lastRun.end) {
    case ColligateEnd::kFailed:
      reportError(m_context, m_lastRun.status);
      return;
    case ColligateEnd::kNoTokens:
    case ColligateEnd::kNoHits:
      return;  // quietly: the table stays empty, Save and the menu as they were
    case ColligateEnd::kTable:
      break;
  }

  const TStatCounts& counts = m_context.state.CollocateStats->Counts;
  // The page keeps its own copy of the counts, which the summary, the edits and the saved file use
  // together with the rows.
  m_tableCounts = {.N = counts.N, .Fn = counts.Fn, .Span = counts.Span};
  m_rows->setRows(std::move(m_lastRun.rows));
  // The rows were moved into the model; clearing gives the list left behind a definite, empty
  // state.
  m_lastRun.rows.clear();
  m_runRefusal.clear();
  // The corpus arguments are taken at the time of the run, like the settings, and m_runRefusal
  // goes in empty so that no reason from an earlier run remains.
  m_runCorpus = windowCorpusArguments(m_context, m_runRefusal);
  m_runSettings = settings;
  m_edits.clear();
  // Later edits and drill-downs use these parameters, so they must belong to the run whose rows
  // are in the table.
  LastColligateParams = m_lastRun.params;
  showInfoLabel();
  lbColInfo->show();
  // A run can end with a table that has no rows; there is then nothing to save and no menu.
  const bool haveRows = m_rows->rowCount() > 0;
  btnSaveCol->setEnabled(haveRows);
  attachPopupMenu(haveRows);
  std::string status = elapsedText(clock.elapsed());
  if (m_lastRun.leftOutCollocates > 0) {
    status += "   " + leftOutCollocatesText(m_lastRun.leftOutCollocates);
  }
  plColDetails->statusLine()->setText(fromBytes(status));
}

void ColligatePage::lsvColligateColumnClick(int column) {
  if (m_running) {
    return;
  }
  // One counter serves the whole table, so the direction changes with each click even when the
  // column does. The first click makes it 1, recorded as descending; a second click, on whichever
  // column, makes it 2, recorded as ascending.
  ++ColSortClicks;
  ColSortColumn = column;
  // Rows move: a selection by position would point at other collocates.
  lsvColligate->clearSelection();
  m_rows->sortRows(ColSortColumn, ColSortClicks);
  m_columns->showSort(ColSortColumn, ColSortClicks);
  // Sorts are recorded among the edits, since the order of the rows is part of what the command
  // line describes.
  m_edits.push_back({.kind = CollocateEditKind::kSort,
                     .sortColumn = ColSortColumn,
                     .descending = ColSortClicks % 2 == 1});
}

// Turns the selection into ascending row numbers without repeats. Ranges can come in any order and
// share rows: 4 to 5 and 2 to 4 give 4, 5, 2, 3, 4, which becomes 2, 3, 4, 5. Callers count on
// this when they take the size as the number of lines or the front as the topmost row.
std::vector<int> ColligatePage::selectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : lsvColligate->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) {
      rows.push_back(row);
    }
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int ColligatePage::selectedCount() const {
  return static_cast<int>(selectedRows().size());
}

void ColligatePage::popMenuColPopup() {
  const int selected = selectedCount();
  itmDelete->setEnabled(selected >= 1);
  // Merging needs two rows or more, renaming exactly one; the handlers test the same limits again.
  itmMerge->setEnabled(selected >= 2);
  itmRename->setEnabled(selected == 1);
}

void ColligatePage::itmDeleteClick() {
  const std::vector<int> rows = selectedRows();
  if (m_running || rows.empty()) {
    return;
  }
  if (!m_context.prompts.askYesNo(
          m_context.window,
          QString::number(rows.size()) + tr(" line(s) will be deleted, are you sure?"))) {
    return;
  }
  // Made before the window is disabled, because a disabled widget loses the focus. It must also
  // outlive the cleanup below, which holds a reference to it.
  const FocusKeeper focus(m_context.window);
  setWindowEnabled(false);
  Finally enable([this, &focus] {
    setWindowEnabled(true);
    focus.restore();
  });
  lsvColligate->clearSelection();
  // The names are read while the rows still stand at these positions; after the deletion the same
  // numbers would name other collocates. Each row becomes an edit of its own, unlike a merge,
  // which is one edit with several names.
  for (const int row : rows) {
    m_edits.push_back({.kind = CollocateEditKind::kDelete, .items = {collocateAt(row)}});
  }
  editTable([&rows](CollocateTableState& table) {
    deleteCollocateRows(table.rows, rows);
    return CollocateEditEnd::kApplied;
  });
  showInfoLabel();
  plColDetails->statusLine()->clear();
}

void ColligatePage::itmMergeClick() {
  const std::vector<int> rows = selectedRows();
  if (m_running || rows.size() < 2) {
    return;
  }
  const QString answer = m_context.prompts.inputText(
      m_context.window, QString::number(rows.size()) + tr(" lines selected:"),
      tr("Please input a new name for the new lines  "), QString());
  const std::string newName = toBytes(trimmedText(answer));
  // A name that is empty after trimming ends the command with the table unchanged.
  if (newName.empty()) {
    return;
  }
  const FocusKeeper focus(m_context.window);
  plColligate->setEnabled(false);
  lsvColligate->setEnabled(false);
  Finally enable([this, &focus] {
    plColligate->setEnabled(true);
    lsvColligate->setEnabled(true);
    focus.restore();
  });

  // The old names are collected before the merge, which changes the rows they are read from.
  CollocateEdit edit{.kind = CollocateEditKind::kMerge, .name = newName};
  for (const int row : rows) {
    edit.items.push_back(collocateAt(row));
  }
  const CollocateEditEnd end = editTable(
      [&](CollocateTableState& table) { return mergeCollocateRows(table, rows, newName); });
  // A name already in use is reported and returns here, before the edit is recorded, so the
  // command line does not contain a merge that was refused.
  if (end == CollocateEditEnd::kNameUsed) {
    m_context.prompts.information(m_context.window, tr(kNameUsed));
    return;
  }
  m_edits.push_back(std::move(edit));
  showInfoLabel();
  plColDetails->statusLine()->clear();
}

void ColligatePage::itmRenameClick() {
  const std::vector<int> rows = selectedRows();
  if (m_running || rows.size() != 1) {
    return;
  }
  const int row = rows.front();
  // The old name is both the text offered in the prompt and the key recorded in the edit, so it is
  // read before the rename.
  const std::string oldName = trim(m_rows->rows()[static_cast<std::size_t>(row)].cells[1]);
  const QString answer = m_context.prompts.inputText(
      m_context.window, tr("Rename Collocate"), tr("Please input a new name for the Collocate  "),
      fromBytes(oldName));
  const std::string newName = toBytes(trimmedText(answer));
  const CollocateEditEnd end = editTable(
      [&](CollocateTableState& table) { return renameCollocateRow(table, row, newName); });
  // Only a rename that was applied is recorded; an end that is neither of these two passes without
  // a message.
  if (end == CollocateEditEnd::kApplied) {
    m_edits.push_back({.kind = CollocateEditKind::kRename, .items = {oldName}, .name = newName});
  } else if (end == CollocateEditEnd::kNameUsed) {
    m_context.prompts.information(m_context.window, tr(kNameUsed));
  }
}

// Collocates are identified by the trimmed text of cell 1, not by row number, because sorting and
// deleting move the rows. The row must exist in the model.
std::string ColligatePage::collocateAt(int row) const {
  return trim(m_rows->rows()[static_cast<std::size_t>(row)].cells[1]);
}

// Runs one edit on the model's rows and then puts the view back. The edit receives the rows
// together with the statistics, parameters and counts of the run, and its result decides whether
// the old selection returns. Callers record the edit in m_edits themselves.
CollocateEditEnd ColligatePage::editTable(
    const std::function<CollocateEditEnd(CollocateTableState&)>& edit) {
  // The rows are shown anew; the view stays where it was scrolled to, with
  // its current row, and an edit that changed nothing keeps the selection.
  const int scrolled = lsvColligate->verticalScrollBar()->value();
  const QModelIndex current = lsvColligate->currentIndex();
  const std::vector<int> selected = selectedRows();
  const CollocateEditEnd end = m_rows->editRows([&](CollocateRows& rows) {
    CollocateTableState table{rows, *m_context.state.CollocateStats, LastColligateParams,
                              m_tableCounts};
    return edit(table);
  });
  // After an applied edit the old row numbers may stand for other collocates, so they are selected
  // again only when nothing was applied.
  if (end != CollocateEditEnd::kApplied) {
    for (const int row : selected) {
      lsvColligate->selectionModel()->select(
          m_rows->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // The current row may be gone: if row 9 of ten was current and one row was deleted, nine remain
  // and 9 is out of range. NoUpdate moves the current cell without touching the selection.
  if (current.isValid() && current.row() < m_rows->rowCount()) {
    lsvColligate->selectionModel()->setCurrentIndex(m_rows->index(current.row(), current.column()),
                                                    QItemSelectionModel::NoUpdate);
  }
  // Comes last, because making a cell current can scroll the view to it.
  lsvColligate->verticalScrollBar()->setValue(scrolled);
  return end;
}

CommandLineOffer ColligatePage::commandLineOffer() const {
  // btnColClick() empties these settings at its start and fills them only when it has a table, so
  // an empty node means there is no run to describe.
  if (m_runSettings.node.empty()) {
    return {.refusal = tr("The table shows no run's collocates.")};
  }
  return {.arguments = colligateArguments(m_runCorpus, m_runSettings, m_edits),
          .refusal = m_runRefusal};
}

void ColligatePage::lsvColligateDblClick() {
  if (m_running) {
    return;
  }
  const std::vector<int> rows = selectedRows();
  if (rows.empty()) {
    return;
  }
  plColDetails->pane()->resetFormat(renderSettingsOf(m_context).fontSize);
  // With several rows selected the topmost counts, as selectedRows() is in ascending order: rows 7
  // and 3 open row 3. The hits are looked up by name, so sorting does not matter.
  const std::string name = trim(m_rows->rows()[static_cast<std::size_t>(rows.front())].cells[1]);
  ShowCollocateHits(m_context.state.CollocateStats->HitsOf(name, LastColligateParams));
  plColDetails->statusLine()->setText(QString::number(ColligateDetails.sourceHits.size()) +
                                      QStringLiteral(" hit(s)."));
  plColDetails->setEnabled(true);
}

void ColligatePage::ShowCollocateHits(const std::string& HitList) {
  // Called by a handler that has checked the flag, or by a caller that
  // holds it already: the rendering goes on either way.
  const CommandScope rendering(m_running);
  // Hits that do not join the ones shown are a new result.
  if (!plColDetails->insertBox()->isChecked() || ColligateDetails.sourceHits.empty()) {
    if (!m_detailWorkbench->mayReplaceResult()) {
      return;
    }
    ColligateDetails.sourceHits.clear();
    ColligateDetails.newResult();
  }
  // The numbers refer to the node engine's hits of the run that made the
  // table; a number outside them is passed over.
  const auto& hits = m_context.state.NodeEngine->Hits;
  for (const std::size_t n : hitNumbers(HitList)) {
    // With ten hits the numbers 0 to 9 are taken, and 10 is passed over.
    if (n < hits.size()) {
      ColligateDetails.sourceHits.appendFrom(hits, n);
    }
  }
  stampResultFiles(m_context, ColligateDetails);
  renderConcordanceInto(
      m_context, ColligateDetails,
      displayChoiceOf(plColDetails->leftModeBox(), plColDetails->centerModeBox(),
                      plColDetails->rightModeBox(), plColDetails->sortBox(), crbxColCase),
      *plColDetails->pane(), ggColPro);
}

void ColligatePage::crbxInsertColClick() {
  // This pane's own hits go: the next drill-down starts the collection.
  if (!m_running) {
    // The text in the pane stays. With no hits left, the next ShowCollocateHits() starts a new
    // result whether the box is ticked or not.
    ColligateDetails.sourceHits.clear();
  }
}

// Hands the dialog two functions: one writes the model's rows with the run's counts to the chosen
// path, the other supplies the same command line offer as the table's menu.
void ColligatePage::btnSaveColClick() {
  if (m_running) {
    return;
  }
  // The table exactly as it shows now: its order, numbering and edits.
  saveThroughDialog(m_context, {QStringLiteral("Excel 97-2003 Format (*.xls)")},
                    [this](const QString& path, int) {
                      return WriteCollocateTable(toPathBytes(path), m_rows->rows(), m_tableCounts);
                    },
                    {tr("Colligate"), [this](int) { return commandLineOffer(); }});
}

}  // namespace velmora
