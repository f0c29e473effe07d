// The Colligate page (its tab hidden until the user opts in on the Settings
// page): node expression, node and collocate modes, spans, the minimum-value
// filter, the collocate table with its sort, edits and Save, and the detail
// pane of a collocate's hits. The engine's ColligateCommand computes; the
// page reads its controls, shows the rows and keeps the window's state.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "collocate_columns.h"
#include "collocate_table_model.h"
#include "command_line_menu.h"
#include "detail_panel.h"
#include "expression_box.h"
#include "gauge.h"
#include "pane_concordance.h"
#include "pane_workbench.h"
#include "shared_state.h"
#include "velmora/collocate_edits.h"
#include "velmora/commands/colligate_run.h"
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

  // Timer4: the window's 10 ms timer that advances the gauge while a run works.
  void setGaugeTimer(QTimer* timer) { m_gaugeTimer = timer; }

  Gauge* gauge() const { return ggColPro; }
  QTableView* table() const { return lsvColligate; }
  CollocateTableModel* tableModel() const { return m_rows; }
  QMenu* popupMenu() const { return popMenuCol; }
  // The last run's command result: which held stages it made anew.
  const ColligateRunResult& lastRun() const { return m_lastRun; }
  DetailPanel* details() const { return plColDetails; }

  // The details pane: ColligateDetailHits (copies of the node hits shown,
  // in the order added) with their display records (ColligateDetailRows),
  // widths and the layout of a line.
  PaneConcordance ColligateDetails;
  PaneWorkbench* m_detailWorkbench = nullptr;  // sample and categories of the detail pane

 signals:
  // The node box's list after a run added to it; the Query and Count boxes
  // take a copy.
  void historyShared(const std::vector<std::string>& history);

 public slots:
  void btnColClick();
  void cbxNodeChange();
  void cbxLeftSpanChange();
  void cbxRightSpanChange();
  void cbxNodeKeyPress();  // Enter in the node box
  void cbxMinValueChange();
  void lsvColligateColumnClick(int column);
  // Sets the items' enabled states from the number of selected rows.
  void popMenuColPopup();
  void itmDeleteClick();
  void itmMergeClick();
  void itmRenameClick();
  void lsvColligateDblClick();
  void btnSaveColClick();
  void crbxInsertColClick();
  // Re-renders ColligateDetailHits with the details pane's modes and sort.
  void btnDisplayColClick();

  // Adds (with "Insert") or puts the node hits numbered in HitList
  // ("9,10,1,") into the details pane and renders it.
  void ShowCollocateHits(const std::string& HitList);

 private:
  // Builders of the page's rows, top to bottom, and their wiring.
  QWidget* buildSettingsPanel();
  QHBoxLayout* buildInfoRow();
  QSplitter* buildTableAndDetails();
  void buildTable();
  void buildPopupMenu();
  void buildDetailPanel();
  void attachPaneHelpers();
  void connectHandlers();

  ColligateSettings readSettings() const;
  void enableColligateButton();
  // The selected rows in table order.
  std::vector<int> selectedRows() const;
  int selectedCount() const;
  void showInfoLabel();
  void setWindowEnabled(bool enabled);
  void attachPopupMenu(bool attached);
  // The trimmed collocate cell of row.
  std::string collocateAt(int row) const;
  // Runs one of the engine's table edits on the rows shown.
  CollocateEditEnd editTable(const std::function<CollocateEditEnd(CollocateTableState&)>& edit);
  // What "Copy Command Line" copies and the session record keeps of a Save.
  CommandLineOffer commandLineOffer() const;
  void startGauge();
  void stopGauge();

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
  CollocateTableModel* m_rows;
  CollocateColumns* m_columns;  // widths and sort arrow
  QMenu* popMenuCol;
  QAction* itmDelete;
  QAction* itmMerge;
  QAction* itmRename;
  DetailPanel* plColDetails;
  QTimer* m_gaugeTimer = nullptr;

  // Keeps the held stages between runs.
  ColligateCommand m_command;
  ColligateRunResult m_lastRun;
  // The run that made the table, as its command line gives it, and the
  // edits applied since, in order: the command line prints what Save writes.
  CorpusArguments m_runCorpus;
  ColligateSettings m_runSettings;
  QString m_runRefusal;
  std::vector<CollocateEdit> m_edits;
  // N, Span and f(n) of the run that made the table: the info label and the
  // saved file show them after every edit.
  TStatCounts m_tableCounts;
  bool m_running = false;  // a run, an edit or a drill-down is under way
};

}  // namespace velmora
