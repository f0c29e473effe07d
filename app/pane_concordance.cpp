#include "pane_concordance.h"

#include <QCheckBox>
#include <QComboBox>

#include "corpus_panel.h"
#include "gauge_progress.h"
#include "qt_text.h"
#include "settings_page.h"

namespace velmora {

void PaneConcordance::clear() {
  sourceHits.clear();
  files.reset();
  lines = std::make_shared<DisplayLines>();
  widths = TColumnWidths();
  layout = TLineLayout();
  inColor = false;
}

void stampResultFiles(const WindowContext& context, PaneConcordance& concordance) {
  concordance.files = std::make_shared<const ResultFiles>(
      concordance.sourceHits, context.settings->corpus()->checkedPaths(),
      context.state.SeparatorClass, activeCodePage());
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

RenderSettings paneRenderSettingsOf(const WindowContext& context) {
  RenderSettings render = renderSettingsOf(context);
  render.documentText = false;
  return render;
}

void showConcordanceView(PaneConcordance& concordance, ConcordanceView&& view,
                         const RenderSettings& render, std::string_view sortName,
                         ResultPane& pane) {
  concordance.widths = view.widths;
  concordance.layout = view.layout;
  concordance.inColor = render.displayInColor && !view.rows.empty();
  if (view.rows.empty()) {
    concordance.lines = std::make_shared<DisplayLines>();
  } else {
    concordance.lines = std::make_shared<const DisplayLines>(std::move(view.rows), view.widths,
                                                             render, sortName == kSortCenterR);
  }
  pane.setLines(concordance.lines);
}

void renderConcordanceInto(WindowContext& context, PaneConcordance& concordance,
                           const DisplayChoice& choice, ResultPane& pane, Gauge* gauge) {
  const ConcordanceSettings settings{.modes = choice.modes,
                                     .sortName = choice.sortName,
                                     .caseSensitive = choice.caseSensitive,
                                     .render = paneRenderSettingsOf(context)};
  GaugeProgress progress(gauge, context.yield);
  // The rendering yields: it works on its own copy of the hits, so that a
  // handler that changes the pane's hits meanwhile cannot pull them away
  // under it, and the rows come out matching the hits they index.
  HitList hits = concordance.sourceHits;
  ConcordanceView view;
  view.layout = concordance.layout;
  renderHits(hits, context.state.SeparatorClass, settings, view, progress);
  concordance.sourceHits = std::move(hits);
  showConcordanceView(concordance, std::move(view), settings.render, settings.sortName, pane);
}

void displayDetailHits(WindowContext& context, PaneConcordance& concordance,
                       const DisplayChoice& choice, ResultPane& pane, Gauge* gauge) {
  if (concordance.sourceHits.empty()) {
    return;
  }
  renderConcordanceInto(context, concordance, choice, pane, gauge);
}

}  // namespace velmora
