#include "colligate_page.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "page_layout.h"
#include "pane_highlight.h"
#include "pane_interaction.h"
#include "widget_names.h"

namespace velmora {

namespace {

struct Column {
  const char* caption;
  int width;  // 0: the view's default
  Qt::Alignment alignment;
};

const Column kCollocateColumns[] = {
    {"NO", 0, Qt::AlignLeft},         {"Collocate", 150, Qt::AlignLeft},
    {"f(c)", 57, Qt::AlignHCenter},   {"f(n,c)", 66, Qt::AlignHCenter},
    {"MI", 66, Qt::AlignRight},       {"MI3", 69, Qt::AlignRight},
    {"Z-Score", 75, Qt::AlignRight},  {"T-Score", 74, Qt::AlignRight},
    {"Log-log", 110, Qt::AlignRight}, {"Log-likelihood", 120, Qt::AlignRight},
};

QFont arialPixels(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

ColligatePage::ColligatePage(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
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
  edtMinValue->setEnabled(false);
  btnCol = named(new QPushButton(tr("Colligate"), plColligate), "btnCol");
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

  lbColInfo = namedByText(new QLabel(this), "lbColInfo");
  lbColInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbColInfo->setFont(arialPixels(15));
  lbColInfo->setVisible(false);
  ggColPro = named(new Gauge(this), "ggColPro", tr("Colligate progress"));
  ggColPro->setRange(0, 20);
  ggColPro->setTextVisible(false);
  ggColPro->setVisible(false);

  lsvColligate = named(new QTableView(this), "lsvColligate", tr("Collocates"));
  m_emptyRows = new QStandardItemModel(0, std::size(kCollocateColumns), this);
  for (int i = 0; i < static_cast<int>(std::size(kCollocateColumns)); ++i) {
    m_emptyRows->setHeaderData(i, Qt::Horizontal,
                               QString::fromLatin1(kCollocateColumns[i].caption));
    m_emptyRows->setHeaderData(
        i, Qt::Horizontal, QVariant::fromValue(kCollocateColumns[i].alignment | Qt::AlignVCenter),
        Qt::TextAlignmentRole);
  }
  lsvColligate->setModel(m_emptyRows);
  for (int i = 0; i < static_cast<int>(std::size(kCollocateColumns)); ++i) {
    if (kCollocateColumns[i].width > 0) {
      lsvColligate->setColumnWidth(i, kCollocateColumns[i].width);
    }
  }
  lsvColligate->setFont(arialPixels(15));
  setUpResultTable(lsvColligate, font());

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

  auto* splitter =
      named(new QSplitter(Qt::Vertical, this), "splColligate", tr("Collocate table and details"));
  splitter->addWidget(lsvColligate);
  splitter->addWidget(plColDetails);
  splitter->setChildrenCollapsible(false);

  auto* infoRow = new QHBoxLayout;
  infoRow->addWidget(ggColPro, 1);
  infoRow->addWidget(lbColInfo, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plColligate);
  layout->addLayout(infoRow);
  layout->addWidget(splitter, 1);

  // Search-and-mark and the caret line's hit in the details pane.
  new PaneHighlight(m_context,
                    {plColDetails->highlightBar(), plColDetails->pane(),
                     plColDetails->summaryLabel(), crbxColCase},
                    &ColligateDetails,
                    PaneHighlight::wholeWindowGuard(m_context, plColDetails->summaryLabel()), this);
  new PaneInteraction(m_context, plColDetails->pane(), plColDetails->statusLine(),
                      plColDetails->showPosBox(), &ColligateDetails, this);
  connect(plColDetails->displayButton(), &QPushButton::clicked, this,
          &ColligatePage::btnDisplayColClick);
}

void ColligatePage::btnDisplayColClick() {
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

void ColligatePage::resetForShow() {
  ColSortColumn = 0;
  ColSortClicks = 0;
}

void ColligatePage::applyDataType(bool raw) {
  selectText(cbxNodeMode, raw ? "Default" : "Literal");
  cbxNodeMode->setEnabled(!raw);
  selectText(cbxCollMode, raw ? "BOTH" : "WORD");
  cbxCollMode->setEnabled(!raw);
  plColDetails->applyDataType(raw);
}

}  // namespace velmora
