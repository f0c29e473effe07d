/*
 * Runs the highlight command on a pane: it searches the lines shown for the bar's expression, adds
 * the matches as a layer of marks and lists what was applied. The button, Enter in the expression
 * box and Enter in the pane all lead to btnHighlightClick, which yields while it searches;
 * m_running keeps a second run out meanwhile. The list belongs to one set of lines and counts only
 * while the pane still shows that set.
 */
#include "pane_highlight.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "command_scope.h"
#include "enter_key.h"
#include "finally.h"
#include "focus_keeper.h"
#include "qt_text.h"
#include "velmora/highlight.h"

namespace velmora {

PaneHighlight::PaneHighlight(WindowContext& context, const Parts& parts,
                             const PaneConcordance* concordance, Guard guard, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_parts(parts),
      m_concordance(concordance),
      m_guard(std::move(guard)) {
  connect(m_parts.bar->highlightButton(), &QPushButton::clicked, this,
          &PaneHighlight::btnHighlightClick);
  onEnterKey(m_parts.bar->expressionBox(), [this] { expressionEntered(); });
  connect(m_parts.pane, &ResultPane::selectionChanged, this, &PaneHighlight::paneSelectionChanged);
  m_parts.pane->installEventFilter(this);
  m_parts.bar->colorBox()->setCustomChooser([&context](const QColor& initial) {
    return context.prompts.chooseColor(context.window, initial);
  });
}

// Both functions keep a reference to context, and prepare keeps the summary pointer, so these must
// outlive the guard.
PaneHighlight::Guard PaneHighlight::wholeWindowGuard(WindowContext& context, QLabel* summary) {
  Guard guard;
  guard.prepare = [&context, summary] {
    if (context.window != nullptr) {
      context.window->setEnabled(false);
    }
    summary->setEnabled(true);
  };
  guard.finish = [&context] {
    if (context.window != nullptr) {
      context.window->setEnabled(true);
    }
  };
  return guard;
}

bool PaneHighlight::usable() const {
  return !m_running && m_parts.bar->highlightButton()->isEnabled();
}

void PaneHighlight::btnHighlightClick() {
  const CommandScope command(m_running);
  if (!command.held()) {
    return;
  }
  // The focus stays where the highlight was asked for (the box, the pane).
  const FocusKeeper focus(m_context.window);
  // Runs on every way out, an exception included. The guard finishes first because a disabled
  // widget cannot take the focus back; the focus was noted before prepare, which may disable the
  // window that holds it.
  Finally done([this, &focus] {
    if (m_guard.finish) {
      m_guard.finish();
    }
    focus.restore();
  });
  if (m_guard.prepare) {
    m_guard.prepare();
  }

  QCheckBox* showSelection = m_parts.bar->showSelectionBox();
  const bool showing = showSelection->isChecked();
  // While the box is unchecked, paneSelectionChanged ignores selection changes, so none overwrites
  // the expression during the run.
  showSelection->setChecked(false);

  const QString expression = trimmedText(m_parts.bar->expressionBox()->currentText());
  const std::string expr = toBytes(expression);
  // The engine searches the pane's lines, in parallel for a large pane;
  // the marks become one layer of spans.
  ResultPane* pane = m_parts.pane;
  // Holding the pointer keeps these lines alive while the search yields, and lets the result be
  // matched to them afterwards.
  const std::shared_ptr<const DisplayLines> shown = pane->sharedLines();
  ColorBox* colors = m_parts.bar->colorBox();
  const QColor color = colors->currentColor();
  // Drops the alpha byte: opaque red, 0xFFFF0000, becomes 0xFF0000.
  const auto rgb = static_cast<uint32_t>(color.rgb() & 0xFFFFFF);
  Applied applied{.request = {.expression = expr,
                              .color = highlightColorName(colors->currentIndex(), rgb),
                              .scope = toBytes(m_parts.bar->scopeList()->currentText())},
                  .ignoreCase = !m_parts.caseBox->isChecked()};
  std::vector<MarkLayer> layers;
  const HighlightResult result =
      highlightConcordance(*shown, m_concordance->layout, applied.request, rgb, applied.ignoreCase,
                           layers, m_context.state.ProgressLine, m_context.yield);
  // A handler may have given the pane other lines during a yield. The spans were found in the old
  // ones and would mark the wrong text, so they are dropped.
  if (pane->sharedLines() == shown && !layers.empty()) {
    pane->addMarks(color, std::move(layers.front().spans));
    // The first highlight on a new set of lines starts the list afresh.
    if (m_appliedLines.lock() != shown) {
      m_applied.clear();
      m_appliedLines = shown;
    }
    // A search that ended early still leaves the marks it found; cutShort records that they may
    // not be all.
    applied.cutShort = !result.status.isOk();
    m_applied.push_back(std::move(applied));
  }
  if (m_guard.searched) {
    m_guard.searched();
  }
  if (!result.message.empty()) {
    m_context.prompts.information(m_context.window, fromBytes(result.message));
  }

  m_parts.summary->setText(
      fromBytes(highlightLabel(m_parts.pane->lineCount(), result.summary, expr)));
  showSelection->setChecked(showing);
  m_parts.bar->colorBox()->NextColor();
}

std::vector<PaneHighlight::Applied> PaneHighlight::appliedToShownLines() const {
  // The null test keeps an expired set from matching a pane that has no lines.
  const std::shared_ptr<const DisplayLines> marked = m_appliedLines.lock();
  return marked != nullptr && marked == m_parts.pane->sharedLines() ? m_applied
                                                                    : std::vector<Applied>{};
}

void PaneHighlight::paneSelectionChanged() {
  if (!m_parts.bar->showSelectionBox()->isChecked()) {
    return;
  }
  const QString selected = trimmedText(m_parts.pane->selectedText());
  // Losing the selection leaves the last expression in the box.
  if (!selected.isEmpty()) {
    m_parts.bar->expressionBox()->setEditText(selected);
  }
}

void PaneHighlight::expressionEntered() {
  if (usable() && !isBlank(m_parts.bar->expressionBox()->currentText())) {
    btnHighlightClick();
  }
}

bool PaneHighlight::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_parts.pane && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The selection is only a condition here: btnHighlightClick reads the expression box, which
      // paneSelectionChanged filled from it.
      if (m_parts.bar->showSelectionBox()->isChecked() && !isBlank(m_parts.pane->selectedText()) &&
          usable()) {
        btnHighlightClick();
      }
      // Enter is swallowed even when nothing was highlighted, so the pane never handles it itself.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velmora
