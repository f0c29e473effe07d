/*
 * Turns a pane's hits into the lines it shows and keeps the record of how they came about. A
 * rendering starts in renderConcordanceInto, which has the hits projected and sorted, goes through
 * showConcordanceView, which stores the outcome as wholeLines, and ends in showChosenLines, which
 * narrows those by sample and category and hands them to the pane. Sample and filter are applied
 * to wholeLines, so either can change without another rendering. The line sets are replaced as
 * whole objects, so a holder of the old pointer keeps a consistent set.
 */
#include "pane_concordance.h"

#include <QCheckBox>
#include <QComboBox>

#include "corpus_panel.h"
#include "gauge_progress.h"
#include "qt_text.h"
#include "settings_page.h"

namespace velmora {

// Empties the description only; the pane widget keeps its lines until it is given others. With
// files back at null, the file view has nothing to open.
void PaneConcordance::clear() {
  sourceHits.clear();
  files.reset();
  lines = std::make_shared<DisplayLines>();
  widths = TColumnWidths();
  layout = TLineLayout();
  inColor = false;
  newResult();
}

// Leaves sourceHits, lines and layout as they are, so lines and wholeLines disagree until
// showChosenLines runs.
void PaneConcordance::newResult() {
  wholeLines = std::make_shared<DisplayLines>();
  sample.reset();
  categoryFilter = 0;
  categories = HitCategories();
}

void showChosenLines(PaneConcordance& concordance, ResultPane& pane) {
  const DisplayLines& whole = *concordance.wholeLines;
  // With nothing to narrow, lines and wholeLines are one object and no record is copied.
  if (!concordance.sample && concordance.categoryFilter == 0) {
    concordance.lines = concordance.wholeLines;
  } else {
    // The whole result's records are read in place: a copy of millions of
    // them would cost more than the choice.
    DisplayRecords records;
    if (concordance.sample) {
      records = sampleRecords(whole.records(), concordance.sample->count, concordance.sample->seed);
    }
    // The filter works on what the sample left: if 30 lines of a sample of 100 have the category,
    // 30 are shown, not 100 of that category.
    if (concordance.categoryFilter != 0) {
      records = recordsOfCategory(concordance.sample ? records : whole.records(),
                                  concordance.categories, concordance.categoryFilter);
    }
    concordance.lines = records.empty()
                            ? std::make_shared<const DisplayLines>()
                            : std::make_shared<const DisplayLines>(whole.withRecords(records));
  }
  // The highlight takes its scopes from layout, so it must fit the last line now shown, which a
  // sample or filter may have changed.
  concordance.layout = concordance.lines->lastLineLayout(concordance.layout);
  pane.setLines(concordance.lines);
}

// Reads sourceHits, so they must be in place first. A later rendering of the same hits does not
// renew the stamps.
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
  // The categories follow the hits: a drill-down inserted after the old
  // hits adds untagged ones; fewer hits are another result.
  if (concordance.categories.hitCount() > concordance.sourceHits.size()) {
    // With 500 hits categorised, a view of 300 drops sample, filter and categories, while one of
    // 700 keeps them and adds 200 untagged. Only the count is compared, so a caller with a new
    // result that is not smaller has to call newResult() itself.
    concordance.newResult();
  }
  concordance.categories.resize(concordance.sourceHits.size());
  if (view.rows.empty()) {
    concordance.wholeLines = std::make_shared<DisplayLines>();
  } else {
    // The rows are moved away here, so the tests of view.rows above have to come first.
    concordance.wholeLines = std::make_shared<const DisplayLines>(std::move(view.rows), view.widths,
                                                                  render, sortName == kSortCenterR);
  }
  showChosenLines(concordance, pane);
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
  // The hits go back before the view is shown, because showConcordanceView sizes the categories by
  // sourceHits.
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
