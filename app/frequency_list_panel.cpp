#include "frequency_list_panel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

#include "widget_names.h"

namespace velmora {

FrequencyListPanel::FrequencyListPanel(QWidget* parent)
    : QGroupBox(tr("Create Cluster List(s)"), parent) {
  named(this, "plListSetting");
  rbxWord = named(new QCheckBox(tr("WORD"), this), "rbxWord");
  rbxPos = named(new QCheckBox(tr("POS"), this), "rbxPos");
  rbxWordAndPos = named(new QCheckBox(tr("WORD and POS"), this), "rbxWordAndPos");
  rbxWordByPos = named(new QCheckBox(tr("WORD by POS"), this), "rbxWordByPos");
  rbxPosByWord = named(new QCheckBox(tr("POS by WORD"), this), "rbxPosByWord");

  ccbxClusterLen = named(new CheckComboBox(this), "ccbxClusterLen", tr("Cluster lengths"));
  QStringList lengths;
  for (int n = 1; n <= 10; ++n) {
    lengths.push_back(QString::number(n));
  }
  ccbxClusterLen->setItems(lengths);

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
  btnCreateList->setEnabled(false);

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

  setVisible(false);
  setEnabled(false);
}

void FrequencyListPanel::checkOnlyFirstLength() {
  for (int i = 0; i < ccbxClusterLen->count(); ++i) {
    ccbxClusterLen->setItemChecked(i, i == 0);
  }
}

}  // namespace velmora
