#include "count_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include "page_layout.h"
#include "query_page.h"
#include "widget_names.h"

namespace velmora {

namespace {

struct Column {
  const char* caption;
  int width;
  Qt::Alignment alignment;
};

const Column kCountColumns[] = {
    {"NO", 66, Qt::AlignLeft},         {"Freq.", 66, Qt::AlignRight},
    {"Left ", 102, Qt::AlignHCenter},  {" Center ", 114, Qt::AlignHCenter},
    {" Right", 127, Qt::AlignHCenter},
};

}  // namespace

CountPage::CountPage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  auto* plQueryN = named(new QWidget(this), "plQueryN", tr("Count expression panel"));
  cbxInputStrN = named(new QComboBox(plQueryN), "cbxInputStrN", tr("Count expression"));
  cbxInputStrN->setEditable(true);
  cbxInputStrN->setInsertPolicy(QComboBox::NoInsert);
  cbxInputStrN->setMaxVisibleItems(20);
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
  auto* displayRow = new QHBoxLayout(plDisplayN);
  displayRow->setContentsMargins(0, 0, 0, 0);
  displayRow->addWidget(crbxCaseSenN);
  displayRow->addWidget(crbxByLitN);
  displayRow->addWidget(crbxByPOSN);
  displayRow->addWidget(rowSeparator(plDisplayN));
  addLabelled(displayRow, tr("Left:"), cbxLN1);
  addLabelled(displayRow, tr("Center:"), cbxCN1);
  addLabelled(displayRow, tr("Right:"), cbxRN1);
  displayRow->addWidget(rowSeparator(plDisplayN));
  addLabelled(displayRow, tr("Sort by:"), cbxSortTypeN1);
  displayRow->addWidget(crbxReSortN);
  displayRow->addStretch(1);

  lblInfoN1 = named(new ClickLabel(this), "lblInfoN1", tr("Count hit summary"));
  lblInfoN1->setElided(true);
  lblInfoN1->setEnabled(false);

  auto* listArea = new QWidget(this);
  lsvCountResult = named(new QTableView(listArea), "lsvCountResult", tr("Counted patterns"));
  m_emptyRows = new QStandardItemModel(0, std::size(kCountColumns), this);
  for (int i = 0; i < static_cast<int>(std::size(kCountColumns)); ++i) {
    m_emptyRows->setHeaderData(i, Qt::Horizontal, QString::fromLatin1(kCountColumns[i].caption));
    m_emptyRows->setHeaderData(i, Qt::Horizontal,
                               QVariant::fromValue(kCountColumns[i].alignment | Qt::AlignVCenter),
                               Qt::TextAlignmentRole);
  }
  lsvCountResult->setModel(m_emptyRows);
  for (int i = 0; i < static_cast<int>(std::size(kCountColumns)); ++i) {
    lsvCountResult->setColumnWidth(i, kCountColumns[i].width);
  }
  QFont listFont(QStringLiteral("Courier New"));
  listFont.setStyleHint(QFont::TypeWriter);
  listFont.setPixelSize(15);
  lsvCountResult->setFont(listFont);
  lsvCountResult->horizontalHeader()->setFont(headerFont(font()));
  lsvCountResult->setShowGrid(true);
  lsvCountResult->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsvCountResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lsvCountResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lsvCountResult->verticalHeader()->setVisible(false);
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
  plResult2->highlightBar()->colorBox()->setCustomChooser([this](const QColor& initial) {
    return m_context.prompts.chooseColor(m_context.window, initial);
  });

  auto* splitter =
      named(new QSplitter(Qt::Vertical, this), "splCount", tr("Count list and details"));
  splitter->addWidget(listArea);
  splitter->addWidget(plResult2);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plQueryN);
  layout->addWidget(plDisplayN);
  layout->addWidget(lblInfoN1);
  layout->addWidget(splitter, 1);
}

QStringList CountPage::history() const {
  return historyItems(cbxInputStrN);
}

void CountPage::setHistory(const QStringList& history) {
  setHistoryItems(cbxInputStrN, history);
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
}

}  // namespace velmora
