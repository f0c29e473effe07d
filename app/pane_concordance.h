// What a result pane shows and how it got there: the hits its lines were
// projected from, the display records in displayed order and the layout of
// the last rendering; and the one routine that renders hits into a pane,
// used by the Query command, the detail panes' "Display" and the drill-downs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gauge.h"
#include "result_pane.h"
#include "shared_state.h"
#include "velmora/commands/concordance_run.h"
#include "velmora/commands/file_view.h"
#include "velmora/display_lines.h"
#include "velmora/hit_categories.h"
#include "velmora/hit_list.h"
#include "velmora/projection.h"
#include "velmora/random_sample.h"
#include "velmora/rendering.h"
#include "velmora/tokens.h"

class QCheckBox;
class QComboBox;

namespace velmora {

// Each pane keeps its own copy of the hits it shows, so a later search on a
// shared engine never makes the pane describe hits it does not show.
struct PaneConcordance {
  HitList sourceHits;  // what rows were projected from (HitIndex points here)
  // The lines the pane shows, shared with it: their display records, row k
  // on pane line k + 1.
  std::shared_ptr<const DisplayLines> lines = std::make_shared<DisplayLines>();
  TColumnWidths widths;
  TLineLayout layout;  // segments of the last rendered line (the highlight's scopes)
  // The files of sourceHits as they stood when the pane got them (the file
  // view's check that a file is the one searched); null before.
  std::shared_ptr<const ResultFiles> files;
  bool inColor = false;  // the pane holds the coloured document

  // What the user made of the result (pane_workbench.h): kept while the
  // same hits are rendered again, dropped by newResult() and clear().
  std::shared_ptr<const DisplayLines> wholeLines =
      std::make_shared<DisplayLines>();  // every line, in the result's sort
  std::optional<SampleChoice> sample;    // none: every line
  uint8_t categoryFilter = 0;            // 0: every category
  HitCategories categories;              // by hit number of sourceHits

  const DisplayRecords& rows() const { return lines->records(); }
  void clear();
  void newResult();
};

// Shows in pane the lines of concordance.wholeLines that its sample and
// category filter keep; lines and layout describe them afterwards.
void showChosenLines(PaneConcordance& concordance, ResultPane& pane);

struct DisplayChoice {
  DisplayModes modes;                // Default: "POS", "WORD", "POS"
  std::string sortName = "RIGHT-L";  // Default: "RIGHT-L"
  bool caseSensitive = false;        // Default: off
};

// Takes the stamps of the files of concordance.sourceHits, found among the
// window's checked corpus files, with the window's data type and code page.
void stampResultFiles(const WindowContext& context, PaneConcordance& concordance);

// The choice that three mode selectors, a sort selector and a case box show.
DisplayChoice displayChoiceOf(const QComboBox* left, const QComboBox* center,
                              const QComboBox* right, const QComboBox* sort,
                              const QCheckBox* caseBox);

// "Show File Names", "Display In Color" and the font size as the Settings
// page shows them.
RenderSettings renderSettingsOf(const WindowContext& context);

// The rendering settings of the window: the Settings page's, with no
// document written (the pane draws its lines from the records).
RenderSettings paneRenderSettingsOf(const WindowContext& context);

// Takes a rendered view's records into the concordance and shows them in
// pane as the document of render (sorted by sortName); no records empty the
// pane. Nothing of the pane's old lines is touched.
void showConcordanceView(PaneConcordance& concordance, ConcordanceView&& view,
                         const RenderSettings& render, std::string_view sortName, ResultPane& pane);

// Projects concordance.sourceHits afresh with the choice, renders them sorted
// and shows them in pane; lines, widths, layout and inColor describe what
// the pane then shows. The gauge (may be null) takes
// the "Outputting Line ..." texts; the loop yields once per record. No hits:
// the pane is emptied and rows cleared.
void renderConcordanceInto(WindowContext& context, PaneConcordance& concordance,
                           const DisplayChoice& choice, ResultPane& pane, Gauge* gauge);

// The "Display" button of a detail pane: re-renders the pane's own hits with
// its current choice; nothing happens when it has no hits.
void displayDetailHits(WindowContext& context, PaneConcordance& concordance,
                       const DisplayChoice& choice, ResultPane& pane, Gauge* gauge);

}  // namespace velmora
