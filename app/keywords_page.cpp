/*
 * Builds the page and carries a keyword run from the controls to the table. The run button turns
 * the controls into KeywordSettings, passes them to runKeywords along with the result still shown,
 * and moves the new result into the model. The settings, corpus and reference of that run are kept
 * in the m_table fields, so that Save and the command line describe the table and not controls
 * changed since. The click handlers return at once while m_running is set, and an open plot is
 * refreshed after a run and after a sort.
 */
#include "keywords_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "command_line_menu.h"
#include "command_scope.h"
#include "error_report.h"
#include "finally.h"
#include "focus_keeper.h"
#include "gauge_progress.h"
#include "page_layout.h"
#include "pane_save.h"
#include "qt_text.h"
#include "settings_page.h"
#include "table_keys.h"
#include "velmora/commands/corpus.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text_file.h"
#include "widget_names.h"

namespace velmora {

namespace {

QStringList typeItems() {
  QStringList items;
  for (const KeywordItemType type :
       {KeywordItemType::kWord, KeywordItemType::kPos, KeywordItemType::kWordAndPos}) {
    // The engine's own names fill the box, since readSettings gives the chosen text back to
    // parseKeywordItemType.
    items.push_back(fromBytes(keywordItemTypeName(type)));
  }
  return items;
}

// The measures the run can sort by: every column but the rank.
QStringList measureItems() {
  QStringList items;
  for (int column = 1; column < kKeywordColumnCount; ++column) {
    items.push_back(fromBytes(keywordColumnName(static_cast<KeywordColumn>(column))));
  }
  return items;
}

}  // namespace

KeywordsPage::KeywordsPage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildSettingsPanel());
  auto* infoRow = new QHBoxLayout;
  ggKwPro = named(new Gauge(this), "ggKwPro", tr("Keywords progress"));
  ggKwPro->setRange(0, 0);
  ggKwPro->setTextVisible(false);
  ggKwPro->setVisible(false);
  lbKwInfo = namedByText(new QLabel(this), "lbKwInfo");
  lbKwInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  infoRow->addWidget(ggKwPro, 1);
  infoRow->addWidget(lbKwInfo, 2);
  layout->addLayout(infoRow);
  buildTable();
  layout->addWidget(lsvKeywords, 1);
  // The handlers attach to the buttons and to the table's header, so the panel and the table must
  // be built before this.
  connectHandlers();
  // No reference is set yet, so the run button starts disabled until loadReference or a choice
  // gives one.
  enableRunButton();
}

QWidget* KeywordsPage::buildSettingsPanel() {
  plKeywords = named(new QWidget(this), "plKeywords", tr("Keywords settings"));
  btnKwReference = named(new QPushButton(tr("Reference Folder..."), plKeywords), "btnKwReference");
  btnKwReferenceList =
      named(new QPushButton(tr("Reference List..."), plKeywords), "btnKwReferenceList");
  lblKwReference = namedByText(new QLabel(tr("No reference chosen"), plKeywords), "lblKwReference");
  cbxKwType = fixedList(plKeywords, "cbxKwType", tr("Item type"), typeItems(), "WORD");
  edtKwMinFreq = named(new QSpinBox(plKeywords), "edtKwMinFreq", tr("Minimum frequency"));
  // A billion still fits the int that a spin box holds (at most 2147483647).
  edtKwMinFreq->setRange(1, 1000000000);
  edtKwMinFreq->setValue(1);
  cbxKwMinFreqIn = fixedList(plKeywords, "cbxKwMinFreqIn", tr("Minimum frequency on"),
                             {"either", "target", "reference", "both"}, "either");
  crbxKwStopList = named(new QCheckBox(tr("Use Stop List"), plKeywords), "crbxKwStopList");
  crbxKwStopList->setChecked(true);
  cbxKwSort = fixedList(plKeywords, "cbxKwSort", tr("Sort by"), measureItems(), "LRC");
  btnKw = named(new QPushButton(tr("Keywords"), plKeywords), "btnKw");
  btnSaveKw = named(new QPushButton(tr("Save"), plKeywords), "btnSaveKw");
  // Save and Plot stay off until a run gives at least one row.
  btnSaveKw->setEnabled(false);
  btnKwPlot = named(new QPushButton(tr("Plot"), plKeywords), "btnKwPlot");
  btnKwPlot->setEnabled(false);

  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(btnKwReference);
  referenceRow->addWidget(btnKwReferenceList);
  referenceRow->addWidget(lblKwReference, 1);
  referenceRow->addWidget(btnKw);
  referenceRow->addWidget(btnSaveKw);
  referenceRow->addWidget(btnKwPlot);
  auto* filterRow = new QHBoxLayout;
  addLabelled(filterRow, tr("Type:"), cbxKwType);
  addLabelled(filterRow, tr("Min. frequency:"), edtKwMinFreq);
  addLabelled(filterRow, tr("on"), cbxKwMinFreqIn);
  filterRow->addWidget(crbxKwStopList);
  filterRow->addWidget(rowSeparator(plKeywords));
  addLabelled(filterRow, tr("Sort by:"), cbxKwSort);
  filterRow->addStretch(1);
  auto* settings = new QVBoxLayout(plKeywords);
  settings->setContentsMargins(0, 0, 0, 0);
  settings->addLayout(referenceRow);
  settings->addLayout(filterRow);
  return plKeywords;
}

void KeywordsPage::buildTable() {
  lsvKeywords = named(new QTableView(this), "lsvKeywords", tr("Keywords"));
  m_rows = new KeywordTableModel(this);
  lsvKeywords->setModel(m_rows);
  // Rows of one fixed height, so that a long table costs nothing until shown.
  lsvKeywords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lsvKeywords->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  lsvKeywords->setWordWrap(false);
  setUpResultTable(lsvKeywords, font());
  // The header reports clicks only when its sections are clickable. The view does no sorting of
  // its own: lsvKeywordsColumnClick has the model reorder its rows.
  lsvKeywords->horizontalHeader()->setSectionsClickable(true);
  lsvKeywords->setColumnWidth(0, 40);
  // View column 2 is the engine's column 1, as the sign column shifts them all by one.
  lsvKeywords->setColumnWidth(2, 160);
  // Given as a function, so that the offer is made from the table as it is when asked for, not as
  // it is now.
  attachCommandLineMenu(lsvKeywords, "popMenuKeywordsCmd", [this] { return commandLineOffer(); });
}

void KeywordsPage::connectHandlers() {
  connect(btnKwReference, &QPushButton::clicked, this, &KeywordsPage::btnKwReferenceClick);
  connect(btnKwReferenceList, &QPushButton::clicked, this, &KeywordsPage::btnKwReferenceListClick);
  connect(btnKw, &QPushButton::clicked, this, &KeywordsPage::btnKwClick);
  connect(btnSaveKw, &QPushButton::clicked, this, &KeywordsPage::btnSaveKwClick);
  connect(btnKwPlot, &QPushButton::clicked, this, &KeywordsPage::btnKwPlotClick);
  connect(lsvKeywords->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &KeywordsPage::lsvKeywordsColumnClick);
  connect(lsvKeywords, &QAbstractItemView::doubleClicked, this, &KeywordsPage::lsvKeywordsDblClick);
  setRowKeys(lsvKeywords, {.open = [this] { lsvKeywordsDblClick(); }});
}

// Uses setReference alone, which does not write the file; the two handlers that let the user
// choose do that themselves.
void KeywordsPage::loadReference() {
  setReference(readKeywordReference(m_context.programFolder));
}

void KeywordsPage::applyDataType(bool raw) {
  if (raw) {
    selectText(cbxKwType, QStringLiteral("WORD"));
  }
  // Leaving raw text enables the box again but keeps WORD selected; the type chosen earlier is not
  // brought back.
  cbxKwType->setEnabled(!raw);
}

// The reference, its label and the run button change together here, and an empty path is what
// marks "none chosen" for all three.
void KeywordsPage::setReference(const KeywordReference& reference) {
  m_reference = reference;
  if (reference.path.isEmpty()) {
    lblKwReference->setText(tr("No reference chosen"));
  } else {
    lblKwReference->setText((reference.isList ? tr("Reference list: ") : tr("Reference folder: ")) +
                            reference.path);
  }
  enableRunButton();
}

void KeywordsPage::enableRunButton() {
  btnKw->setEnabled(!m_reference.path.isEmpty());
}

void KeywordsPage::btnKwReferenceClick() {
  if (m_running) {
    return;
  }
  // A list's path names a file, which is no starting point for a folder dialog.
  const QString start = m_reference.isList ? QString() : m_reference.path;
  const QString folder =
      m_context.prompts.chooseFolder(m_context.window, tr("Select reference folder"), start);
  // An empty answer keeps the reference chosen before.
  if (folder.isEmpty()) {
    return;
  }
  const KeywordReference reference{folder, false};
  // Set before it is written: if the write fails, the choice still serves until the program ends.
  setReference(reference);
  reportError(m_context, writeKeywordReference(m_context.programFolder, reference));
}

void KeywordsPage::btnKwReferenceListClick() {
  if (m_running) {
    return;
  }
  const QString file = m_context.prompts.chooseOpenFile(
      m_context.window, tr("Select reference frequency list"), QString(),
      {tr("Frequency lists (*.xls *.txt)"), tr("All files (*)")});
  if (file.isEmpty()) {
    return;
  }
  // The true makes readSettings pass this file on as it is instead of resolving a folder's files.
  const KeywordReference reference{file, true};
  setReference(reference);
  reportError(m_context, writeKeywordReference(m_context.programFolder, reference));
}

bool KeywordsPage::readSettings(KeywordSettings& settings) {
  settings.target = m_context.settings->corpus()->checkedPaths();
  if (m_reference.isList) {
    settings.referenceList = toPathBytes(m_reference.path);
  } else {
    // The folder is resolved at each run and not when it is chosen, so a failure shows up here and
    // stops the run before any counting.
    const Status listed =
        resolveCorpusPaths({toPathBytes(m_reference.path)}, std::string(), settings.reference);
    if (!listed.isOk()) {
      reportError(m_context, listed);
      return false;
    }
  }
  settings.sepClass = m_context.state.SeparatorClass;
  parseKeywordItemType(toBytes(cbxKwType->currentText()), settings.type);
  settings.minFrequency = edtKwMinFreq->value();
  parseMinFrequencySide(toBytes(cbxKwMinFreqIn->currentText()), settings.minFrequencyIn);
  settings.useStopList = crbxKwStopList->isChecked();
  // A stop list that cannot be read stops the run instead of letting it go on without one. With
  // the box off the file is not read at all.
  if (settings.useStopList) {
    const std::string stopList = stopListPath();
    const Status read = ReadStopList(stopList, settings.stopExpression);
    if (!read.isOk()) {
      reportError(m_context, read);
      return false;
    }
  }
  // The box holds the engine's column names from measureItems, which this turns back into a
  // column.
  parseKeywordSortColumn(toBytes(cbxKwSort->currentText()), settings.sort);
  return true;
}

// The old table and its m_table fields stay untouched until the new result is known to be good, so
// a run that fails at any step leaves the page consistent.
void KeywordsPage::btnKwClick() {
  if (m_running || m_reference.path.isEmpty()) {
    return;
  }
  // m_running has to cover the whole command, from reading the settings to filling the table,
  // because the other handlers test it before they touch either.
  const CommandScope command(m_running);
  KeywordSettings settings;
  if (!readSettings(settings)) {
    return;
  }
  // Made before the window is disabled, since Qt takes the focus from a disabled widget. The
  // cleanup restores it only after enabling the window, as a disabled widget cannot take it.
  const FocusKeeper focus(m_context.window);
  if (m_context.window != nullptr) {
    m_context.window->setEnabled(false);
  }
  ggKwPro->show();
  // Serves the error return below as well as the normal end. It is declared after focus, which it
  // refers to, and so is destroyed first.
  Finally cleanup([this, &focus] {
    ggKwPro->hide();
    if (m_context.window != nullptr) {
      m_context.window->setEnabled(true);
    }
    focus.restore();
  });

  // The table shown stays while the run reads its held counts; the window
  // only paints meanwhile.
  GaugeProgress progress(ggKwPro, m_context.yield);
  const KeywordResult& previous = m_rows->result();
  KeywordResult result = runKeywords(settings, progress, &previous);
  if (!result.status.isOk()) {
    reportError(m_context, result.status);
    return;
  }
  // Must come before setResult: previous refers to the model's own result, which that call
  // overwrites.
  m_lastRunCounted = result.counts != previous.counts;
  m_tableSettings = settings;
  // Emptied first, so that a refusal left from the run before cannot stay with the new table.
  m_tableCorpusRefusal.clear();
  m_tableCorpus = windowCorpusArguments(m_context, m_tableCorpusRefusal);
  // For a list this stays empty, and m_tableSettings.referenceList names the file instead.
  m_tableReference = m_reference.isList ? std::vector<std::string>{}
                                        : std::vector<std::string>{toPathBytes(m_reference.path)};
  lsvKeywords->clearSelection();
  m_rows->setResult(std::move(result));
  // The sign column shifts the view by one: an engine column of value 4 is view column 5.
  lsvKeywords->horizontalHeader()->setSortIndicator(static_cast<int>(settings.sort) + 1,
                                                    Qt::DescendingOrder);
  lsvKeywords->horizontalHeader()->setSortIndicatorShown(true);
  // A run can succeed with no rows, for instance when the minimum frequency is set too high, and
  // then both buttons go off again.
  btnSaveKw->setEnabled(m_rows->rowCount() > 0);
  btnKwPlot->setEnabled(m_rows->rowCount() > 0);
  showInfo();
  refreshPlot();
}

void KeywordsPage::showInfo() {
  const KeywordResult& result = m_rows->result();
  lbKwInfo->setText(tr("%1 keyword(s); target %2 tokens, reference %3 tokens")
                        .arg(result.rows.size())
                        .arg(result.targetTokens)
                        .arg(result.referenceTokens));
}

void KeywordsPage::lsvKeywordsColumnClick(int column) {
  const std::optional<KeywordColumn> sort = KeywordTableModel::keywordColumnOf(column);
  // The sign column has no engine column to sort by, and a click on the rank is ignored.
  if (m_running || !sort || *sort == KeywordColumn::kRank) {
    return;
  }
  // Rows move: a selection by position would point at other items.
  lsvKeywords->clearSelection();
  m_rows->sortBy(*sort);
  // Kept with the table's settings, so that the saved file and the copied command line name this
  // order without a new run.
  m_tableSettings.sort = *sort;
  // column is a view column already, so nothing is added here. The arrow is set to descending at
  // each click because sortBy knows no other order, even for a second click on the same header.
  lsvKeywords->horizontalHeader()->setSortIndicator(column, Qt::DescendingOrder);
  lsvKeywords->horizontalHeader()->setSortIndicatorShown(true);
  refreshPlot();
}

void KeywordsPage::btnKwPlotClick() {
  if (m_running || m_rows->rowCount() == 0) {
    return;
  }
  if (m_plotWindow == nullptr) {
    // Made once and owned by the page as its parent; later clicks show the same window.
    m_plotWindow = new KeywordPlotWindow(m_context, this);
  }
  // Filled before it is shown, so that a new window does not open empty.
  refreshPlot();
  m_plotWindow->show();
  m_plotWindow->raise();
}

void KeywordsPage::refreshPlot() {
  if (m_plotWindow != nullptr) {
    m_plotWindow->setRows(m_rows->result());
  }
}

void KeywordsPage::lsvKeywordsDblClick() {
  if (m_running) {
    return;
  }
  // The keyboard reaches this too, through setRowKeys, and then there may be no current row.
  const QModelIndex current = lsvKeywords->currentIndex();
  if (!current.isValid()) {
    return;
  }
  const KeywordResult& result = m_rows->result();
  // The view's row is the index into rows, because no proxy model lies between them and sortBy
  // moves the rows themselves.
  const KeywordRow& row = result.rows[static_cast<std::size_t>(current.row())];
  // The type comes from the result and not from the box, which may have been changed since the
  // run.
  emit concordanceAsked(fromBytes(row.item), result.counted.type == KeywordItemType::kPos);
}

std::string KeywordsPage::stopListPath() const {
  return settingsFilePath(toPathBytes(m_context.programFolder), kStopListFileName);
}

// Works from the m_table fields, so that the command repeats the run that filled the table even
// after the controls or the reference have changed.
CommandLineOffer KeywordsPage::commandLineOffer() const {
  if (m_rows->rowCount() == 0) {
    return {.refusal = tr("The table shows no result.")};
  }
  // The sort of the last header click is the table's: the command sorts so.
  return {.arguments = keywordsArguments(m_tableCorpus, m_tableSettings, m_tableReference,
                                         m_tableSettings.useStopList ? stopListPath() : ""),
          .refusal = m_tableCorpusRefusal};
}

void KeywordsPage::btnSaveKwClick() {
  if (m_running || m_rows->rowCount() == 0) {
    return;
  }
  // The table as it shows now, in the order of the last header clicked:
  // what velmora-cli keywords prints with that sort.
  saveThroughDialog(m_context, {QStringLiteral("Tab-separated table (*.tsv *.txt)")},
                    [this](const QString& path, int) {
                      // The text is made only here, once a path has been handed over.
                      return writeFileAtomically(
                          toPathBytes(path), keywordTableText(m_rows->result(), m_tableSettings),
                          WriteTarget::kUserOutput);
                    },
                    {tr("Keywords"), [this](int) { return commandLineOffer(); }});
}

}  // namespace velmora
