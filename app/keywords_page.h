// The Keywords page: the checked corpus files (the target) against a
// reference folder or frequency list, with the type, the minimum frequency
// and its side, the stop list, the measure to sort by, Run with its gauge,
// the keyword table (a header click sorts it), Save and the concordance of
// a row's item. The engine's runKeywords computes and holds the counts, so
// that a run that changes only the filters or the scoring is quick.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QWidget>

#include "command_line_menu.h"
#include "gauge.h"
#include "keyword_plot.h"
#include "keyword_reference_file.h"
#include "keyword_table_model.h"
#include "shared_state.h"
#include "velmora/commands/keywords_run.h"

namespace velmora {

class KeywordsPage : public QWidget {
  Q_OBJECT

 public:
  KeywordsPage(WindowContext& context, QWidget* parent = nullptr);

  // The remembered reference read from the data folder.
  void loadReference();
  // Plain text has words only: the type stays WORD.
  void applyDataType(bool raw);

  KeywordTableModel* tableModel() const { return m_rows; }
  QTableView* table() const { return lsvKeywords; }
  // Whether the last run counted anew (false: it reused the held counts).
  bool lastRunCounted() const { return m_lastRunCounted; }
  // The plot window; null until "Plot" is first clicked.
  KeywordPlotWindow* plotWindow() const { return m_plotWindow; }

 signals:
  // A row's item to be shown in the target's concordance: tags for a POS
  // list, otherwise the item as literal words.
  void concordanceAsked(const QString& item, bool asTags);

 public slots:
  void btnKwReferenceClick();
  void btnKwReferenceListClick();
  void btnKwClick();
  void btnSaveKwClick();
  // Shows the plot window with the first rows of the table.
  void btnKwPlotClick();
  void lsvKeywordsColumnClick(int column);
  void lsvKeywordsDblClick();

 private:
  QWidget* buildSettingsPanel();
  void buildTable();
  void connectHandlers();
  // Settings from the controls; false (with the error reported) when they
  // cannot be made.
  bool readSettings(KeywordSettings& settings);
  void setReference(const KeywordReference& reference);
  void enableRunButton();
  void showInfo();
  // An open plot follows the table's rows and order.
  void refreshPlot();
  // The data folder's stop-list file, which a run reads.
  std::string stopListPath() const;
  // What "Copy Command Line" copies for the table now.
  CommandLineOffer commandLineOffer() const;

  WindowContext& m_context;
  QWidget* plKeywords;
  QPushButton* btnKwReference;
  QPushButton* btnKwReferenceList;
  QLabel* lblKwReference;
  QComboBox* cbxKwType;
  QSpinBox* edtKwMinFreq;
  QComboBox* cbxKwMinFreqIn;
  QCheckBox* crbxKwStopList;
  QComboBox* cbxKwSort;
  QPushButton* btnKw;
  QPushButton* btnSaveKw;
  QPushButton* btnKwPlot;
  KeywordPlotWindow* m_plotWindow = nullptr;
  Gauge* ggKwPro;
  QLabel* lbKwInfo;
  QTableView* lsvKeywords;
  KeywordTableModel* m_rows;

  KeywordReference m_reference;
  // The settings of the table shown, its sort the last header clicked: the
  // saved file names them.
  KeywordSettings m_tableSettings;
  // The target and reference of the table's run as its command line gives them.
  CorpusArguments m_tableCorpus;
  QString m_tableCorpusRefusal;
  std::vector<std::string> m_tableReference;
  bool m_lastRunCounted = false;
  bool m_running = false;
};

}  // namespace velmora
