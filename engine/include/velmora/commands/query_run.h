// The Query command without its window: search (or, in Change Mode, take the
// engine's last hits), project and render them sorted, and the times of the
// status line. The Query page, `velmora-cli query` and the tests all run it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/concordance_run.h"
#include "velmora/commands/search_run.h"
#include "velmora/progress.h"
#include "velmora/query.h"
#include "velmora/random_sample.h"
#include "velmora/rendering.h"

namespace velmora {

struct QuerySettings {
  ExpressionSettings expression;     // Default: neither "Literal" nor "POS"
  bool changeMode = false;           // Default: off; on shows the engine's hits anew, unsearched
  DisplayModes modes;                // Default: POS, WORD, POS
  std::string sortType = "RIGHT-L";  // Default: "RIGHT-L"
  bool caseSensitive = false;        // Default: off (the "Case" box), for search and sorts
  int leftSpan = 5;                  // Default: 5
  int rightSpan = 5;                 // Default: 5
  RenderSettings render;             // Default: file names shown, plain text, size 11
  // Default: none, every line. Given, the lines shown are a sample of the
  // sorted result (sampleRecords), numbered afresh, as the window shows a
  // sample of the same result.
  std::optional<SampleChoice> sample;
  // Default: on. Off lets the engine's hits go once they are projected, for
  // a run that never shows them again (the command line).
  bool keepHits = true;
  // Default: none, the engine keeps the hits, which are projected and
  // rendered. Given, every block of hits goes to it instead, the engine
  // keeps none and nothing is projected or rendered (the command line's hits
  // format, whose memory stays that of the blocks in flight; a dispersion).
  HitReceiver* receiver = nullptr;
  // Default: none. Given, it hears every block of hits too, before the
  // engine's list or receiver does, and fileLoaded every file's lines: a
  // dispersion gathers its figures in the same pass as the search.
  HitReceiver* alongside = nullptr;
  std::function<void(const TQuery& engine)> fileLoaded;
  int* progressLine = nullptr;  // Default: none; the line searched is written here
  // Default: none; runs between the search and the rendering (the window
  // stops the timer that copies the search line into its gauge there).
  std::function<void()> searchFinished;
};

struct QueryRunResult {
  SearchRunResult search;      // the search's outcome; a failure leaves the view empty
  ConcordanceView view;        // the pane's text and its display records in displayed order
  std::size_t hitCount = 0;    // the hits shown (the records rendered)
  std::size_t wholeCount = 0;  // the hits of the result (a sample shows fewer)
  long long queryMs = 0;       // from the start to the end of the search
  long long outputMs = 0;      // projection, sort and rendering
};

// Searches every path in order with typedExpression (trimmed, expanded and
// wrapped as the page does) unless changeMode is set, then projects the
// engine's hits with the modes and renders them sorted. progress follows the
// search (runSearch) and then the rendering (renderHits). No hits: an empty
// pane. The view's layout starts as layout (the pane's last one), so that
// it stays when nothing is rendered.
QueryRunResult runQuery(TQuery& engine, const std::vector<std::string>& paths,
                        std::string_view typedExpression, const std::string& sepClass,
                        const QuerySettings& settings, Progress& progress = noProgress(),
                        const TLineLayout& layout = {});

}  // namespace velmora
