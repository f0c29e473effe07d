// What a rendered pane tells while the user reads it: a mouse press or a key
// release puts the caret line's hit, in the view "Show POS" chooses, into the
// pane's status line; a mouse release on a selected tag sets the tag set's
// description as the pane's hint; a selection change or the loss of focus
// clears the hint. The Query pane and both detail panes each have one.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QObject>

#include "click_label.h"
#include "pane_concordance.h"
#include "result_pane.h"
#include "shared_state.h"

namespace velmora {

class PaneInteraction : public QObject {
  Q_OBJECT

 public:
  // concordance describes what the pane shows; it must outlive this object.
  PaneInteraction(WindowContext& context, ResultPane* pane, QLineEdit* statusLine,
                  QCheckBox* showPos, const PaneConcordance* concordance,
                  QObject* parent = nullptr);

 public slots:
  void showCaretLine();  // mouse press, key release
  void showTagHint();    // mouse release
  void clearHint();      // selection change, focus lost

 private:
  WindowContext& m_context;
  ResultPane* m_pane;
  QLineEdit* m_statusLine;
  QCheckBox* m_showPos;
  const PaneConcordance* m_concordance;
};

// A click or double click on the label shows its whole caption in an
// information box (the label itself cuts it with an ellipsis).
void showCaptionOnClick(WindowContext& context, ClickLabel* label);

}  // namespace velmora
