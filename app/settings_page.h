// The Settings page: the corpus on the left, the settings every command
// reads in the middle (data type, encoding, spans, separators, style, the
// history button), the hidden frequency-list panel on the right and its
// gauge across the top.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>
#include <string>
#include <vector>

#include "corpus_panel.h"
#include "frequency_list_panel.h"
#include "gauge.h"
#include "shared_state.h"
#include "velmora/tokens.h"

namespace velmora {

class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  SettingsPage(WindowContext& context, QWidget* parent = nullptr);

  CorpusPanel* corpus() const { return m_corpus; }
  FrequencyListPanel* frequencyLists() const { return plListSetting; }
  Gauge* frequencyGauge() const { return ggFreList; }

  // The settings other pages read.
  bool isRaw() const { return rdoRaw->isChecked(); }
  int leftSpan() const { return cbxLeftRangeNum->currentIndex(); }
  int rightSpan() const { return cbxRightRangeNum->currentIndex(); }
  bool showFileNames() const { return crbxShowFileName->isChecked(); }
  bool displayInColor() const { return crbxShowColor->isChecked(); }
  bool tagHintEnabled() const { return crbxShowTagHint->isChecked(); }
  // Filled and followed by the window's start choices.
  QComboBox* tagSetBox() const { return cbxTagSet; }
  QCheckBox* reopenCorpusBox() const { return crbxReopenCorpus; }
  int fontSize() const { return sldFontSize->value(); }
  std::vector<SeparatorEntry> separatorEntries() const;

  // SeparatorClass := BuildSeparatorClass of the separator list.
  void rebuildSeparatorClass();
  // The data type's effect on this page: "Set Separator" usable only for
  // tagged text; raw unchecks every separator, tagged checks the first.
  void applyDataType(bool raw);

  // The opt-in to the tools that start hidden: the box checked or not, and
  // the frequency-list panel shown (and usable) or hidden with it. The box's
  // signal is not sent.
  void setHiddenToolsShown(bool shown);
  bool hiddenToolsShown() const { return crbxShowHiddenTools->isChecked(); }
  // The frequency-list panel's show/hide hook: shown and enabled, or hidden
  // and disabled as it starts.
  void showFrequencyListPanel(bool shown);

  // Steps of the window's first showing.
  void fillSpanLimits();  // "0" to "15" in both limits, "5" selected
  void checkFirstSeparator();
  void updateFontSizeLabel();

 signals:
  void dataTypeChosen();  // a data-type radio button became checked
  void spanLimitsChanged();
  void tagHintToggled(bool enabled);
  void clearHistoryConfirmed();         // "Yes" to clearing the history
  void hiddenToolsClicked(bool shown);  // the user checked or unchecked the opt-in
  void sessionAsked();                  // "Session..." was clicked

 public slots:
  void rdoRawClick();
  void bsSkinCheckRadioBox1Click();  // "tagged text" chosen
  void edtSplitterStrChange();
  void btnAddSplitterClick();
  void cblSplitterListListBoxClick();
  void cbxLeftRangeNumChange();
  void cbxRightRangeNumChange();
  void sldFontSizeChange();
  void crbxShowTagHintClick();
  void cbxEncodingChange();
  void btnClearHistoryClick();

 private:
  QWidget* buildSettingsColumn();
  // The column's boxes, top to bottom, each a child of column, and their wiring.
  QGroupBox* buildDataTypeBox(QWidget* column);
  QGroupBox* buildEncodingBox(QWidget* column);
  QGroupBox* buildSpanBox(QWidget* column);
  QGroupBox* buildSeparatorBox(QWidget* column);
  QGroupBox* buildStyleBox(QWidget* column);
  QHBoxLayout* buildHistoryAndToolsRow(QWidget* column);
  void connectSettingsColumn();

  WindowContext& m_context;
  CorpusPanel* m_corpus;
  FrequencyListPanel* plListSetting;  // the frequency-list settings and "Create List(s)"
  Gauge* ggFreList;                   // the frequency lists' progress
  QGroupBox* gbDataType;
  QRadioButton* rdoRaw;                // the data type "raw text"
  QRadioButton* bsSkinCheckRadioBox1;  // the data type "tagged text" (checked at start)
  QGroupBox* gbEncoding;
  QComboBox* cbxEncoding;
  QGroupBox* gbSpan;
  QComboBox* cbxLeftRangeNum;
  QComboBox* cbxRightRangeNum;
  QGroupBox* gbSep;
  QLineEdit* edtSplitterStr;
  QPushButton* btnAddSplitter;
  QListWidget* cblSplitterList;  // the separators; the checked ones make the separator class
  QGroupBox* gbStyle;
  QCheckBox* crbxShowFileName;
  QCheckBox* crbxShowColor;
  QCheckBox* crbxShowTagHint;
  QComboBox* cbxTagSet;  // which tag set explains the tags
  QSlider* sldFontSize;
  QLabel* lblFontSize;
  QPushButton* btnClearHistory;
  QPushButton* btnSession;         // opens the Session dialog
  QCheckBox* crbxShowHiddenTools;  // the opt-in to the Colligate page and the frequency lists
  QCheckBox* crbxReopenCorpus;     // the last folder and filter chosen again at start
};

}  // namespace velmora
