// What a result pane shows and how it got there: the hits its lines were
// projected from, the display records in displayed order and the layout of
// the last rendering; and the one routine that renders hits into a pane,
// used by the Query command, the detail panes' "Display" and the drill-downs.
#pragma once

#include <string>

#include "gauge.h"
#include "rich_text_pane.h"
#include "shared_state.h"
#include "velmora/commands/concordance_run.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "velmora/tokens.h"

class QCheckBox;
class QComboBox;

namespace velmora {

// Each pane keeps its own copy of the hits it shows, so a later search on a
// shared engine never makes the pane describe hits it does not show.
struct PaneConcordance {
  TArrResultStr sourceHits;  // what rows were projected from (HitIndex points here)
  TArrResultStr rows;        // display records; row k is pane line k + 1
  TColumnWidths widths;
  TLineLayout layout;    // segments of the last rendered line (the highlight's scopes)
  bool inColor = false;  // the pane holds the coloured document

  void clear();
};

struct DisplayChoice {
  DisplayModes modes;                // Default: "POS", "WORD", "POS"
  std::string sortName = "RIGHT-L";  // Default: "RIGHT-L"
  bool caseSensitive = false;        // Default: off
};

// The choice that three mode selectors, a sort selector and a case box show.
DisplayChoice displayChoiceOf(const QComboBox* left, const QComboBox* center,
                              const QComboBox* right, const QComboBox* sort,
                              const QCheckBox* caseBox);

// "Show File Names", "Display In Color" and the font size as the Settings
// page shows them.
RenderSettings renderSettingsOf(const WindowContext& context);

// Takes a rendered view into the concordance and loads its text into pane in
// one piece (an empty text empties the pane); inColor says the text is the
// coloured document.
void showConcordanceView(WindowContext& context, PaneConcordance& concordance,
                         ConcordanceView&& view, bool inColor, RichTextPane& pane);

// Projects concordance.sourceHits afresh with the choice, renders them sorted
// and loads the result into pane in one piece; rows, widths, layout and
// inColor describe what the pane then shows. The gauge (may be null) takes
// the "Outputting Line ..." texts; the loop yields once per record. No hits:
// the pane is emptied and rows cleared.
void renderConcordanceInto(WindowContext& context, PaneConcordance& concordance,
                           const DisplayChoice& choice, RichTextPane& pane, Gauge* gauge);

// The "Display" button of a detail pane: re-renders the pane's own hits with
// its current choice; nothing happens when it has no hits.
void displayDetailHits(WindowContext& context, PaneConcordance& concordance,
                       const DisplayChoice& choice, RichTextPane& pane, Gauge* gauge);

}  // namespace velmora
