#include "count_page.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>
#include <vector>

#include "check_box_click.h"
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
#include "velmora/commands/count_run.h"
#include "velmora/count_rows.h"
#include "velmora/grouping.h"
#include "velmora/text_file.h"
#include "widget_names.h"

namespace velmora {

CountPage::CountPage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildExpressionRow());
  layout->addWidget(buildDisplayRow());
  layout->addWidget(buildSummaryLabel());
  layout->addWidget(buildListAndDetails(), 1);
  connectHandlers();
  attachPaneHelpers();
  attachCommandLineMenu(lsvCountResult, "popMenuCountCmd", [this] { return commandLineOffer(); });
}

QWidget* CountPage::buildExpressionRow() {
  auto* plQueryN = named(new QWidget(this), "plQueryN", tr("Count expression panel"));
  cbxInputStrN = named(new ExpressionBox(plQueryN), "cbxInputStrN", tr("Count expression"));
  btnQueryN = named(new QPushButton(tr("Count"), plQueryN), "btnQueryN");
  btnQueryN->setEnabled(false);
  btnSaveN = named(new QPushButton(tr("Save"), plQueryN), "btnSaveN");
  btnSaveN->setEnabled(false);
  auto* queryRow = new QHBoxLayout(plQueryN);
  queryRow->setContentsMargins(0, 0, 0, 0);
  addLabelled(queryRow, tr("Expression:"), cbxInputStrN);
  queryRow->setStretchFactor(cbxInputStrN, 1);
  queryRow->addWidget(btnQueryN);
  queryRow->addWidget(btnSaveN);
  return plQueryN;
}

QWidget* CountPage::buildDisplayRow() {
  auto* plDisplayN = named(new QWidget(this), "plDisplayN", tr("Count display settings"));
  crbxCaseSenN = named(new QCheckBox(tr("Case"), plDisplayN), "crbxCaseSenN");
  crbxByLitN = named(new QCheckBox(tr("Literal"), plDisplayN), "crbxByLitN");
  crbxByPOSN = named(new QCheckBox(tr("POS"), plDisplayN), "crbxByPOSN");
  cbxLN1 = fixedList(plDisplayN, "cbxLN1", tr("Left context grouping mode"), modeItems(), "POS");
  cbxCN1 = fixedList(plDisplayN, "cbxCN1", tr("Node grouping mode"), modeItems(), "POS");
  cbxRN1 = fixedList(plDisplayN, "cbxRN1", tr("Right context grouping mode"), modeItems(), "POS");
  cbxSortTypeN1 = fixedList(plDisplayN, "cbxSortTypeN1", tr("Pattern order"),
                            {"Freq.", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"}, "Freq.");
  crbxReSortN = named(new QCheckBox(tr("Change Mode"), plDisplayN), "crbxReSortN");
  crbxReSortN->setVisible(false);
  layOutDisplayRow(plDisplayN, {crbxCaseSenN, crbxByLitN, crbxByPOSN, cbxLN1, cbxCN1, cbxRN1,
                                cbxSortTypeN1, crbxReSortN});
  return plDisplayN;
}

QWidget* CountPage::buildSummaryLabel() {
  lblInfoN1 = namedByText(new ClickLabel(this), "lblInfoN1");
  lblInfoN1->setElided(true);
  lblInfoN1->setEnabled(false);
  return lblInfoN1;
}

// The counted patterns over the detail pane, in a splitter.
QWidget* CountPage::buildListAndDetails() {
  QWidget* listArea = buildListArea();
  buildDetailPanel();
  auto* splitter =
      named(new QSplitter(Qt::Vertical, this), "splCount", tr("Count list and details"));
  splitter->addWidget(listArea);
  splitter->addWidget(plResult2);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  return splitter;
}

QWidget* CountPage::buildListArea() {
  auto* listArea = new QWidget(this);
  lsvCountResult = named(new QTableView(listArea), "lsvCountResult", tr("Counted patterns"));
  m_rows = new CountListModel([this] { return toBytes(cbxSortTypeN1->currentText()); }, this);
  lsvCountResult->setModel(m_rows);
  for (int i = 0; i < CountListModel::kColumnCount; ++i) {
    lsvCountResult->setColumnWidth(i, CountListModel::designWidth(i));
  }
  QFont listFont(QStringLiteral("Courier New"));
  listFont.setStyleHint(QFont::TypeWriter);
  listFont.setPixelSize(15);
  lsvCountResult->setFont(listFont);
  m_rows->setListFont(listFont);
  // Rows of one fixed height, so that a million of them cost nothing until
  // they are shown.
  lsvCountResult->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lsvCountResult->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
  lsvCountResult->setWordWrap(false);
  setUpResultTable(lsvCountResult, font());
  lsvCountResult->horizontalHeader()->setStretchLastSection(true);
  QPalette white = lsvCountResult->palette();
  white.setColor(QPalette::Base, Qt::white);
  lsvCountResult->setPalette(white);

  plGaugeN = named(new QWidget(listArea), "plGaugeN", tr("Count progress"));
  ggCurLineN = named(new Gauge(plGaugeN), "ggCurLineN", tr("Count progress"));
  auto* gaugeLayout = new QHBoxLayout(plGaugeN);
  gaugeLayout->setContentsMargins(2, 2, 2, 2);
  gaugeLayout->addWidget(ggCurLineN);
  plGaugeN->setVisible(false);
  auto* listLayout = new QGridLayout(listArea);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(lsvCountResult, 0, 0);
  listLayout->addWidget(plGaugeN, 0, 0, Qt::AlignTop);
  return listArea;
}

void CountPage::buildDetailPanel() {
  plResult2 = new DetailPanel({"plResult2",
                               "cbxLN2",
                               "cbxCN2",
                               "cbxRN2",
                               "cbxSortTypeN2",
                               "btnDisplay",
                               "crbxInsert",
                               {"plQSearchN", "cbxQSearchN", "cbxSearchRangeN", "ccbxQColorN",
                                "crbxShowSelectionN", "btnHighlightN", tr("Count details")},
                               "lblInfoN2",
                               "rdtDetail",
                               "edtInfoN",
                               "crbxPOSN",
                               tr("Count details"),
                               "RIGHT-L"},
                              this);
}

void CountPage::connectHandlers() {
  connect(btnQueryN, &QPushButton::clicked, this, &CountPage::btnQueryNClick);
  cbxInputStrN->onEnter([this] { cbxInputStrNKeyPress(); });
  connect(cbxInputStrN, &QComboBox::editTextChanged, this, &CountPage::cbxInputStrNChange);
  connect(lsvCountResult, &QAbstractItemView::doubleClicked, this,
          &CountPage::lsvCountResultDblClick);
  setRowKeys(lsvCountResult, {.open = [this] { lsvCountResultDblClick(); }});
  connect(btnSaveN, &QPushButton::clicked, this, &CountPage::btnSaveNClick);
  connect(crbxReSortN, &QCheckBox::clicked, this, &CountPage::crbxReSortNClick);
  connect(plResult2->insertBox(), &QCheckBox::clicked, this, &CountPage::crbxInsertClick);
  connect(plResult2->displayButton(), &QPushButton::clicked, this, &CountPage::btnDisplayClick);
  connect(plResult2->pane(), &ResultPane::textChanged, this, &CountPage::rdtDetailChange);
}

void CountPage::attachPaneHelpers() {
  // Search-and-mark and the caret line's hit in the detail pane; the labels
  // show their whole caption on a click.
  ClickLabel* lblInfoN2 = plResult2->summaryLabel();
  new PaneHighlight(m_context,
                    {plResult2->highlightBar(), plResult2->pane(), lblInfoN2, crbxCaseSenN},
                    &CountDetails, PaneHighlight::wholeWindowGuard(m_context, lblInfoN2), this);
  new PaneInteraction(m_context, plResult2->pane(), plResult2->statusLine(),
                      plResult2->showPosBox(), &CountDetails, this);
  m_detailWorkbench = new PaneWorkbench(
      m_context, {plResult2->pane(), plResult2->statusLine(), nullptr}, &CountDetails,
      [] { return tr("Count details"); }, this);
  new PaneFileView(m_context, plResult2->pane(), &CountDetails, m_detailWorkbench->menu());
  showCaptionOnClick(m_context, lblInfoN1);
  showCaptionOnClick(m_context, lblInfoN2);
}

std::vector<std::string> CountPage::history() const {
  return cbxInputStrN->history();
}

void CountPage::setHistory(const std::vector<std::string>& history) {
  cbxInputStrN->setHistory(history);
}

void CountPage::resetForShow() {
  lblInfoN1->clear();
  plResult2->summaryLabel()->clear();
}

void CountPage::applyDataType(bool raw) {
  if (raw) {
    crbxByLitN->setChecked(false);
    crbxByPOSN->setChecked(false);
  }
  crbxByLitN->setEnabled(!raw);
  crbxByPOSN->setEnabled(!raw);
  for (QComboBox* box : {cbxLN1, cbxCN1, cbxRN1}) {
    selectText(box, raw ? "BOTH" : "POS");
    box->setEnabled(!raw);
  }
  plResult2->applyDataType(raw);
  m_raw = raw;
}

void CountPage::cbxInputStrNChange() {
  btnQueryN->setEnabled(!isBlank(cbxInputStrN->currentText()));
}

void CountPage::cbxInputStrNKeyPress() {
  if (!isBlank(cbxInputStrN->currentText())) {
    btnQueryNClick();
  }
}

void CountPage::crbxReSortNClick() {
  const bool enabled = !crbxReSortN->isChecked();
  cbxInputStrN->setEnabled(enabled);
  // Raw text keeps the shortcut forms off: they expand into tagged tokens.
  crbxByLitN->setEnabled(enabled && !m_raw);
  crbxByPOSN->setEnabled(enabled && !m_raw);
  m_context.settings->setEnabled(enabled);
}

void CountPage::crbxInsertClick() {
  emptyDetailHits();
}

void CountPage::emptyDetailHits() {
  // A rendering reads the hits while it yields; they go when it is done.
  if (m_rendering) {
    m_emptyAfterRendering = true;
    return;
  }
  CountDetails.sourceHits.clear();
}

void CountPage::renderDetails(bool onlyWithHits) {
  const CommandScope rendering(m_rendering);
  m_emptyAfterRendering = false;
  // The hits emptied while the rendering ran go once it ends, however it ends.
  Finally done([this] {
    if (m_emptyAfterRendering) {
      m_emptyAfterRendering = false;
      CountDetails.sourceHits.clear();
    }
  });
  if (onlyWithHits) {
    displayDetailHits(m_context, CountDetails, detailChoice(), *plResult2->pane(), ggCurLineN);
  } else {
    renderConcordanceInto(m_context, CountDetails, detailChoice(), *plResult2->pane(), ggCurLineN);
  }
}

void CountPage::rdtDetailChange() {
  const bool blank = plResult2->pane()->isBlank();
  plResult2->setEnabled(!blank);
}

void CountPage::btnQueryNClick() {
  if (m_running || m_rendering || !m_detailWorkbench->mayReplaceResult()) {
    return;
  }
  // The query time counts from the click.
  QElapsedTimer clock;
  clock.start();
  const QString typed = clearForCount();
  const Status failure = runCountCommand(typed, clock);
  reportError(m_context, failure);
}

QString CountPage::clearForCount() {
  // The old detail hits go, and what the user made of them.
  CountDetails.sourceHits.clear();
  CountDetails.newResult();
  lblInfoN1->setEnabled(true);

  // The history, shared with the Query and Colligate boxes.
  const QString typed = trimmedText(cbxInputStrN->currentText());
  cbxInputStrN->addExpressionToHistory();
  emit historyShared(cbxInputStrN->history());

  // An empty detail pane, status line, highlight box, labels and list.
  ResultPane* pane = plResult2->pane();
  const RenderSettings style = renderSettingsOf(m_context);
  pane->resetFormat(style.fontSize);
  pane->clear();
  plResult2->statusLine()->clear();
  QComboBox* highlightBox = plResult2->highlightBar()->expressionBox();
  highlightBox->clear();
  highlightBox->clearEditText();
  lblInfoN1->clear();
  plResult2->summaryLabel()->clear();
  m_rows->clear();
  // The old groups and their hits go now, not after the search.
  TArrResultStr().swap(CountGroups);
  CountGroupHitNumbers = GroupHitNumbers();
  CountGroupHits.clear();
  return typed;
}

// The command from the disabled window to the window given back; the
// failure, if any, is reported by the caller once the window is usable.
Status CountPage::runCountCommand(const QString& typed, const QElapsedTimer& clock) {
  // The whole window waits; the gauge shows the search.
  const CommandScope command(m_running);
  setWindowEnabled(false);
  plGaugeN->show();
  m_context.progressTimer->start();
  std::size_t hits = 0;
  // The window comes back however the command ends.
  Finally cleanup([this, &hits] { finishCount(hits); });

  // The engine's Count run: the search (unless Change Mode regroups the
  // last hits), then the hits projected, grouped and sorted.
  const CountSettings settings = countSettingsOf();
  // An empty file keeps the gauge's maximum at 1, never a busy indicator.
  GaugeProgress progress(ggCurLineN, m_context.yield, 1);
  const qint64 setUpMs = clock.elapsed();
  TQuery& engine = *m_context.state.SearchEngine;
  CountRunResult run = runCount(engine, m_context.settings->corpus()->checkedPaths(),
                                toBytes(typed), m_context.state.SeparatorClass, settings, progress);
  m_context.progressTimer->stop();
  m_commandLine = {};
  if (!run.search.status.isOk()) {
    return run.search.status;
  }
  if (!settings.changeMode) {
    recordSearch(m_context, toBytes(typed), settings.expression, settings.caseSensitive,
                 settings.leftSpan, settings.rightSpan);
  }
  // Change Mode groups the hits of the last search, whichever page made it,
  // with this page's modes, Case box and sort: the command line repeats
  // that search and says its own case where the two differ.
  if (const SearchRecord* searched = searchOfShownHits(m_context)) {
    m_commandLine.arguments = countArguments(searched->arguments, settings);
    m_commandLine.refusal = searched->refusal;
  } else {
    m_commandLine.refusal =
        tr("Change Mode grouped hits whose search the command line cannot repeat: its command line "
           "would not rebuild the list.");
  }
  m_commandSort = settings.sortType;
  QElapsedTimer output;
  output.start();
  hits = run.hitCount;
  CountGroups = std::move(run.groups);
  CountGroupHitNumbers = std::move(run.groupHits);
  CountWidths = run.widths;
  // A copy of the hit list shares the engine's text: only the references
  // are copied.
  CountGroupHits = engine.Hits;
  if (hits > 0) {
    ShowCountList(lsvCountResult);
  }

  // The hit label and the status line; the output time covers the list.
  const std::size_t groups = CountGroups.size();
  lblInfoN1->setText(fromBytes(countHitLabel(groups, hits)));
  plResult2->statusLine()->setText(fromBytes(
      countStatusText(setUpMs + run.queryMs, run.outputMs + output.elapsed(), groups, hits)));
  return Status();
}

CountSettings CountPage::countSettingsOf() const {
  CountSettings settings;
  settings.expression.literal = crbxByLitN->isChecked();
  settings.expression.pos = crbxByPOSN->isChecked();
  settings.changeMode = crbxReSortN->isChecked();
  settings.modes = {toBytes(cbxLN1->currentText()), toBytes(cbxCN1->currentText()),
                    toBytes(cbxRN1->currentText())};
  settings.sortType = toBytes(cbxSortTypeN1->currentText());
  settings.caseSensitive = crbxCaseSenN->isChecked();
  settings.leftSpan = m_context.settings->leftSpan();
  settings.rightSpan = m_context.settings->rightSpan();
  settings.progressLine = &m_context.state.ProgressLine;
  return settings;
}

// Runs however the command ends: the gauge hidden, Change Mode shown when
// there are hits, the window usable again.
void CountPage::finishCount(std::size_t hits) {
  m_context.progressTimer->stop();
  crbxReSortN->setVisible(hits > 0);
  if (hits == 0) {
    // A hidden box that stays checked would keep the expression box, the
    // shortcut forms and the Settings page disabled with no way back.
    setCheckedAsClicked(crbxReSortN, false);
  }
  plGaugeN->hide();
  cbxInputStrN->setEnabled(!crbxReSortN->isChecked());
  setWindowEnabled(true);
  btnSaveN->setEnabled(!CountGroups.empty());
  focusAfterRun(this, {cbxInputStrN, btnQueryN});
}

void CountPage::setWindowEnabled(bool enabled) {
  if (m_context.window != nullptr) {
    m_context.window->setEnabled(enabled);
  }
}

void CountPage::ShowCountList(QTableView* ListView) {
  const QFontMetrics metrics(ListView->font());
  const int w = metrics.horizontalAdvance(QChar('W')) + 4;
  m_rows->showGroups(&CountGroups, CountWidths);
  // The widths are the columns' own from now on: a stretched last column
  // would float the right contexts in the middle of the view, or cut them.
  ListView->horizontalHeader()->setStretchLastSection(false);
  // w per character of the longest text leaves the context cells short of
  // their padding (a left cell is its longest text and six more
  // characters), so every row of a column ended in "..." once the texts
  // passed a dozen characters: a column is also never narrower than its
  // cells, a "W" per character plus the cell's margins.
  const int margins =
      2 * (ListView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView) + 1) + 1;
  auto fitting = [&](int column, int longest, int least) {
    const int cells =
        metrics.horizontalAdvance(QString(m_rows->cellCharacters(column), QChar('W')));
    return std::max({w * longest, least, cells + margins});
  };
  ListView->setColumnWidth(CountListModel::kLeft,
                           fitting(CountListModel::kLeft, CountWidths.LeftWidth, 160));
  ListView->setColumnWidth(CountListModel::kCenter,
                           fitting(CountListModel::kCenter, CountWidths.CenterWidth, 124));
  ListView->setColumnWidth(CountListModel::kRight,
                           fitting(CountListModel::kRight, CountWidths.RightWidth, 160));
}

DisplayChoice CountPage::detailChoice() const {
  return displayChoiceOf(plResult2->leftModeBox(), plResult2->centerModeBox(),
                         plResult2->rightModeBox(), plResult2->sortBox(), crbxCaseSenN);
}

void CountPage::lsvCountResultDblClick() {
  if (m_rendering || m_rows->rowCount() == 0) {
    return;
  }
  // The first selected row: the top of the selection's ranges (a million
  // selected rows are a handful of ranges, never a list of every row).
  int row = -1;
  for (const QItemSelectionRange& range : lsvCountResult->selectionModel()->selection()) {
    if (range.isValid() && (row < 0 || range.top() < row)) {
      row = range.top();
    }
  }
  if (row < 0 || static_cast<std::size_t>(row) >= CountGroupHitNumbers.groupCount()) {
    return;
  }
  plResult2->pane()->resetFormat(renderSettingsOf(m_context).fontSize);
  ShowGroupHits(CountGroupHitNumbers.of(static_cast<std::size_t>(row)));
}

void CountPage::ShowGroupHits(std::span<const uint32_t> HitList) {
  if (m_rendering) {
    return;
  }
  // Hits that do not join the ones shown are a new result.
  if (!plResult2->insertBox()->isChecked() || CountDetails.sourceHits.empty()) {
    if (!m_detailWorkbench->mayReplaceResult()) {
      return;
    }
    CountDetails.sourceHits.clear();
    CountDetails.newResult();
  }
  // The numbers refer to the hits the groups were built from; a number
  // outside them (none, as the page keeps its own copy) is passed over.
  for (const std::size_t n : HitList) {
    if (n < CountGroupHits.size()) {
      CountDetails.sourceHits.appendFrom(CountGroupHits, n);
    }
  }
  stampResultFiles(m_context, CountDetails);
  const std::size_t shown = CountDetails.sourceHits.size();
  renderDetails(false);
  plResult2->statusLine()->setText(QString::number(shown) + QStringLiteral(" hit(s)."));
}

void CountPage::btnDisplayClick() {
  if (m_rendering) {
    return;
  }
  renderDetails(true);
}

CommandLineOffer CountPage::commandLineOffer() const {
  if (CountGroups.empty()) {
    return {.refusal = tr("The list shows no result.")};
  }
  // Save writes the node column as the sort selector now shows it.
  if (toBytes(cbxSortTypeN1->currentText()) != m_commandSort) {
    return {.refusal = tr("The sort was changed after the run: its command line would not "
                          "rebuild the list.")};
  }
  return m_commandLine;
}

void CountPage::btnSaveNClick() {
  // The cells exactly as the list shows them now, the node column following
  // the sort selector as a repaint would.
  saveThroughDialog(
      m_context, {QString::fromLatin1(kPlainTextFilter)},
      [this](const QString& path, int) {
        return writeFileAtomically(
            toPathBytes(path),
            countSaveText(CountGroups, CountWidths, toBytes(cbxSortTypeN1->currentText())),
            WriteTarget::kUserOutput);
      },
      {tr("Count"), [this](int) { return commandLineOffer(); }});
}

}  // namespace velmora
