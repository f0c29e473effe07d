#include "pane_concordance.h"

#include <QCheckBox>
#include <QComboBox>

#include "gauge_progress.h"
#include "qt_text.h"
#include "settings_page.h"

namespace velmora {

void PaneConcordance::clear() {
  sourceHits.clear();
  rows.clear();
  widths = TColumnWidths();
  layout = TLineLayout();
  inColor = false;
}

DisplayChoice displayChoiceOf(const QComboBox* left, const QComboBox* center,
                              const QComboBox* right, const QComboBox* sort,
                              const QCheckBox* caseBox) {
  DisplayChoice choice;
  choice.modes.left = toBytes(left->currentText());
  choice.modes.center = toBytes(center->currentText());
  choice.modes.right = toBytes(right->currentText());
  choice.sortName = toBytes(sort->currentText());
  choice.caseSensitive = caseBox->isChecked();
  return choice;
}

RenderSettings renderSettingsOf(const WindowContext& context) {
  return {.showFileNames = context.settings->showFileNames(),
          .displayInColor = context.settings->displayInColor(),
          .fontSize = context.settings->fontSize()};
}

void showConcordanceView(WindowContext& context, PaneConcordance& concordance,
                         ConcordanceView&& view, bool inColor, RichTextPane& pane) {
  concordance.rows = std::move(view.rows);
  concordance.widths = view.widths;
  concordance.layout = view.layout;
  concordance.inColor = inColor && !view.paneText.empty();
  if (view.paneText.empty()) {
    pane.clear();
  } else {
    pane.loadText(view.paneText, context.yield);
  }
}

void renderConcordanceInto(WindowContext& context, PaneConcordance& concordance,
                           const DisplayChoice& choice, RichTextPane& pane, Gauge* gauge) {
  const ConcordanceSettings settings{.modes = choice.modes,
                                     .sortName = choice.sortName,
                                     .caseSensitive = choice.caseSensitive,
                                     .render = renderSettingsOf(context)};
  GaugeProgress progress(gauge, context.yield);
  // The rendering yields: it works on its own copy of the hits, so that a
  // handler that changes the pane's hits meanwhile cannot pull them away
  // under it, and the rows come out matching the hits they index.
  TArrResultStr hits = concordance.sourceHits;
  ConcordanceView view;
  view.layout = concordance.layout;
  RenderHits(hits, context.state.SeparatorClass, settings, view, progress);
  concordance.sourceHits = std::move(hits);
  showConcordanceView(context, concordance, std::move(view), settings.render.displayInColor, pane);
}

void displayDetailHits(WindowContext& context, PaneConcordance& concordance,
                       const DisplayChoice& choice, RichTextPane& pane, Gauge* gauge) {
  if (concordance.sourceHits.empty()) {
    return;
  }
  renderConcordanceInto(context, concordance, choice, pane, gauge);
}

}  // namespace velmora
