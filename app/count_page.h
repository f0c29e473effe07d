// The Count page: the expression box with the shared history, the grouping
// settings, the list of counted patterns with its gauge, and the detail pane
// that a double click fills.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "click_label.h"
#include "command_line_menu.h"
#include "count_list_model.h"
#include "detail_panel.h"
#include "expression_box.h"
#include "gauge.h"
#include "pane_concordance.h"
#include "pane_workbench.h"
#include "shared_state.h"
#include "velmora/commands/count_run.h"
#include "velmora/group_hit_numbers.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "velmora/status.h"
#include "velmora/tokens.h"

namespace velmora {

class CountPage : public QWidget {
  Q_OBJECT

 public:
  CountPage(WindowContext& context, QWidget* parent = nullptr);

  // The shared history, as bytes of the active code page.
  std::vector<std::string> history() const;
  void setHistory(const std::vector<std::string>& history);
  void applyDataType(bool raw);
  // Empties both summary labels, as the window does when it is first shown.
  void resetForShow();

  Gauge* gauge() const { return ggCurLineN; }
  DetailPanel* details() const { return plResult2; }
  QTableView* list() const { return lsvCountResult; }
  CountListModel* listModel() const { return m_rows; }

  // The groups of the last count in display order (row k shows element k),
  // and the longest projected left, centre and right texts of that count.
  TArrResultStr CountGroups;
  TColumnWidths CountWidths;
  // Per group of CountGroups, the numbers of its hits in CountGroupHits.
  GroupHitNumbers CountGroupHitNumbers;
  // The hits the groups' hit numbers refer to: a copy taken when the groups
  // were built, so that a later search on the shared engine never makes a
  // drill-down read another command's hits.
  HitList CountGroupHits;
  // The detail pane: CountDetailHits (copies of the hits shown, in the
  // order added) with their display records (CountDetailRows), widths and
  // the layout of a line.
  PaneConcordance CountDetails;
  PaneWorkbench* m_detailWorkbench = nullptr;  // sample and categories of the detail pane

 signals:
  // The expression box's list after a count added to it; the Query and
  // Colligate boxes take a copy.
  void historyShared(const std::vector<std::string>& history);

 public slots:
  void btnQueryNClick();
  void cbxInputStrNKeyPress();  // Enter in the expression box
  void cbxInputStrNChange();
  void lsvCountResultDblClick();
  void btnSaveNClick();
  void crbxInsertClick();
  void crbxReSortNClick();
  void rdtDetailChange();

  // CountDetailHits emptied ("Insert", the Query page's "Change  Mode");
  // the pane keeps its text until the next drill-down.
  void emptyDetailHits();

  // Sizes the list's columns and shows CountGroups as virtual rows.
  void ShowCountList(QTableView* ListView);
  // Adds (with "Insert") or puts the hits numbered in HitList into the
  // detail pane, in its order, and renders it.
  void ShowGroupHits(std::span<const uint32_t> HitList);

 private:
  // Builders of the page's rows, top to bottom, and their wiring.
  QWidget* buildExpressionRow();
  QWidget* buildDisplayRow();
  QWidget* buildSummaryLabel();
  QWidget* buildListAndDetails();
  QWidget* buildListArea();
  void buildDetailPanel();
  void connectHandlers();
  void attachPaneHelpers();

  // The stages of a count, in the order they run. clearForCount empties
  // the page and adds the expression to the history; it returns the
  // expression, trimmed.
  QString clearForCount();
  Status runCountCommand(const QString& typed, const QElapsedTimer& clock);
  CountSettings countSettingsOf() const;

  DisplayChoice detailChoice() const;
  void btnDisplayClick();
  // Renders CountDetails into the pane; onlyWithHits leaves an empty hit
  // list alone ("Display"), otherwise it empties the pane.
  void renderDetails(bool onlyWithHits);
  void finishCount(std::size_t hits);
  void setWindowEnabled(bool enabled);
  // What "Copy Command Line" copies for the list now.
  CommandLineOffer commandLineOffer() const;

 private:
  WindowContext& m_context;
  ExpressionBox* cbxInputStrN;
  QPushButton* btnQueryN;
  QPushButton* btnSaveN;
  QCheckBox* crbxCaseSenN;
  QCheckBox* crbxByLitN;
  QCheckBox* crbxByPOSN;
  QComboBox* cbxLN1;           // grouping mode of the left context
  QComboBox* cbxCN1;           // grouping mode of the node
  QComboBox* cbxRN1;           // grouping mode of the right context
  QComboBox* cbxSortTypeN1;    // order of the counted patterns
  QCheckBox* crbxReSortN;      // "Change Mode": group the last hits anew without searching
  ClickLabel* lblInfoN1;       // the summary of groups and hits above the list
  QTableView* lsvCountResult;  // the counted patterns, one row per group
  CountListModel* m_rows;
  QWidget* plGaugeN;       // holds the gauge over the top of the list
  Gauge* ggCurLineN;       // the count's progress
  DetailPanel* plResult2;  // the detail pane a double click on a row fills

  bool m_raw = false;                  // the window shows untagged text
  bool m_running = false;              // a count is running
  bool m_rendering = false;            // a drill-down or "Display" is rendering the detail pane
  bool m_emptyAfterRendering = false;  // CountDetailHits were emptied meanwhile
  CommandLineOffer m_commandLine;      // of the last run; empty before one
  std::string m_commandSort;           // the sort that run's command line gives
};

}  // namespace velmora
