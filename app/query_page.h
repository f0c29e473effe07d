// The Query page: the expression box with the shared history, the display
// panel (case, shortcut forms, column modes, sort, "Change  Mode"), the
// result pane with its gauge, highlight panel and status line.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "click_label.h"
#include "gauge.h"
#include "highlight_bar.h"
#include "rich_text_pane.h"
#include "shared_state.h"

namespace velmora {

class QueryPage : public QWidget {
  Q_OBJECT

 public:
  QueryPage(WindowContext& context, QWidget* parent = nullptr);

  QStringList history() const;
  void setHistory(const QStringList& history);

  // The data type's effect on this page's controls.
  void applyDataType(bool raw);
  // Empties the summary label, as the window does when it is first shown.
  void resetForShow();

  RichTextPane* resultPane() const { return rdtResult; }
  Gauge* gauge() const { return ggCurLine; }

 private:
  WindowContext& m_context;
  QWidget* plQuery;
  QComboBox* cbxInputStr;
  QPushButton* btnQuery;
  QPushButton* btnSave;
  QWidget* plDisplay;
  QCheckBox* crbxCaseSen;
  QCheckBox* crbxByLit;
  QCheckBox* crbxByPOS;
  QComboBox* cbxL;
  QComboBox* cbxC;
  QComboBox* cbxR;
  QComboBox* cbxSortType;
  QCheckBox* crbxReSort;
  ClickLabel* lblInfo;
  HighlightBar* plQSearch;
  QWidget* plGauge;
  Gauge* ggCurLine;
  RichTextPane* rdtResult;
  QLineEdit* edtInfo;
  QCheckBox* crbxPOS;
};

// Replaces the items of an expression box by the history and leaves its
// edit text empty.
void setHistoryItems(QComboBox* box, const QStringList& history);
QStringList historyItems(const QComboBox* box);

}  // namespace velmora
