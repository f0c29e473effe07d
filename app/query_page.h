// The Query page: the expression box with the shared history, the display
// panel (case, shortcut forms, column modes, sort, "Change  Mode"), the
// result pane with its gauge, highlight panel and status line.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "click_label.h"
#include "command_line_menu.h"
#include "dispersion_window.h"
#include "expression_box.h"
#include "gauge.h"
#include "highlight_bar.h"
#include "pane_concordance.h"
#include "pane_file_view.h"
#include "pane_highlight.h"
#include "pane_interaction.h"
#include "pane_workbench.h"
#include "result_pane.h"
#include "shared_state.h"
#include "velmora/commands/query_run.h"
#include "velmora/dispersion.h"
#include "velmora/status.h"

namespace velmora {

class QueryPage : public QWidget {
  Q_OBJECT

 public:
  QueryPage(WindowContext& context, QWidget* parent = nullptr);

  // The shared history, as bytes of the active code page.
  std::vector<std::string> history() const;
  void setHistory(const std::vector<std::string>& history);

  // The data type's effect on this page's controls.
  void applyDataType(bool raw);
  // Empties the summary label, as the window does when it is first shown.
  void resetForShow();

  ResultPane* resultPane() const { return rdtResult; }
  ExpressionBox* expressionBox() const { return cbxInputStr; }
  QLineEdit* statusLine() const { return edtInfo; }
  Gauge* gauge() const { return ggCurLine; }

  // What the pane shows: QueryHits (the display records, in displayed
  // order), QueryWidths, QueryLayout, and the page's own copy of the hits
  // they were projected from.
  const PaneConcordance& concordance() const { return m_concordance; }
  PaneWorkbench* workbench() const { return m_workbench; }
  // Where the current result's hits fall (null before a query), and the
  // window that plots them (null until "Plot" is first clicked).
  std::shared_ptr<const DispersionData> dispersion() const { return m_dispersion; }
  DispersionWindow* plotWindow() const { return m_plotWindow; }
  PaneFileView* fileView() const { return m_fileView; }

 signals:
  // The expression box's list after a query added to it; the Count and
  // Colligate boxes take a copy.
  void historyShared(const std::vector<std::string>& history);
  // A Query command starts (true) or has ended (false): the pages that
  // share the search engine must not start a command meanwhile.
  void commandRunning(bool running);
  // A click on "Change  Mode" empties the Count page's detail hits.
  void countDetailHitsEmptied();

 public slots:
  void btnQueryClick();
  void cbxInputStrKeyPress();  // Enter in the expression box
  void cbxInputStrChange();
  void crbxByLitClick();
  void crbxByPOSClick();
  void crbxPOSClick();
  void crbxReSortClick();
  void btnSaveClick();
  void btnPlotClick();
  // Puts the caret on the pane line of the hit (a tick clicked in the plot).
  void showHitLine(std::size_t hit);
  // Queries item as literal words (or as tags), as if typed and run.
  void queryItem(const QString& item, bool asTags);

 private:
  // The stages of a query, in the order they run.
  Status runQueryCommand();
  // Empties the pane, the labels and the highlight box and adds the typed
  // expression to the history; returns the expression as typed.
  QString clearForQuery(const RenderSettings& render);
  void disableForQuery();
  QuerySettings querySettingsOf(const DisplayChoice& choice, const RenderSettings& render);
  // The plot's data from the search's own pass, or none when it is not of
  // the hits shown.
  void keepDispersion(bool changeMode, const QString& typed, DispersionCollector& dispersion);
  void showQueryResult(QueryRunResult& run, const DisplayChoice& choice,
                       const RenderSettings& render);
  // Runs however the command ends.
  void enableAfterQuery();

  // Builders of the page's rows, top to bottom.
  QWidget* buildExpressionRow();
  QWidget* buildDisplayRow();
  QHBoxLayout* buildInfoRow();
  QGridLayout* buildPaneArea();
  QHBoxLayout* buildStatusRow();
  void connectHandlers();

  void addToSharedHistory();
  // Shows or hides "Change  Mode" and the highlight panel; hiding a checked
  // "Change  Mode" unchecks it first, so it can never be checked unseen.
  void setResultControlsVisible(bool visible);
  void applyChangeMode(bool checked);
  void setSettingsEnabled(bool enabled);
  void startProgressTimer(bool start);
  PaneHighlight::Guard highlightGuard();
  // What "Copy Command Line" copies for the pane now.
  CommandLineOffer commandLineOffer() const;
  // The command line of the file Save writes as the type chosen: the pane's
  // command prints plain text, or the rich text of a pane in colour.
  CommandLineOffer savedFileCommandLine(int filterIndex) const;

  WindowContext& m_context;
  PaneConcordance m_concordance;
  PaneHighlight* m_highlight = nullptr;
  PaneInteraction* m_interaction = nullptr;
  PaneWorkbench* m_workbench = nullptr;
  PaneFileView* m_fileView = nullptr;  // "Show in File" on the pane
  bool m_running = false;
  // The last run's expression as typed, which names the result in the
  // workbench's sample and category files.
  QString m_resultTyped;
  std::uint64_t m_resultHits = 0;  // the engine's hitsGeneration the pane's hits are of
  QWidget* plQuery;                // the expression row
  ExpressionBox* cbxInputStr;
  QPushButton* btnQuery;
  QPushButton* btnSave;
  QPushButton* btnPlot;  // the dispersion plot of the result
  std::shared_ptr<const DispersionData> m_dispersion;
  std::uint64_t m_dispersionHits = 0;  // the engine's hitsGeneration the plot is of
  DispersionWindow* m_plotWindow = nullptr;
  CommandLineOffer m_commandLine;  // of the last run; empty before one
  // The last run's command line as records, for the highlights added to it:
  // the search whose hits the pane shows, and how the run showed them.
  SearchArguments m_runSearch;
  QuerySettings m_runSettings;
  CommandLineOffer m_plotCommandLine;  // of the search the plot shows
  QWidget* plDisplay;                  // case, shortcut forms, column modes, sort, "Change  Mode"
  QCheckBox* crbxCaseSen;
  QCheckBox* crbxByLit;
  QCheckBox* crbxByPOS;
  QComboBox* cbxL;          // display mode of the left context
  QComboBox* cbxC;          // display mode of the node
  QComboBox* cbxR;          // display mode of the right context
  QComboBox* cbxSortType;   // order of the concordance lines
  QCheckBox* crbxReSort;    // "Change  Mode": show the last hits anew without searching
  ClickLabel* lblInfo;      // the hit summary above the pane
  HighlightBar* plQSearch;  // search-and-mark in the pane
  QWidget* plGauge;         // holds the gauge over the top of the pane
  Gauge* ggCurLine;         // the command's progress
  ResultPane* rdtResult;    // the concordance
  QLineEdit* edtInfo;       // the status line
  QCheckBox* crbxPOS;       // "Show POS": the caret line's hit shown by its tags
};

}  // namespace velmora
