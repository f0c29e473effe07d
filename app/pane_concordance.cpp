#include "pane_concordance.h"

#include <QCheckBox>
#include <QComboBox>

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
  RenderSettings settings;
  if (context.settings != nullptr) {
    settings.showFileNames = context.settings->showFileNames();
    settings.displayInColor = context.settings->displayInColor();
    settings.fontSize = context.settings->fontSize();
  }
  return settings;
}

void renderConcordanceInto(WindowContext& context, PaneConcordance& concordance,
                           const DisplayChoice& choice, RichTextPane& pane, Gauge* gauge) {
  const RenderSettings settings = renderSettingsOf(context);
  RenderProgress progress;
  progress.yield = context.yield;
  if (gauge != nullptr) {
    progress.started = [gauge](int maximum) {
      gauge->setMinimum(0);
      gauge->setMaximum(maximum);
    };
    progress.line = [gauge](int value, const std::string& text) {
      gauge->setValue(value);
      gauge->setProgressText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    };
    progress.finished = [gauge] {
      gauge->setValue(gauge->maximum());
      gauge->setProgressText(QString());
    };
  }
  // The rendering yields: it works on its own copy of the hits, so that a
  // handler that changes the pane's hits meanwhile cannot pull them away
  // under it, and the rows come out matching the hits they index.
  TArrResultStr hits = concordance.sourceHits;
  ConcordanceView view;
  view.layout = concordance.layout;
  RenderHits(hits, choice.modes, context.state.SeparatorClass, choice.sortName,
             choice.caseSensitive, settings, view, progress);
  concordance.sourceHits = std::move(hits);
  concordance.rows = std::move(view.rows);
  concordance.widths = view.widths;
  concordance.layout = view.layout;
  concordance.inColor = settings.displayInColor && !view.paneText.empty();
  if (view.paneText.empty()) {
    pane.clear();
  } else {
    pane.loadText(view.paneText, context.yield);
  }
}

void displayDetailHits(WindowContext& context, PaneConcordance& concordance,
                       const DisplayChoice& choice, RichTextPane& pane, Gauge* gauge) {
  if (concordance.sourceHits.empty()) {
    return;
  }
  renderConcordanceInto(context, concordance, choice, pane, gauge);
}

}  // namespace velmora
