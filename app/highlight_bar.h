// The search-in-results controls above a result pane: expression box, scope
// list, colour box, "Show Selection" and "Highlight". The three panes each
// have one, under their own control names.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include "color_box.h"

namespace velmora {

class HighlightBar : public QWidget {
  Q_OBJECT

 public:
  struct Names {
    const char* panel;
    const char* expression;
    const char* scope;
    const char* color;
    const char* showSelection;
    const char* highlight;
    QString paneName;  // for the accessible names, e.g. "Query results"
  };

  HighlightBar(const Names& names, QWidget* parent = nullptr);

  QComboBox* expressionBox() const { return m_expression; }
  QComboBox* scopeList() const { return m_scope; }
  ColorBox* colorBox() const { return m_color; }
  QCheckBox* showSelectionBox() const { return m_showSelection; }
  QPushButton* highlightButton() const { return m_highlight; }

 private:
  QComboBox* m_expression;
  QComboBox* m_scope;
  ColorBox* m_color;
  QCheckBox* m_showSelection;
  QPushButton* m_highlight;
};

}  // namespace velmora
