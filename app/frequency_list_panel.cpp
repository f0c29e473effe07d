/*
 * Lets the user choose list types, cluster lengths, order and stop list, and writes the frequency
 * lists into a dated folder. The click handlers keep the controls consistent: a cross list needs
 * length 1 alone, and "Create" needs a list type. btnCreateListClick makes its checks first, then
 * runLists disables the window, copies the controls into the settings and runs the engine with
 * progress on the gauge. The command line kept in m_commandLine belongs to the last run that
 * succeeded and is cleared before each new one.
 */
#include "frequency_list_panel.h"

#include "session_log.h"

#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <vector>

#include "check_box_click.h"
#include "command_scope.h"
#include "corpus_panel.h"
#include "error_report.h"
#include "finally.h"
#include "focus_keeper.h"
#include "frequency_list_progress.h"
#include "qt_text.h"
#include "session_log.h"
#include "settings_page.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/settings_files.h"
#include "widget_names.h"

namespace velmora {

namespace {

constexpr const char* kSetClusterLengthMessage =
    "Please set a length for the clusters! (e.g. 1, 2, 3, etc.)";

}  // namespace

FrequencyListPanel::FrequencyListPanel(WindowContext& context, Gauge* gauge, CorpusPanel* corpus,
                                       QWidget* parent)
    : QGroupBox(tr("Create Cluster List(s)"), parent),
      m_context(context),
      m_gauge(gauge),
      m_corpus(corpus) {
  named(this, "plListSetting");
  rbxWord = named(new QCheckBox(tr("WORD"), this), "rbxWord");
  rbxPos = named(new QCheckBox(tr("POS"), this), "rbxPos");
  rbxWordAndPos = named(new QCheckBox(tr("WORD and POS"), this), "rbxWordAndPos");
  rbxWordByPos = named(new QCheckBox(tr("WORD by POS"), this), "rbxWordByPos");
  rbxPosByWord = named(new QCheckBox(tr("POS by WORD"), this), "rbxPosByWord");

  ccbxClusterLen = named(new CheckComboBox(this), "ccbxClusterLen", tr("Cluster lengths"));
  QStringList lengths;
  for (int n = 1; n <= kMaxClusterLength; ++n) {
    lengths.push_back(QString::number(n));
  }
  ccbxClusterLen->setItems(lengths);
  // No length is checked yet: no cross list either, until "1" alone is.
  rbxWordByPos->setEnabled(false);
  rbxPosByWord->setEnabled(false);

  cbxSortType1 = fixedList(this, "cbxSortType1", tr("List order"), {"A-Z", "Freq."}, "Freq.");
  cbxSortType2 =
      fixedList(this, "cbxSortType2", tr("Order inside each group"), {"A-Z", "Freq."}, "Freq.");
  cbxSortType2->setEnabled(false);
  edtMinFre = named(new QSpinBox(this), "edtMinFre", tr("Minimum frequency"));
  edtMinFre->setRange(0, 1000000000);
  edtMinFre->setValue(1);
  rbxUseStopList = named(new QCheckBox(tr("Use Stop List"), this), "rbxUseStopList");
  rbxUseStopList->setChecked(true);
  btnSetStopList = named(new QPushButton(tr("Set Stop List"), this), "btnSetStopList");
  btnCreateList = named(new QPushButton(tr("Create"), this), "btnCreateList");
  // Stays disabled until updateListTypeChosen finds a checked type.
  btnCreateList->setEnabled(false);
  buildLayout();

  // A box unchecked by the program runs its handler as a click would.
  connect(rbxWord, &QCheckBox::clicked, this, &FrequencyListPanel::rbxWordClick);
  connect(rbxPos, &QCheckBox::clicked, this, &FrequencyListPanel::rbxPosClick);
  connect(rbxWordAndPos, &QCheckBox::clicked, this, &FrequencyListPanel::rbxWordAndPosClick);
  connect(rbxWordByPos, &QCheckBox::clicked, this, &FrequencyListPanel::rbxWordByPosClick);
  connect(rbxPosByWord, &QCheckBox::clicked, this, &FrequencyListPanel::rbxPosByWordClick);
  connect(ccbxClusterLen, &CheckComboBox::checkedChanged, this,
          &FrequencyListPanel::ccbxClusterLenChange);
  connect(rbxUseStopList, &QCheckBox::clicked, this, &FrequencyListPanel::rbxUseStopListClick);
  connect(btnSetStopList, &QPushButton::clicked, this, &FrequencyListPanel::btnSetStopListClick);
  connect(btnCreateList, &QPushButton::clicked, this, &FrequencyListPanel::btnCreateListClick);

  attachCommandLineMenu(this, "popMenuListCmd", [this] {
    // Both are empty before the first run and after a failed one, as btnCreateListClick clears
    // m_commandLine before running.
    return m_commandLine.arguments.empty() && m_commandLine.refusal.isEmpty()
               ? CommandLineOffer{.refusal = tr("No lists were written yet.")}
               : m_commandLine;
  });

  setVisible(false);
  setEnabled(false);
}

void FrequencyListPanel::buildLayout() {
  auto* types = new QGridLayout;
  types->addWidget(rbxWord, 0, 0);
  types->addWidget(rbxPos, 0, 1);
  types->addWidget(rbxWordAndPos, 1, 0, 1, 2);
  types->addWidget(rbxWordByPos, 2, 0);
  types->addWidget(rbxPosByWord, 2, 1);

  auto* form = new QFormLayout;
  form->addRow(tr("Set Length for Cluster: "), ccbxClusterLen);
  auto* orders = new QHBoxLayout;
  orders->addWidget(cbxSortType1);
  orders->addWidget(cbxSortType2);
  form->addRow(tr("Order by: "), orders);
  form->addRow(tr("Min. Frequency: "), edtMinFre);

  auto* stop = new QHBoxLayout;
  stop->addWidget(rbxUseStopList);
  stop->addWidget(btnSetStopList);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(types);
  layout->addLayout(form);
  layout->addLayout(stop);
  layout->addWidget(btnCreateList);
  layout->addStretch(1);
}

void FrequencyListPanel::checkOnlyFirstLength() {
  for (int i = 0; i < ccbxClusterLen->count(); ++i) {
    // Item 0 is length 1, since the items are filled from 1 upwards.
    ccbxClusterLen->setItemChecked(i, i == 0);
  }
}

void FrequencyListPanel::rbxWordClick() {
  updateListTypeChosen();
}

void FrequencyListPanel::rbxPosClick() {
  updateListTypeChosen();
}

void FrequencyListPanel::rbxWordAndPosClick() {
  updateListTypeChosen();
}

// Unlike the three plain types, a cross list also decides whether the group order and the lengths
// can be used.
void FrequencyListPanel::rbxWordByPosClick() {
  updateListTypeChosen();
  updateCrossListControls();
}

void FrequencyListPanel::rbxPosByWordClick() {
  updateListTypeChosen();
  updateCrossListControls();
}

void FrequencyListPanel::ccbxClusterLenChange() {
  // The cross lists group the tags of single words: length 1 alone.
  const bool onlyFirst = ccbxClusterLen->checkedText() == QStringLiteral("1");
  // Runs before the boxes are disabled below, so no cross list stays checked behind a disabled
  // box. Going through the click handlers also switches the group order off again.
  if (!onlyFirst) {
    setCheckedAsClicked(rbxWordByPos, false);
    setCheckedAsClicked(rbxPosByWord, false);
  }
  rbxWordByPos->setEnabled(onlyFirst);
  rbxPosByWord->setEnabled(onlyFirst);
  updateListTypeChosen();
}

void FrequencyListPanel::rbxUseStopListClick() {
  btnSetStopList->setEnabled(rbxUseStopList->isChecked());
}

void FrequencyListPanel::btnSetStopListClick() {
  // The stop list opens in the desktop's editor for plain text.
  m_context.prompts.openUrl(QUrl::fromLocalFile(fromPathBytes(stopListPath())));
}

void FrequencyListPanel::updateListTypeChosen() {
  // The result is kept in the shared state, where btnCreateListClick reads it instead of the
  // boxes.
  m_context.state.ListTypeChosen = rbxWord->isChecked() || rbxPos->isChecked() ||
                                   rbxWordAndPos->isChecked() || rbxWordByPos->isChecked() ||
                                   rbxPosByWord->isChecked();
  btnCreateList->setEnabled(m_context.state.ListTypeChosen);
}

void FrequencyListPanel::updateCrossListControls() {
  // From the boxes, not from isEnabled(), which also reads the hidden and
  // disabled panel around them.
  // With no length checked the lengths stay usable, as "Create" asks for one.
  const bool cross = rbxWordByPos->isChecked() || rbxPosByWord->isChecked();
  cbxSortType2->setEnabled(cross);
  // With "WORD by POS" checked and length 1 chosen the lengths are locked, so the length cannot
  // move away from 1 under a cross list; unchecking it frees them again.
  ccbxClusterLen->setEnabled(!cross || ccbxClusterLen->checkedText().isEmpty());
}

std::string FrequencyListPanel::stopListPath() const {
  return settingsFilePath(toPathBytes(m_context.programFolder), kStopListFileName);
}

void FrequencyListPanel::btnCreateListClick() {
  // The run yields to the event loop, so a second click could arrive before the first has
  // finished.
  if (m_running) {
    return;
  }
  // The stop list is read, and checked when it applies, before anything is
  // created or read of the corpus.
  if (m_context.settings != nullptr) {
    // runLists copies SeparatorClass from the shared state, so the rebuild has to come before it.
    m_context.settings->rebuildSeparatorClass();
  }
  std::string stopExpression;
  // The file is read even when the stop list is switched off, so a read error ends the command in
  // either case.
  Status status = ReadStopList(stopListPath(), stopExpression);
  if (!status.isOk()) {
    reportError(m_context, status);
    return;
  }
  QElapsedTimer clock;
  // Started once the stop list is read, so the time reported covers the remaining checks and the
  // run.
  clock.start();
  if (!m_context.state.ListTypeChosen) {
    m_context.prompts.information(m_context.window, fromBytes(kSelectListTypeMessage));
    return;
  }
  // With no length there is nothing to write: no dated folder either.
  if (ccbxClusterLen->checkedText().isEmpty()) {
    m_context.prompts.information(m_context.window, tr(kSetClusterLengthMessage));
    return;
  }
  // Comes before runLists so that a bad stop expression is reported without a folder being made
  // for it.
  status = checkStopExpression(rbxUseStopList->isChecked(), stopExpression);
  if (!status.isOk()) {
    reportError(m_context, status);
    return;
  }

  std::string outputFolder;
  // Cleared first, so that after a failed run the menu does not offer the command line of an
  // earlier one.
  m_commandLine = {};
  status = runLists(stopExpression, outputFolder);
  if (!status.isOk()) {
    // The lists written before the error stay in their folder.
    reportError(m_context, status);
    return;
  }
  // Only a successful run gets here, with outputFolder filled in by runLists.
  if (m_context.session != nullptr) {
    m_context.session->recordFolderSave(m_context, tr("Frequency lists"), m_commandLine,
                                        outputFolder);
  }
  m_context.prompts.openUrl(QUrl::fromLocalFile(fromPathBytes(outputFolder)));
  m_context.prompts.information(m_context.window, fromBytes(secondsUsedText(clock.elapsed())));
}

Status FrequencyListPanel::runLists(const std::string& stopExpression, std::string& outputFolder) {
  // The whole window waits; the gauge shows the run.
  const CommandScope command(m_running);
  // Must be made before the window is disabled, which takes the focus away from the widget to be
  // remembered.
  const FocusKeeper focus(m_context.window);
  if (m_context.window != nullptr) {
    m_context.window->setEnabled(false);
  }
  m_gauge->setValue(0);
  m_gauge->show();
  // Declared after command and focus, so it is destroyed before them: the window comes back while
  // m_running is still set, and focus is still there to use. It runs on every way out, an
  // exception included. The focus is restored last, as a widget in a disabled window cannot take
  // it.
  Finally cleanup([this, &focus] {
    emit listActivity(false);
    m_gauge->setProgressText(QString());
    m_gauge->hide();
    if (m_context.window != nullptr) {
      m_context.window->setEnabled(true);
    }
    focus.restore();
  });

  // Everything is copied from the controls before the run starts, so the engine works from one
  // fixed set of choices.
  FreqListSettings settings;
  settings.folder = toPathBytes(m_corpus->folder());
  settings.files = m_corpus->files();
  settings.sepClass = m_context.state.SeparatorClass;
  settings.types.word = rbxWord->isChecked();
  settings.types.pos = rbxPos->isChecked();
  settings.types.wordAndPos = rbxWordAndPos->isChecked();
  settings.types.wordByPos = rbxWordByPos->isChecked();
  settings.types.posByWord = rbxPosByWord->isChecked();
  for (int i = 0; i < ccbxClusterLen->count(); ++i) {
    if (ccbxClusterLen->isItemChecked(i)) {
      // The first and third items checked, indexes 0 and 2, give the lengths 1 and 3.
      settings.clusterLengths.push_back(i + 1);
    }
  }
  settings.order = toBytes(cbxSortType1->currentText());
  settings.groupOrder = toBytes(cbxSortType2->currentText());
  settings.minFrequency = edtMinFre->value();
  settings.useStopList = rbxUseStopList->isChecked();
  settings.stopExpression = stopExpression;

  // The two callbacks let the run select a file's row in the corpus list and report activity; the
  // cleanup above sends the final false.
  FrequencyListProgress progress(
      m_gauge, m_context.yield, [this](int row) { m_corpus->selectFile(row); },
      [this](bool running) { emit listActivity(running); });
  const Status status =
      runFrequencyListsInDatedFolder(settings, toPathBytes(m_context.programFolder),
                                     TDisplay::FolderTimeStamp(), progress, outputFolder);
  // After a failure m_commandLine stays as empty as the caller left it. The stop-list path is
  // passed only if the run used the list; otherwise it is an empty string.
  if (status.isOk()) {
    // Rebuilt in the same folder, from the same stop-list file.
    m_commandLine.arguments =
        freqListArguments(windowCorpusArguments(m_context, m_commandLine.refusal), settings,
                          outputFolder, settings.useStopList ? stopListPath() : std::string());
  }
  return status;
}

}  // namespace velmora
