// "Create Cluster List(s)": the frequency-list panel of the Settings page.
// It starts hidden and disabled, and nothing in the window reveals it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include "check_combo_box.h"

namespace velmora {

class FrequencyListPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit FrequencyListPanel(QWidget* parent = nullptr);

  // Only the cluster length "1" checked, as the window is first shown.
  void checkOnlyFirstLength();

  QCheckBox* rbxWord;
  QCheckBox* rbxPos;
  QCheckBox* rbxWordAndPos;
  QCheckBox* rbxWordByPos;
  QCheckBox* rbxPosByWord;
  CheckComboBox* ccbxClusterLen;
  QComboBox* cbxSortType1;  // the order of each list
  QComboBox* cbxSortType2;  // the order inside each group of the two cross lists
  QSpinBox* edtMinFre;
  QCheckBox* rbxUseStopList;
  QPushButton* btnSetStopList;
  QPushButton* btnCreateList;
};

}  // namespace velmora
