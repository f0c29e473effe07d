// The concordance detail pane of the Count and Colligate pages: its own
// column modes, sort, "Display", "Insert", highlight controls, summary
// label, the pane and its status line with "Show POS". It starts disabled
// and is enabled while its pane holds text.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "click_label.h"
#include "highlight_bar.h"
#include "result_pane.h"

namespace velmora {

class DetailPanel : public QWidget {
  Q_OBJECT

 public:
  struct Names {
    const char* panel;
    const char* left;
    const char* center;
    const char* right;
    const char* sort;
    const char* display;
    const char* insert;
    HighlightBar::Names highlight;
    const char* summary;
    const char* pane;
    const char* status;
    const char* showPos;
    QString paneName;     // accessible name of the pane, e.g. "Count details"
    QString defaultSort;  // the sort selector's first choice
  };

  DetailPanel(const Names& names, QWidget* parent = nullptr);

  // "BOTH" in every mode box and the boxes disabled for raw text; "WORD"
  // and enabled for tagged text. "Show POS" checked either way, enabled
  // only for tagged text.
  void applyDataType(bool raw);

  ResultPane* pane() const { return m_pane; }
  ClickLabel* summaryLabel() const { return m_summary; }
  HighlightBar* highlightBar() const { return m_highlight; }
  QComboBox* leftModeBox() const { return m_left; }
  QComboBox* centerModeBox() const { return m_center; }
  QComboBox* rightModeBox() const { return m_right; }
  QComboBox* sortBox() const { return m_sort; }
  QPushButton* displayButton() const { return m_display; }
  QCheckBox* insertBox() const { return m_insert; }
  QLineEdit* statusLine() const { return m_status; }
  QCheckBox* showPosBox() const { return m_showPos; }

 private:
  QComboBox* m_left;
  QComboBox* m_center;
  QComboBox* m_right;
  QComboBox* m_sort;
  QPushButton* m_display;
  QCheckBox* m_insert;
  HighlightBar* m_highlight;
  ClickLabel* m_summary;
  ResultPane* m_pane;
  QLineEdit* m_status;
  QCheckBox* m_showPos;
};

}  // namespace velmora
