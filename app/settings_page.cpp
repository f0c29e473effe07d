/*
 * Builds the page whose widgets hold the settings, and turns the user's edits into shared state or
 * signals. The accessors read the widgets directly, so there is no second copy of a setting to
 * keep in step. Two edits act at once: a change in the separator list is compiled into
 * SeparatorClass of the shared state, and a change of encoding sets the active code page and then
 * compiles the class again. Data type, spans, tag hints, history and hidden tools are announced by
 * signals, and their effect elsewhere is left to the receivers.
 */
#include "settings_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qt_text.h"
#include "velmora/code_page.h"
#include "velmora/memory_budget.h"
#include "velmora/tokens.h"
#include "widget_names.h"

namespace velmora {

namespace {

// Inclusive: each span box gets 16 entries, 0 to 15.
constexpr int kSpanLimit = 15;
constexpr int kDefaultSpan = 5;

// "Memory budget: 5.8 GiB (a quarter of this machine's memory)": the budget
// every command of the window keeps within, and where it comes from.
QString memoryBudgetText() {
  const std::uint64_t budget = memoryBudget();
  const QString size = QString::fromStdString(memorySizeText(budget));
  // The variable is named only when the budget differs from the default; one set to exactly the
  // default amount shows the plain text.
  if (budget != defaultMemoryBudget()) {
    return SettingsPage::tr("Memory budget: %1 (VELMORA_MEMORY)").arg(size);
  }
  return SettingsPage::tr("Memory budget: %1").arg(size);
}

QListWidgetItem* separatorItem(const QString& text, bool checked) {
  auto* item = new QListWidgetItem(text);
  // Editing and dragging are left out, so in the list the user can only select an entry or change
  // its check box.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

}  // namespace

// The order matters: the gauge and the corpus panel are arguments of the frequency-list panel, and
// btnSession must exist before buildSettingsColumn, which connects it. The three calls at the end
// need the column's widgets. Signals emitted in here come before any outside object can connect to
// the page.
SettingsPage::SettingsPage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  ggFreList = named(new Gauge(this), "ggFreList", tr("Frequency list progress"));
  ggFreList->setVisible(false);
  m_corpus = new CorpusPanel(context, this);
  plListSetting = new FrequencyListPanel(context, ggFreList, m_corpus, this);

  crbxReopenCorpus =
      named(new QCheckBox(tr("Open the Last Corpus at Start"), this), "crbxReopenCorpus");
  crbxReopenCorpus->setChecked(true);
  crbxReopenCorpus->setToolTip(tr("Chooses the last corpus folder and filter again at start"));
  // Under the file list, beside the box: the row adds no height to the page,
  // and the settings column's last row is as wide as the column already.
  lblMemoryBudget =
      named(new QLabel(memoryBudgetText(), this), "lblMemoryBudget", tr("Memory budget"));
  lblMemoryBudget->setToolTip(
      tr("A quarter of this machine's memory unless VELMORA_MEMORY sets another; a result that "
         "needs more is refused with a message"));
  btnSession = named(new QPushButton(tr("Session..."), this), "btnSession");
  auto* corpusRow = new QHBoxLayout;
  corpusRow->addWidget(crbxReopenCorpus);
  corpusRow->addStretch(1);
  corpusRow->addWidget(lblMemoryBudget);
  corpusRow->addWidget(btnSession);
  auto* corpusColumn = new QVBoxLayout;
  corpusColumn->addWidget(m_corpus, 1);
  corpusColumn->addLayout(corpusRow);

  auto* columns = new QHBoxLayout;
  columns->addLayout(corpusColumn, 1);
  columns->addWidget(buildSettingsColumn());
  columns->addWidget(plListSetting);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ggFreList);
  layout->addLayout(columns, 1);

  fillSpanLimits();
  updateFontSizeLabel();
  rebuildSeparatorClass();
}

QWidget* SettingsPage::buildSettingsColumn() {
  auto* column = named(new QWidget(this), "plSettings", tr("Settings"));
  column->setFixedWidth(300);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(buildDataTypeBox(column));
  layout->addWidget(buildEncodingBox(column));
  layout->addWidget(buildSpanBox(column));
  layout->addWidget(buildSeparatorBox(column));
  layout->addWidget(buildStyleBox(column));
  layout->addLayout(buildHistoryAndToolsRow(column));
  layout->addStretch(1);
  // Connected last, when every widget exists and has its first value, so that checking a radio
  // button or setting the slider while building runs no handler.
  connectSettingsColumn();
  return column;
}

QGroupBox* SettingsPage::buildDataTypeBox(QWidget* column) {
  gbDataType = named(new QGroupBox(tr("Set Data Type"), column), "gbDataType");
  // Both buttons have gbDataType as parent, which makes them exclusive: checking one unchecks the
  // other.
  rdoRaw = named(new QRadioButton(tr("Raw"), gbDataType), "rdoRaw");
  bsSkinCheckRadioBox1 = named(new QRadioButton(tr("Tagged"), gbDataType), "bsSkinCheckRadioBox1");
  bsSkinCheckRadioBox1->setChecked(true);
  auto* dataType = new QHBoxLayout(gbDataType);
  dataType->addWidget(rdoRaw);
  dataType->addWidget(bsSkinCheckRadioBox1);
  dataType->addStretch(1);
  return gbDataType;
}

QGroupBox* SettingsPage::buildEncodingBox(QWidget* column) {
  gbEncoding = named(new QGroupBox(tr("Encoding"), column), "gbEncoding");
  // cbxEncodingChange parses the selected text back with parseCodePage, so each entry must be a
  // name it accepts; otherwise choosing it leaves the code page as it was.
  cbxEncoding = fixedList(gbEncoding, "cbxEncoding", tr("Encoding"), {"UTF-8", "GBK"},
                          QString::fromLatin1(codePageName(activeCodePage()).data()));
  cbxEncoding->setToolTip(
      tr("Code page of the corpus files, the settings files and what is saved"));
  auto* encoding = new QHBoxLayout(gbEncoding);
  encoding->addWidget(cbxEncoding, 1);
  return gbEncoding;
}

QGroupBox* SettingsPage::buildSpanBox(QWidget* column) {
  gbSpan = named(new QGroupBox(tr("Set Span"), column), "gbSpan");
  // Both boxes stay empty until fillSpanLimits runs; before that their index, and so leftSpan()
  // and rightSpan(), is -1.
  cbxLeftRangeNum = named(new QComboBox(gbSpan), "cbxLeftRangeNum", tr("Left span"));
  cbxRightRangeNum = named(new QComboBox(gbSpan), "cbxRightRangeNum", tr("Right span"));
  auto* span = new QFormLayout(gbSpan);
  span->addRow(tr("Left:"), cbxLeftRangeNum);
  span->addRow(tr("Right:"), cbxRightRangeNum);
  return gbSpan;
}

QGroupBox* SettingsPage::buildSeparatorBox(QWidget* column) {
  gbSep = named(new QGroupBox(tr("Set Separator"), column), "gbSep");
  edtSplitterStr = named(new QLineEdit(gbSep), "edtSplitterStr", tr("New separator"));
  btnAddSplitter = named(new QPushButton(tr("Add"), gbSep), "btnAddSplitter");
  btnAddSplitter->setEnabled(false);
  cblSplitterList = named(new QListWidget(gbSep), "cblSplitterList", tr("Separators"));
  // The first entry has a special role: checkFirstSeparator checks item 0 when the data type
  // becomes tagged. New separators are added at the end, so "_" keeps that place.
  cblSplitterList->addItem(separatorItem(QStringLiteral("_"), true));
  cblSplitterList->addItem(separatorItem(QStringLiteral("/"), false));
  QFont separatorFont(QStringLiteral("Courier New"), 11);
  // Where Courier New is not installed, the hint asks for another typewriter face.
  separatorFont.setStyleHint(QFont::TypeWriter);
  cblSplitterList->setFont(separatorFont);
  cblSplitterList->setSpacing(1);
  cblSplitterList->setMaximumHeight(96);
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(edtSplitterStr, 1);
  addRow->addWidget(btnAddSplitter);
  auto* sep = new QVBoxLayout(gbSep);
  sep->addLayout(addRow);
  sep->addWidget(cblSplitterList);
  return gbSep;
}

QGroupBox* SettingsPage::buildStyleBox(QWidget* column) {
  gbStyle = named(new QGroupBox(tr("Set Style"), column), "gbStyle");
  crbxShowFileName = named(new QCheckBox(tr("Show File Names"), gbStyle), "crbxShowFileName");
  crbxShowFileName->setChecked(true);
  crbxShowColor = named(new QCheckBox(tr("Display In Color"), gbStyle), "crbxShowColor");
  crbxShowTagHint = named(new QCheckBox(tr("Enable Tag Hint"), gbStyle), "crbxShowTagHint");
  crbxShowTagHint->setChecked(true);
  // Created without text; the constructor calls updateFontSizeLabel later, since setting the
  // slider here reaches no handler yet.
  lblFontSize = named(new QLabel(gbStyle), "lblFontSize");
  sldFontSize = named(new QSlider(Qt::Horizontal, gbStyle), "sldFontSize", tr("Font size"));
  sldFontSize->setRange(9, 18);
  sldFontSize->setSingleStep(1);
  sldFontSize->setPageStep(1);
  sldFontSize->setValue(11);
  sldFontSize->setTickPosition(QSlider::TicksBelow);
  sldFontSize->setTickInterval(1);
  lblFontSize->setBuddy(sldFontSize);
  auto* style = new QVBoxLayout(gbStyle);
  style->addWidget(crbxShowFileName);
  style->addWidget(crbxShowColor);
  cbxTagSet = named(new QComboBox(gbStyle), "cbxTagSet", tr("Tag set of the hints"));
  cbxTagSet->setToolTip(tr("The tag set whose descriptions the tag hints show"));
  auto* tagHintRow = new QHBoxLayout;
  tagHintRow->addWidget(crbxShowTagHint);
  tagHintRow->addWidget(cbxTagSet, 1);
  style->addLayout(tagHintRow);
  style->addWidget(lblFontSize);
  style->addWidget(sldFontSize);
  return gbStyle;
}

// "Clear Query  History" and the box that shows the hidden tools.
QHBoxLayout* SettingsPage::buildHistoryAndToolsRow(QWidget* column) {
  btnClearHistory = named(new QPushButton(tr("Clear Query  History"), column), "btnClearHistory");

  // Off by default: the two tools stay hidden until the user asks for them.
  crbxShowHiddenTools = named(new QCheckBox(tr("Show More Tools"), column), "crbxShowHiddenTools");
  crbxShowHiddenTools->setToolTip(
      tr("Shows the Colligate page and the \"Create Cluster List(s)\" panel"));
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(btnClearHistory);
  lastRow->addStretch(1);
  lastRow->addWidget(crbxShowHiddenTools);
  return lastRow;
}

void SettingsPage::connectSettingsColumn() {
  // A radio button's handler runs only when it becomes checked.
  connect(rdoRaw, &QRadioButton::toggled, this, [this](bool on) {
    if (on) {
      rdoRawClick();
    }
  });
  connect(bsSkinCheckRadioBox1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) {
      bsSkinCheckRadioBox1Click();
    }
  });
  connect(cbxEncoding, &QComboBox::currentIndexChanged, this, &SettingsPage::cbxEncodingChange);
  connect(edtSplitterStr, &QLineEdit::textChanged, this, &SettingsPage::edtSplitterStrChange);
  connect(btnAddSplitter, &QPushButton::clicked, this, &SettingsPage::btnAddSplitterClick);
  // A click on an item and every change of a checked state (a click on the
  // check box, the space key) rebuild the class at once.
  connect(cblSplitterList, &QListWidget::itemClicked, this,
          &SettingsPage::cblSplitterListListBoxClick);
  // A click on a check box can send both signals and rebuild the class twice. Each rebuild starts
  // from the whole list, so the second gives the same class.
  connect(cblSplitterList, &QListWidget::itemChanged, this,
          &SettingsPage::cblSplitterListListBoxClick);
  connect(cbxLeftRangeNum, &QComboBox::currentIndexChanged, this,
          &SettingsPage::cbxLeftRangeNumChange);
  connect(cbxRightRangeNum, &QComboBox::currentIndexChanged, this,
          &SettingsPage::cbxRightRangeNumChange);
  connect(sldFontSize, &QSlider::valueChanged, this, &SettingsPage::sldFontSizeChange);
  // Set by the program or clicked, the box's handler runs alike.
  connect(crbxShowTagHint, &QCheckBox::toggled, this, &SettingsPage::crbxShowTagHintClick);
  connect(btnClearHistory, &QPushButton::clicked, this, &SettingsPage::btnClearHistoryClick);
  connect(btnSession, &QPushButton::clicked, this, &SettingsPage::sessionAsked);
  // clicked, unlike toggled, is not sent by setChecked, so hiddenToolsClicked reports only the
  // user's own clicks and setHiddenToolsShown cannot set it off.
  connect(crbxShowHiddenTools, &QCheckBox::clicked, this, [this](bool checked) {
    showFrequencyListPanel(checked);
    emit hiddenToolsClicked(checked);
  });
}

// Returns every entry in list order, unchecked ones included, with its text as bytes;
// BuildSeparatorClass receives the checked state along with each.
std::vector<SeparatorEntry> SettingsPage::separatorEntries() const {
  std::vector<SeparatorEntry> entries;
  for (int i = 0; i < cblSplitterList->count(); ++i) {
    const QListWidgetItem* item = cblSplitterList->item(i);
    entries.push_back({toBytes(item->text()), item->checkState() == Qt::Checked});
  }
  return entries;
}

// Replaces the shared class as a whole from the list's present state, so it can be called at any
// time and as often as needed.
void SettingsPage::rebuildSeparatorClass() {
  m_context.state.SeparatorClass = BuildSeparatorClass(separatorEntries());
}

// Raw unchecks every separator, and the earlier choice is not remembered: with "_" and "/" both
// checked, going to raw and back to tagged leaves only "_" checked.
void SettingsPage::applyDataType(bool raw) {
  gbSep->setEnabled(!raw);
  // With the list's signals blocked, unchecking the items does not rebuild the class once per
  // item. It also means SeparatorClass is not updated here; a caller that needs it current calls
  // rebuildSeparatorClass afterwards.
  const QSignalBlocker blocker(cblSplitterList);
  if (raw) {
    for (int i = 0; i < cblSplitterList->count(); ++i) {
      cblSplitterList->item(i)->setCheckState(Qt::Unchecked);
    }
  } else {
    checkFirstSeparator();
  }
}

void SettingsPage::setHiddenToolsShown(bool shown) {
  crbxShowHiddenTools->setChecked(shown);
  // setChecked sends no clicked signal, so the panel has to be switched here as well.
  showFrequencyListPanel(shown);
}

void SettingsPage::showFrequencyListPanel(bool shown) {
  plListSetting->setVisible(shown);
  plListSetting->setEnabled(shown);
}

void SettingsPage::fillSpanLimits() {
  for (QComboBox* box : {cbxLeftRangeNum, cbxRightRangeNum}) {
    // Clearing and filling move the current index, and each move would emit spanLimitsChanged.
    // Blocked, the two boxes lead to the single signal after the loop, when both are complete.
    const QSignalBlocker blocker(box);
    box->clear();
    for (int n = 0; n <= kSpanLimit; ++n) {
      box->addItem(QString::number(n));
    }
    // Entry n stands at index n, so index 5 is "5" and the accessors can return the index as the
    // span. A lower limit other than 0 would break this. Refilling also discards the user's
    // choice.
    box->setCurrentIndex(kDefaultSpan);
  }
  emit spanLimitsChanged();
}

void SettingsPage::checkFirstSeparator() {
  // Does nothing on an empty list. Called outside applyDataType, where signals are not blocked, a
  // change from unchecked to checked also rebuilds the class through itemChanged.
  if (cblSplitterList->count() > 0) {
    cblSplitterList->item(0)->setCheckState(Qt::Checked);
  }
}

void SettingsPage::updateFontSizeLabel() {
  lblFontSize->setText(tr("Font Size: ") + QString::number(sldFontSize->value()));
}

void SettingsPage::rdoRawClick() {
  // Only announces the choice: applyDataType is not called here. isRaw() already gives the new
  // value when the signal goes out.
  emit dataTypeChosen();
}

void SettingsPage::bsSkinCheckRadioBox1Click() {
  emit dataTypeChosen();
}

void SettingsPage::edtSplitterStrChange() {
  btnAddSplitter->setEnabled(!isBlank(edtSplitterStr->text()));
}

// Adds the trimmed text as a checked separator, or selects the entry that already has it. A
// refused separator leaves the list, the class and the typed text untouched.
void SettingsPage::btnAddSplitterClick() {
  const QString typed = edtSplitterStr->text();
  const QString separator = trimmedText(typed);
  // The slot is public and can run while the button is disabled, so blank text is turned away here
  // too.
  if (separator.isEmpty()) {
    return;
  }
  const auto found =
      cblSplitterList->findItems(separator, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found.isEmpty()) {
    // The list with the new entry checked must still make one valid class.
    std::vector<SeparatorEntry> entries = separatorEntries();
    entries.push_back({toBytes(separator), true});
    const Status valid = checkSeparatorClass(BuildSeparatorClass(entries));
    if (!valid.isOk()) {
      m_context.prompts.error(m_context.window, fromBytes(valid.message()));
      return;  // not added; the typed text stays to be mended
    }
    {
      // The entry goes in with the list's signals blocked; the class is rebuilt once, at the end.
      const QSignalBlocker blocker(cblSplitterList);
      cblSplitterList->addItem(separatorItem(separator, true));
    }
    // Clearing sends textChanged, so edtSplitterStrChange sets the state of the Add button anew.
    edtSplitterStr->clear();
  } else {
    m_context.prompts.information(m_context.window, "'" + typed + "' already exists!");
    // Only selects the entry found; its check box stays as it is, so an unchecked separator is not
    // switched on by typing it again.
    cblSplitterList->setCurrentItem(found.first());
  }
  rebuildSeparatorClass();
}

void SettingsPage::cblSplitterListListBoxClick() {
  rebuildSeparatorClass();
}

void SettingsPage::cbxLeftRangeNumChange() {
  // Carries no values: receivers read leftSpan() and rightSpan(), which already give the new
  // choice.
  emit spanLimitsChanged();
}

void SettingsPage::cbxRightRangeNumChange() {
  emit spanLimitsChanged();
}

void SettingsPage::sldFontSizeChange() {
  updateFontSizeLabel();
}

void SettingsPage::crbxShowTagHintClick() {
  emit tagHintToggled(crbxShowTagHint->isChecked());
}

// The code page must change before the class is rebuilt, since the separators are turned into
// bytes anew. The list keeps them as QString, so switching between encodings loses none of them.
// SessionLog::recordSave reads the same active code page when it writes a command's text.
void SettingsPage::cbxEncodingChange() {
  CodePage cp = CodePage::Utf8;
  // A name that cannot be parsed leaves the active code page alone; the class is rebuilt all the
  // same.
  if (parseCodePage(toBytes(cbxEncoding->currentText()), cp)) {
    setActiveCodePage(cp);
  }
  rebuildSeparatorClass();  // the class holds the separators' bytes in the code page
}

void SettingsPage::btnClearHistoryClick() {
  // Nothing is cleared here: a "Yes" only emits the signal, and any other answer ends without
  // effect.
  if (m_context.prompts.askYesNo(m_context.window,
                                 tr("Do you want to clear all the query history?"))) {
    emit clearHistoryConfirmed();
  }
}

}  // namespace velmora
