#include "query_page.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "check_box_click.h"
#include "command_scope.h"
#include "error_report.h"
#include "finally.h"
#include "focus_keeper.h"
#include "gauge_progress.h"
#include "page_layout.h"
#include "pane_save.h"
#include "qt_text.h"
#include "settings_page.h"
#include "velmora/commands/dispersion_run.h"
#include "velmora/commands/missing_tag_note.h"
#include "velmora/commands/query_run.h"
#include "widget_names.h"

namespace velmora {

QueryPage::QueryPage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildExpressionRow());
  layout->addWidget(buildDisplayRow());
  layout->addLayout(buildInfoRow());
  layout->addLayout(buildPaneArea(), 1);
  layout->addLayout(buildStatusRow());
  connectHandlers();

  m_highlight = new PaneHighlight(m_context, {plQSearch, rdtResult, lblInfo, crbxCaseSen},
                                  &m_concordance, highlightGuard(), this);
  m_interaction = new PaneInteraction(m_context, rdtResult, edtInfo, crbxPOS, &m_concordance, this);
  showCaptionOnClick(m_context, lblInfo);
  QMenu* menu =
      attachCommandLineMenu(rdtResult, "popMenuQueryCmd", [this] { return commandLineOffer(); });
  m_workbench = new PaneWorkbench(
      m_context, {rdtResult, edtInfo, menu}, &m_concordance,
      [this] { return trimmedText(m_resultTyped); }, this);
  m_fileView = new PaneFileView(m_context, rdtResult, &m_concordance, menu);
}

QWidget* QueryPage::buildExpressionRow() {
  plQuery = named(new QWidget(this), "plQuery", tr("Query expression panel"));
  cbxInputStr = named(new ExpressionBox(plQuery), "cbxInputStr", tr("Query expression"));
  btnQuery = named(new QPushButton(tr("Query"), plQuery), "btnQuery");
  btnQuery->setEnabled(false);
  btnQuery->setDefault(false);
  btnSave = named(new QPushButton(tr("Save"), plQuery), "btnSave");
  btnSave->setEnabled(false);
  btnPlot = named(new QPushButton(tr("Plot"), plQuery), "btnPlot", tr("Dispersion plot"));
  btnPlot->setToolTip(tr("Where the hits fall: one bar per file, a tick per hit"));
  btnPlot->setEnabled(false);
  auto* queryRow = new QHBoxLayout(plQuery);
  queryRow->setContentsMargins(0, 0, 0, 0);
  addLabelled(queryRow, tr("Expression:"), cbxInputStr);
  queryRow->setStretchFactor(cbxInputStr, 1);
  queryRow->addWidget(btnQuery);
  queryRow->addWidget(btnSave);
  queryRow->addWidget(btnPlot);
  return plQuery;
}

QWidget* QueryPage::buildDisplayRow() {
  plDisplay = named(new QWidget(this), "plDisplay", tr("Query display settings"));
  crbxCaseSen = named(new QCheckBox(tr("Case"), plDisplay), "crbxCaseSen");
  crbxByLit = named(new QCheckBox(tr("Literal"), plDisplay), "crbxByLit");
  crbxByPOS = named(new QCheckBox(tr("POS"), plDisplay), "crbxByPOS");
  cbxL = fixedList(plDisplay, "cbxL", tr("Left context mode"), modeItems(), "POS");
  cbxC = fixedList(plDisplay, "cbxC", tr("Node mode"), modeItems(), "WORD");
  cbxR = fixedList(plDisplay, "cbxR", tr("Right context mode"), modeItems(), "POS");
  cbxSortType = fixedList(plDisplay, "cbxSortType", tr("Sort order"), sortItems(), "RIGHT-L");
  crbxReSort = named(new QCheckBox(tr("Change  Mode"), plDisplay), "crbxReSort");
  crbxReSort->setVisible(false);
  layOutDisplayRow(plDisplay,
                   {crbxCaseSen, crbxByLit, crbxByPOS, cbxL, cbxC, cbxR, cbxSortType, crbxReSort});
  return plDisplay;
}

QHBoxLayout* QueryPage::buildInfoRow() {
  lblInfo = namedByText(new ClickLabel(this), "lblInfo");
  lblInfo->setElided(true);
  lblInfo->setVisible(false);
  // Three lines: the hits, the marks and the first matched text; a click
  // shows the rest, so a long summary never pushes the pane down.
  lblInfo->setFixedHeight(3 * lblInfo->fontMetrics().height() + 2);
  plQSearch = new HighlightBar({"plQSearch", "cbxQSearch", "cbxSearchRange", "ccbxQColor",
                                "crbxShowSelection", "btnHighlight", tr("Query results")},
                               this);
  plQSearch->setVisible(false);
  auto* infoRow = new QHBoxLayout;
  infoRow->addWidget(lblInfo, 1);
  infoRow->addWidget(plQSearch, 2);
  return infoRow;
}

QGridLayout* QueryPage::buildPaneArea() {
  rdtResult = named(new ResultPane(this), "rdtResult", tr("Query results"));
  plGauge = named(new QWidget(this), "plGauge", tr("Query progress"));
  ggCurLine = named(new Gauge(plGauge), "ggCurLine", tr("Query progress"));
  auto* gaugeLayout = new QHBoxLayout(plGauge);
  gaugeLayout->setContentsMargins(2, 2, 18, 2);
  gaugeLayout->addWidget(ggCurLine);
  plGauge->setVisible(false);
  auto* paneArea = new QGridLayout;
  paneArea->addWidget(rdtResult, 0, 0);
  paneArea->addWidget(plGauge, 0, 0, Qt::AlignTop);  // over the top of the pane
  return paneArea;
}

QHBoxLayout* QueryPage::buildStatusRow() {
  edtInfo = named(new QLineEdit(this), "edtInfo", tr("Query status line"));
  edtInfo->setReadOnly(true);
  crbxPOS = named(new QCheckBox(tr("Show POS"), this), "crbxPOS");
  crbxPOS->setChecked(true);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(edtInfo, 1);
  statusRow->addWidget(crbxPOS);
  return statusRow;
}

void QueryPage::connectHandlers() {
  connect(btnQuery, &QPushButton::clicked, this, &QueryPage::btnQueryClick);
  cbxInputStr->onEnter([this] { cbxInputStrKeyPress(); });
  connect(cbxInputStr, &QComboBox::editTextChanged, this, &QueryPage::cbxInputStrChange);
  connect(crbxByLit, &QCheckBox::clicked, this, &QueryPage::crbxByLitClick);
  connect(crbxByPOS, &QCheckBox::clicked, this, &QueryPage::crbxByPOSClick);
  connect(crbxPOS, &QCheckBox::clicked, this, &QueryPage::crbxPOSClick);
  connect(crbxReSort, &QCheckBox::clicked, this, &QueryPage::crbxReSortClick);
  connect(btnSave, &QPushButton::clicked, this, &QueryPage::btnSaveClick);
  connect(btnPlot, &QPushButton::clicked, this, &QueryPage::btnPlotClick);
}

void QueryPage::btnQueryClick() {
  if (m_running) {
    return;
  }
  const Status failure = runQueryCommand();
  if (m_plotWindow != nullptr) {
    m_plotWindow->setData(m_dispersion, m_plotCommandLine);
  }
  reportError(m_context, failure);
}

// The command from the click to the controls given back; the failure, if
// any, is reported by the caller once the page is usable again.
Status QueryPage::runQueryCommand() {
  // A search, or Change Mode over hits another page has searched since,
  // replaces the result and its categories: the user says so first.
  const bool sameHits = crbxReSort->isChecked() &&
                        m_resultHits == m_context.state.SearchEngine->hitsGeneration() &&
                        !m_concordance.sourceHits.empty();
  if (!sameHits && !m_workbench->mayReplaceResult()) {
    return Status();
  }
  const CommandScope command(m_running);
  // The query time counts from the click.
  QElapsedTimer clock;
  clock.start();
  const RenderSettings render = paneRenderSettingsOf(m_context);
  const QString typed = clearForQuery(render);
  disableForQuery();
  // The controls come back however the command ends.
  Finally cleanup([this] { enableAfterQuery(); });

  // The engine's Query run: the search (unless Change Mode only shows the
  // last hits anew), then the hits projected afresh and rendered sorted.
  const DisplayChoice choice = displayChoiceOf(cbxL, cbxC, cbxR, cbxSortType, crbxCaseSen);
  QuerySettings settings = querySettingsOf(choice, render);
  // Where the hits fall is gathered in the search's own pass.
  DispersionCollector dispersion;
  if (!settings.changeMode) {
    // The old figures go before the search (an open plot keeps its own
    // until the new ones come).
    m_dispersion = nullptr;
    collectDispersion(settings, dispersion);
  }
  const MissingTagNote missingTags(settings, toBytes(typed), m_context.state.SeparatorClass);
  GaugeProgress progress(ggCurLine, m_context.yield);
  const qint64 setUpMs = clock.elapsed();
  QueryRunResult run = runQuery(
      *m_context.state.SearchEngine, m_context.settings->corpus()->checkedPaths(), toBytes(typed),
      m_context.state.SeparatorClass, settings, progress, m_concordance.layout);
  m_commandLine = {};
  if (!sameHits) {
    m_concordance.newResult();
  }
  if (!run.search.status.isOk()) {
    // The command stops at that file; the pane stays empty.
    m_dispersion = nullptr;
    m_concordance.clear();
    setResultControlsVisible(false);
    return run.search.status;
  }
  // The pane keeps its own copy of the hits its lines show.
  QElapsedTimer loading;
  loading.start();
  m_concordance.sourceHits = m_context.state.SearchEngine->Hits;
  m_resultHits = m_context.state.SearchEngine->hitsGeneration();
  if (!settings.changeMode) {
    m_resultTyped = typed;
  }
  stampResultFiles(m_context, m_concordance);
  keepDispersion(settings.changeMode, typed, dispersion);
  if (!settings.changeMode) {
    recordSearch(m_context, toBytes(typed), settings.expression, settings.caseSensitive,
                 settings.leftSpan, settings.rightSpan);
    const SearchRecord& searched = m_context.state.LastSearch;
    m_plotCommandLine = {dispersionArguments(searched.arguments.corpus, toBytes(typed), settings),
                         searched.refusal};
  }
  // Change Mode shows the hits of the last search, whichever page made it,
  // with this page's modes, sort, Case box and rendering: the command line
  // repeats that search and says its own case where the two differ.
  if (const SearchRecord* searched = searchOfShownHits(m_context)) {
    m_runSearch = searched->arguments;
    m_runSettings = settings;
    m_commandLine.arguments = queryArguments(m_runSearch, m_runSettings, {});
    m_commandLine.refusal = searched->refusal;
    if (settings.render.displayInColor) {
      m_commandLine.tip = tr("Copy the velmora-cli command that prints the rich text Save writes");
    }
  } else {
    m_commandLine.refusal =
        tr("Change Mode showed hits whose search the command line cannot "
           "repeat: its command line would not rebuild the pane.");
  }
  showQueryResult(run, choice, render);
  // The output time covers loading the pane as well.
  const long long queryMs = setUpMs + run.queryMs;
  const long long outputMs = run.outputMs + loading.elapsed();
  lblInfo->setText(fromBytes(queryHitLabel(run.hitCount)));
  edtInfo->setText(fromBytes(
      missingTags.statusText(queryStatusText(queryMs, outputMs, run.hitCount), run.hitCount)));
  if (m_workbench->showsPart()) {
    edtInfo->setText(edtInfo->text() + QStringLiteral("   ") + m_workbench->subsetText());
  }
  return Status();
}

QString QueryPage::clearForQuery(const RenderSettings& render) {
  // The pane takes the chosen font size; the highlight box, the hit label
  // and the status line are emptied.
  rdtResult->resetFormat(render.fontSize);
  plQSearch->expressionBox()->clearEditText();
  lblInfo->clear();
  lblInfo->setVisible(true);
  edtInfo->clear();
  // The history, shared with the Count and Colligate boxes.
  cbxInputStr->setEnabled(false);
  const QString typed = cbxInputStr->currentText();
  addToSharedHistory();
  return typed;
}

void QueryPage::disableForQuery() {
  // Nothing else may start a command while this one runs.
  btnQuery->setEnabled(false);
  btnSave->setEnabled(false);
  btnPlot->setEnabled(false);
  setSettingsEnabled(false);
  plDisplay->setEnabled(false);
  emit commandRunning(true);
  // The old lines go untouched: a small query after a large one costs what
  // it costs on an empty pane.
  rdtResult->clear();
  m_concordance.lines = std::make_shared<DisplayLines>();
  // The whole result's lines go too (a sample or a category filter shows
  // some of them): every run renders them afresh.
  m_concordance.wholeLines = m_concordance.lines;
  // The empty pane describes no hit: the old hits go before the search, or
  // they would hold their lines' text beside the new hits' (the run renders
  // the engine's list and copies it here afterwards).
  m_concordance.sourceHits.clear();
  ggCurLine->setProgressText(QString());
  plGauge->setVisible(true);
  startProgressTimer(true);
}

void QueryPage::enableAfterQuery() {
  plGauge->setVisible(false);
  startProgressTimer(false);
  plDisplay->setEnabled(true);
  btnQuery->setEnabled(true);
  btnSave->setEnabled(true);
  btnPlot->setEnabled(m_dispersion != nullptr);
  setSettingsEnabled(true);
  cbxInputStr->setEnabled(!crbxReSort->isChecked());
  emit commandRunning(false);
  focusAfterRun(this, {cbxInputStr, btnQuery});
}

QuerySettings QueryPage::querySettingsOf(const DisplayChoice& choice,
                                         const RenderSettings& render) {
  QuerySettings settings;
  settings.expression.literal = crbxByLit->isChecked();
  settings.expression.pos = crbxByPOS->isChecked();
  settings.changeMode = crbxReSort->isChecked();
  settings.modes = choice.modes;
  settings.sortType = choice.sortName;
  settings.caseSensitive = choice.caseSensitive;
  settings.leftSpan = m_context.settings->leftSpan();
  settings.rightSpan = m_context.settings->rightSpan();
  settings.render = render;
  settings.progressLine = &m_context.state.ProgressLine;
  // Timer1 copies the search line into the gauge; the rendering drives it itself.
  settings.searchFinished = [this] { startProgressTimer(false); };
  return settings;
}

void QueryPage::keepDispersion(bool changeMode, const QString& typed,
                               DispersionCollector& dispersion) {
  const TQuery& engine = *m_context.state.SearchEngine;
  if (!changeMode) {
    auto data = std::make_shared<DispersionData>();
    data->title = toBytes(trimmedText(typed));
    data->files = dispersion.take();
    data->measures = measureDispersion(data->files);
    m_dispersion = std::move(data);
    m_dispersionHits = engine.hitsGeneration();
  } else if (m_dispersion && m_dispersionHits != engine.hitsGeneration()) {
    // Another page has searched the shared engine since: the hits shown
    // anew are that search's, and the plot is not of them.
    m_dispersion = nullptr;
  }
}

void QueryPage::showQueryResult(QueryRunResult& run, const DisplayChoice& choice,
                                const RenderSettings& render) {
  const bool any = run.hitCount > 0;
  if (any) {
    showConcordanceView(m_concordance, std::move(run.view), render, choice.sortName, *rdtResult);
  } else {
    m_concordance.clear();
  }
  setResultControlsVisible(any);
}

void QueryPage::btnPlotClick() {
  if (m_plotWindow == nullptr) {
    m_plotWindow = named(new DispersionWindow(m_context, this), "frmPlot", tr("Dispersion plot"));
    connect(m_plotWindow, &DispersionWindow::hitClicked, this, &QueryPage::showHitLine);
  }
  m_plotWindow->setData(m_dispersion, m_plotCommandLine);
  m_plotWindow->show();
  m_plotWindow->raise();
  m_plotWindow->activateWindow();
}

void QueryPage::showHitLine(std::size_t hit) {
  const DisplayRecords& rows = m_concordance.rows();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (rows[k].HitIndex >= 0 && static_cast<std::size_t>(rows[k].HitIndex) == hit) {
      // Row k stands on pane line k + 1, after the empty first line. The
      // line is selected whole: the caret alone does not show in a pane
      // whose window is not the active one.
      const int line = static_cast<int>(k) + 1;
      const ResultPane::Position start{line, 0};
      rdtResult->setSelection(start, {line, static_cast<int>(rdtResult->lineText(line).size())});
      rdtResult->pointOf(start);
      m_interaction->showCaretLine();
      return;
    }
  }
}

void QueryPage::addToSharedHistory() {
  cbxInputStr->addExpressionToHistory();
  emit historyShared(cbxInputStr->history());
}

void QueryPage::cbxInputStrKeyPress() {
  // The same conditions that guard the button, checked again because Enter does not go through it.
  // Under Change Mode the box is disabled, so only the button can start a run.
  if (!m_running && cbxInputStr->isEnabled() && !isBlank(cbxInputStr->currentText())) {
    btnQueryClick();
  }
}

void QueryPage::cbxInputStrChange() {
  // Text changes during a run, such as those the history update may cause, must not turn the
  // button back on.
  if (!m_running) {
    btnQuery->setEnabled(!isBlank(cbxInputStr->currentText()));
  }
}

void QueryPage::queryItem(const QString& item, bool asTags) {
  if (m_running) {
    return;
  }
  cbxInputStr->setEditText(item);
  QCheckBox* form = asTags ? crbxByPOS : crbxByLit;
  if (form->isEnabled()) {
    setCheckedAsClicked(form, true);
    asTags ? crbxByPOSClick() : crbxByLitClick();
  }
  btnQueryClick();
}

void QueryPage::crbxByLitClick() {
  // The two shortcut forms exclude each other, though both may be off. Unchecking the other box
  // cannot bounce back, since its handler acts only on a checked box.
  if (crbxByLit->isChecked()) {
    setCheckedAsClicked(crbxByPOS, false);
  }
}

void QueryPage::crbxByPOSClick() {
  if (crbxByPOS->isChecked()) {
    setCheckedAsClicked(crbxByLit, false);
  }
}

void QueryPage::crbxPOSClick() {
  edtInfo->clear();
}

void QueryPage::crbxReSortClick() {
  applyChangeMode(crbxReSort->isChecked());
  emit countDetailHitsEmptied();
}

void QueryPage::applyChangeMode(bool checked) {
  cbxInputStr->setEnabled(!checked);
  // The shortcut forms stay off for raw text, where they have no tags to
  // expand to.
  const bool raw = m_context.settings->isRaw();
  // Both conditions are needed: leaving Change Mode with raw data must not bring the two boxes
  // back.
  crbxByLit->setEnabled(!checked && !raw);
  crbxByPOS->setEnabled(!checked && !raw);
  setSettingsEnabled(!checked);
}

void QueryPage::setResultControlsVisible(bool visible) {
  // Only hiding touches the check mark. A Change Mode run with hits shows the controls again and
  // leaves the mode on for the next run.
  if (!visible) {
    setCheckedAsClicked(crbxReSort, false);
  }
  crbxReSort->setVisible(visible);
  plQSearch->setVisible(visible);
}

void QueryPage::setSettingsEnabled(bool enabled) {
  m_context.settings->setEnabled(enabled);
}

void QueryPage::startProgressTimer(bool start) {
  // The stop may come twice in a run, once when the search finishes and once in the cleanup;
  // stopping an idle timer does nothing.
  if (start) {
    m_context.progressTimer->start();
  } else {
    m_context.progressTimer->stop();
  }
}

CommandLineOffer QueryPage::commandLineOffer() const {
  if (rdtResult->isBlank()) {
    return {.refusal = tr("The pane shows no result.")};
  }
  if (!m_commandLine.refusal.isEmpty()) {
    return m_commandLine;
  }
  if (m_concordance.categoryFilter != 0) {
    return {.refusal = tr("The pane shows the lines of one category: no command line prints "
                          "them.")};
  }
  CommandLineOffer offer = m_commandLine;
  std::vector<HighlightRequest> highlights;
  if (!rdtResult->markLayers().empty() && !m_concordance.inColor) {
    offer.tip =
        tr("Copy the velmora-cli command that prints the plain text Save writes (the "
           "marks show in rich text only)");
  } else if (!rdtResult->markLayers().empty()) {
    // The marks of the coloured pane come from its highlights, repeated in order.
    for (const PaneHighlight::Applied& highlight : m_highlight->appliedToShownLines()) {
      if (highlight.cutShort) {
        return {.refusal = tr("A highlight was cut short by a limit: its command line would not "
                              "rebuild the pane.")};
      }
      if (highlight.ignoreCase == m_runSettings.caseSensitive) {
        return {.refusal = tr("A highlight ran with the Case box changed since the run: its "
                              "command line would not rebuild the pane.")};
      }
      highlights.push_back(highlight.request);
    }
    if (highlights.size() != rdtResult->markLayers().size()) {
      return {.refusal = tr("The highlight marked the pane after the run: its command line would "
                            "not rebuild it.")};
    }
  }
  QuerySettings settings = m_runSettings;
  settings.sample = m_concordance.sample;
  offer.arguments = queryArguments(m_runSearch, settings, highlights);
  return offer;
}

CommandLineOffer QueryPage::savedFileCommandLine(int filterIndex) const {
  CommandLineOffer offer = commandLineOffer();
  const bool printsRichText = std::find(offer.arguments.begin(), offer.arguments.end(),
                                        "--format=rtf") != offer.arguments.end();
  if (offer.refusal.isEmpty() && printsRichText != (filterIndex == 1)) {
    return {.refusal = printsRichText
                           ? tr("Saved as plain text from a pane in colour: its command prints "
                                "the rich text.")
                           : tr("Saved as rich text from a plain pane: no command prints it.")};
  }
  return offer;
}

void QueryPage::btnSaveClick() {
  savePane(m_context, *rdtResult,
           {tr("Query"), [this](int filterIndex) { return savedFileCommandLine(filterIndex); }});
}

// Supplies the callbacks that lock the page around a highlight search. They capture this page, so
// they must not outlive it. The finish callback repeats the two steps of searched, and so leaves
// the page usable even where searched was not called.
PaneHighlight::Guard QueryPage::highlightGuard() {
  PaneHighlight::Guard guard;
  guard.prepare = [this] {
    // Reset before the timer starts, so that the first tick does not show the line number left by
    // an earlier command.
    m_context.state.ProgressLine = 0;
    plQSearch->setEnabled(false);
    plDisplay->setEnabled(false);
    plQuery->setEnabled(false);
    ggCurLine->setMinimum(0);
    // The gauge runs over pane lines here, so its range is set from the lines loaded now.
    ggCurLine->setMaximum(rdtResult->lineCount());
    plGauge->setVisible(true);
    startProgressTimer(true);
    ggCurLine->setProgressText(QString());
  };
  guard.searched = [this] {
    startProgressTimer(false);
    plGauge->setVisible(false);
  };
  guard.finish = [this] {
    startProgressTimer(false);
    plGauge->setVisible(false);
    plDisplay->setEnabled(true);
    plQuery->setEnabled(true);
    plQSearch->setEnabled(true);
  };
  return guard;
}

std::vector<std::string> QueryPage::history() const {
  return cbxInputStr->history();
}

void QueryPage::setHistory(const std::vector<std::string>& history) {
  cbxInputStr->setHistory(history);
}

void QueryPage::resetForShow() {
  lblInfo->clear();
}

// Sets the defaults of the data type, overwriting the column modes chosen by the user. Raw text
// gets BOTH in all three columns and they are locked; tagged text gets POS, WORD, POS and they are
// freed.
void QueryPage::applyDataType(bool raw) {
  if (raw) {
    setCheckedAsClicked(crbxByLit, false);
    setCheckedAsClicked(crbxByPOS, false);
  }
  crbxByLit->setEnabled(!raw);
  crbxByPOS->setEnabled(!raw);
  selectText(cbxL, raw ? "BOTH" : "POS");
  selectText(cbxC, raw ? "BOTH" : "WORD");
  selectText(cbxR, raw ? "BOTH" : "POS");
  for (QComboBox* box : {cbxL, cbxC, cbxR}) {
    box->setEnabled(!raw);
  }
  // Checked for raw text too, before it is disabled, so the box returns checked when the data type
  // changes back.
  setCheckedAsClicked(crbxPOS, true);
  crbxPOS->setEnabled(!raw);
}

}  // namespace velmora
