#include "query_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "page_layout.h"
#include "widget_names.h"

namespace velmora {

void setHistoryItems(QComboBox* box, const QStringList& history) {
  box->clear();
  box->addItems(history);
  box->setCurrentIndex(-1);
  box->clearEditText();
}

QStringList historyItems(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) {
    items.push_back(box->itemText(i));
  }
  return items;
}

QueryPage::QueryPage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  plQuery = named(new QWidget(this), "plQuery", tr("Query expression panel"));
  cbxInputStr = named(new QComboBox(plQuery), "cbxInputStr", tr("Query expression"));
  cbxInputStr->setEditable(true);
  cbxInputStr->setInsertPolicy(QComboBox::NoInsert);
  cbxInputStr->setMaxVisibleItems(20);
  btnQuery = named(new QPushButton(tr("Query"), plQuery), "btnQuery");
  btnQuery->setEnabled(false);
  btnQuery->setDefault(false);
  btnSave = named(new QPushButton(tr("Save"), plQuery), "btnSave");
  btnSave->setEnabled(false);
  auto* queryRow = new QHBoxLayout(plQuery);
  queryRow->setContentsMargins(0, 0, 0, 0);
  addLabelled(queryRow, tr("Expression:"), cbxInputStr);
  queryRow->setStretchFactor(cbxInputStr, 1);
  queryRow->addWidget(btnQuery);
  queryRow->addWidget(btnSave);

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
  auto* displayRow = new QHBoxLayout(plDisplay);
  displayRow->setContentsMargins(0, 0, 0, 0);
  displayRow->addWidget(crbxCaseSen);
  displayRow->addWidget(crbxByLit);
  displayRow->addWidget(crbxByPOS);
  displayRow->addWidget(rowSeparator(plDisplay));
  addLabelled(displayRow, tr("Left:"), cbxL);
  addLabelled(displayRow, tr("Center:"), cbxC);
  addLabelled(displayRow, tr("Right:"), cbxR);
  displayRow->addWidget(rowSeparator(plDisplay));
  addLabelled(displayRow, tr("Sort by:"), cbxSortType);
  displayRow->addWidget(crbxReSort);
  displayRow->addStretch(1);

  lblInfo = named(new ClickLabel(this), "lblInfo", tr("Query hit summary"));
  lblInfo->setElided(true);
  lblInfo->setVisible(false);
  plQSearch = new HighlightBar({"plQSearch", "cbxQSearch", "cbxSearchRange", "ccbxQColor",
                                "crbxShowSelection", "btnHighlight", tr("Query results")},
                               this);
  plQSearch->setVisible(false);
  plQSearch->colorBox()->setCustomChooser([this](const QColor& initial) {
    return m_context.prompts.chooseColor(m_context.window, initial);
  });
  auto* infoRow = new QHBoxLayout;
  infoRow->addWidget(lblInfo, 1);
  infoRow->addWidget(plQSearch, 2);

  rdtResult = named(new RichTextPane(this), "rdtResult", tr("Query results"));
  plGauge = named(new QWidget(this), "plGauge", tr("Query progress"));
  ggCurLine = named(new Gauge(plGauge), "ggCurLine", tr("Query progress"));
  auto* gaugeLayout = new QHBoxLayout(plGauge);
  gaugeLayout->setContentsMargins(2, 2, 18, 2);
  gaugeLayout->addWidget(ggCurLine);
  plGauge->setVisible(false);
  auto* paneArea = new QGridLayout;
  paneArea->addWidget(rdtResult, 0, 0);
  paneArea->addWidget(plGauge, 0, 0, Qt::AlignTop);  // over the top of the pane

  edtInfo = named(new QLineEdit(this), "edtInfo", tr("Query status line"));
  edtInfo->setReadOnly(true);
  crbxPOS = named(new QCheckBox(tr("Show POS"), this), "crbxPOS");
  crbxPOS->setChecked(true);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(edtInfo, 1);
  statusRow->addWidget(crbxPOS);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plQuery);
  layout->addWidget(plDisplay);
  layout->addLayout(infoRow);
  layout->addLayout(paneArea, 1);
  layout->addLayout(statusRow);
}

QStringList QueryPage::history() const {
  return historyItems(cbxInputStr);
}

void QueryPage::setHistory(const QStringList& history) {
  setHistoryItems(cbxInputStr, history);
}

void QueryPage::resetForShow() {
  lblInfo->clear();
}

void QueryPage::applyDataType(bool raw) {
  if (raw) {
    crbxByLit->setChecked(false);
    crbxByPOS->setChecked(false);
  }
  crbxByLit->setEnabled(!raw);
  crbxByPOS->setEnabled(!raw);
  selectText(cbxL, raw ? "BOTH" : "POS");
  selectText(cbxC, raw ? "BOTH" : "WORD");
  selectText(cbxR, raw ? "BOTH" : "POS");
  for (QComboBox* box : {cbxL, cbxC, cbxR}) {
    box->setEnabled(!raw);
  }
  crbxPOS->setChecked(true);
  crbxPOS->setEnabled(!raw);
}

}  // namespace velmora
