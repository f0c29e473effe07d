// The Count page: the expression box with the shared history, the grouping
// settings, the list of counted patterns with its gauge, and the detail pane
// that a double click fills.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include "click_label.h"
#include "detail_panel.h"
#include "gauge.h"
#include "shared_state.h"

namespace velmora {

class CountPage : public QWidget {
  Q_OBJECT

 public:
  CountPage(WindowContext& context, QWidget* parent = nullptr);

  QStringList history() const;
  void setHistory(const QStringList& history);
  void applyDataType(bool raw);
  // Empties both summary labels, as the window does when it is first shown.
  void resetForShow();

  Gauge* gauge() const { return ggCurLineN; }
  DetailPanel* details() const { return plResult2; }

 private:
  WindowContext& m_context;
  QComboBox* cbxInputStrN;
  QPushButton* btnQueryN;
  QPushButton* btnSaveN;
  QCheckBox* crbxCaseSenN;
  QCheckBox* crbxByLitN;
  QCheckBox* crbxByPOSN;
  QComboBox* cbxLN1;
  QComboBox* cbxCN1;
  QComboBox* cbxRN1;
  QComboBox* cbxSortTypeN1;
  QCheckBox* crbxReSortN;
  ClickLabel* lblInfoN1;
  QTableView* lsvCountResult;
  QStandardItemModel* m_emptyRows;
  QWidget* plGaugeN;
  Gauge* ggCurLineN;
  DetailPanel* plResult2;
};

}  // namespace velmora
