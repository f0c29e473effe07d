// The Colligate page (its tab is hidden): node expression, node and
// collocate modes, spans, the minimum-value filter, the collocate table and
// the detail pane of a collocate's hits.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <string>
#include <vector>

#include "detail_panel.h"
#include "expression_box.h"
#include "gauge.h"
#include "pane_concordance.h"
#include "shared_state.h"
#include "velmora/param_info.h"

namespace velmora {

class ColligatePage : public QWidget {
  Q_OBJECT

 public:
  ColligatePage(WindowContext& context, QWidget* parent = nullptr);

  // The shared history, as bytes of the active code page.
  std::vector<std::string> history() const;
  void setHistory(const std::vector<std::string>& history);
  void applyDataType(bool raw);

  // Both span lists "0" up to their limits, "0" selected.
  void rebuildSpanLists(int leftLimit, int rightLimit);

  // The table's sort state back to no click, as the window does when it is
  // first shown.
  void resetForShow();
  int ColSortColumn = 0;  // the last clicked column
  int ColSortClicks = 0;  // header clicks since the window was shown
  // The settings of the last run that reached the table; empty until then.
  TParamInfo LastColligateParams;

  Gauge* gauge() const { return ggColPro; }
  DetailPanel* details() const { return plColDetails; }

  // The details pane: ColligateDetailHits (copies of the node hits shown,
  // in the order added) with their display records (ColligateDetailRows),
  // widths and the layout of a line.
  PaneConcordance ColligateDetails;

 public slots:
  // Re-renders ColligateDetailHits with the details pane's modes and sort.
  void btnDisplayColClick();

 private:
  WindowContext& m_context;
  QWidget* plColligate;
  ExpressionBox* cbxNode;
  QComboBox* cbxNodeMode;
  QComboBox* cbxCollMode;
  QComboBox* cbxLeftSpan;
  QComboBox* cbxRightSpan;
  QCheckBox* crbxColCase;
  QComboBox* cbxMinValue;
  QDoubleSpinBox* edtMinValue;
  QPushButton* btnCol;
  QPushButton* btnSaveCol;
  QLabel* lbColInfo;
  Gauge* ggColPro;
  QTableView* lsvColligate;
  QStandardItemModel* m_emptyRows;
  DetailPanel* plColDetails;
};

}  // namespace velmora
