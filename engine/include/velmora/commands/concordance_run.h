// The display half of the Query command and of the detail panes' "Display":
// project the engine's hits with the chosen modes and render them sorted,
// plus the status texts of the Query page.
#pragma once

#include <string>
#include <string_view>

#include "velmora/hit_list.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "velmora/tokens.h"

namespace velmora {

struct DisplayModes {
  std::string left = "POS";     // Default: POS (the Query page)
  std::string center = "WORD";  // Default: WORD
  std::string right = "POS";    // Default: POS
};

struct ConcordanceView {
  std::string paneText;  // empty when there were no hits
  DisplayRecords rows;   // the display records in displayed order
  TColumnWidths widths;
  TLineLayout layout;
};

// How a concordance is shown: the display modes, the sort and the pane.
struct ConcordanceSettings {
  DisplayModes modes;                // Default: POS, WORD, POS
  std::string sortName = "RIGHT-L";  // Default: "RIGHT-L"
  bool caseSensitive = false;        // Default: off; the text sorts ignore case
  RenderSettings render;             // Default: file names shown, plain text, size 11
};

// Projects hits afresh (in the engine's order) with the separator class and
// renders them sorted. No hits: an empty pane, no rows, the layout left as
// given. progress: a yield per record projected, then the rendering's gauge.
void renderHits(const HitList& hits, std::string_view sepClass, const ConcordanceSettings& settings,
                ConcordanceView& view, Progress& progress = noProgress());

// Elapsed milliseconds as seconds in the shortest general form: 2, 0.25, 12.016.
std::string secondsText(long long milliseconds);

// "    Hit(s): 12"
std::string queryHitLabel(std::size_t count);
// "Query Time: 0.5 secs.    Output Time: 0.016 secs.   12 hit(s)."
std::string queryStatusText(long long queryMs, long long outputMs, std::size_t count);

}  // namespace velmora
