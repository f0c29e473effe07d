// "Create Cluster List(s)": the frequency-list panel of the Settings page.
// It starts hidden and disabled, and nothing in the window reveals it. Its
// handlers keep the list types, cluster lengths and orders consistent; the
// run itself is the engine's runFrequencyLists, shown on the page's gauge.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <string>

#include "check_combo_box.h"
#include "command_line_menu.h"
#include "gauge.h"
#include "shared_state.h"

namespace velmora {

class CorpusPanel;

class FrequencyListPanel : public QGroupBox {
  Q_OBJECT

 public:
  // gauge is the page's frequency-list gauge; corpus gives the folder, the
  // file list and its checked states, and shows the file being read.
  FrequencyListPanel(WindowContext& context, Gauge* gauge, CorpusPanel* corpus,
                     QWidget* parent = nullptr);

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

 signals:
  // The activity timer (Timer2) runs while a list is counted and written.
  void listActivity(bool running);

 public slots:
  void rbxWordClick();
  void rbxPosClick();
  void rbxWordAndPosClick();
  void rbxWordByPosClick();
  void rbxPosByWordClick();
  void ccbxClusterLenChange();
  void rbxUseStopListClick();
  void btnSetStopListClick();
  void btnCreateListClick();

 private:
  void buildLayout();
  // ListTypeChosen := AnyListTypeChecked; "Create" follows it.
  void updateListTypeChosen();
  // The second order box usable exactly with a cross list checked, the
  // cluster lengths exactly without.
  void updateCrossListControls();
  std::string stopListPath() const;
  // The run after its checks: the dated folder, the lists, and the window
  // given back however it ends. outputFolder gets the dated folder's path.
  Status runLists(const std::string& stopExpression, std::string& outputFolder);

  WindowContext& m_context;
  Gauge* m_gauge;
  CorpusPanel* m_corpus;
  bool m_running = false;
  CommandLineOffer m_commandLine;  // of the last lists written; empty before
};

}  // namespace velmora
