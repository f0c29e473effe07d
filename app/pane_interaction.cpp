/*
 * Turns the pane's mouse, key, selection and focus signals into text for the status line and the
 * tag hint. Each slot reads the concordance, the check box and the window state when its signal
 * arrives and keeps nothing of its own, so a changed setting shows at the next event. A changing
 * selection clears the hint and the mouse release then sets it again, so a hint belongs to the
 * selection just finished.
 */
#include "pane_interaction.h"

#include "qt_text.h"
#include "settings_page.h"
#include "velmora/pane_info.h"

namespace velmora {

PaneInteraction::PaneInteraction(WindowContext& context, ResultPane* pane, QLineEdit* statusLine,
                                 QCheckBox* showPos, const PaneConcordance* concordance,
                                 QObject* parent)
    : QObject(parent),
      m_context(context),
      m_pane(pane),
      m_statusLine(statusLine),
      m_showPos(showPos),
      m_concordance(concordance) {
  connect(pane, &ResultPane::mousePressed, this, &PaneInteraction::showCaretLine);
  connect(pane, &ResultPane::keyReleased, this, &PaneInteraction::showCaretLine);
  connect(pane, &ResultPane::mouseReleased, this, &PaneInteraction::showTagHint);
  connect(pane, &ResultPane::selectionChanged, this, &PaneInteraction::clearHint);
  connect(pane, &ResultPane::focusLost, this, &PaneInteraction::clearHint);
}

void PaneInteraction::showCaretLine() {
  m_statusLine->setText(fromBytes(
      describeCaretLine(m_concordance->sourceHits, m_concordance->rows(), m_pane->caretLine(),
                        m_showPos->isChecked(), m_context.state.SeparatorClass)));
}

void PaneInteraction::showTagHint() {
  const bool enabled = m_context.settings->tagHintEnabled();
  TagHint hint = m_context.state.TagSetList ? tagHintFor(toBytes(m_pane->selectedText()), enabled,
                                                         *m_context.state.TagSetList)
                                            : TagHint();
  // The tag set's source is appended to the description: a source X adds "@(X)" at its end.
  if (hint.shown && !m_context.state.TagSetSource.empty()) {
    hint.text += "@(" + m_context.state.TagSetSource + ")";
  }
  m_pane->setHintText(fromBytes(hint.text));
  m_pane->setHintShown(hint.shown);
}

void PaneInteraction::clearHint() {
  m_pane->setHintText(QString());
  m_pane->setHintShown(false);
}

void showCaptionOnClick(WindowContext& context, ClickLabel* label) {
  // A double click begins with a click, which opens the box; the rest of it
  // goes to the box.
  QObject::connect(label, &ClickLabel::clicked, label, [&context, label] {
    // The context is captured by reference, so it has to outlive the label.
    context.prompts.information(context.window, label->text());
  });
}

}  // namespace velmora
