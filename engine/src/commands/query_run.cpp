#include "velmora/commands/query_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "commands/elapsed.h"
#include "commands/held_hits_budget.h"
#include "display/presorted.h"
#include "display/projecting_receiver.h"
#include "display/sort_keys.h"
#include "velmora/display_lines.h"
#include "velmora/memory_budget.h"
#include "velmora/random_sample.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The search of the Query command: its hits go to the settings' receiver,
// the projecting one or the engine's list, and to the receiver alongside, if
// any, first.
SearchRunResult searchForQuery(TQuery& engine, const std::vector<std::string>& paths,
                               std::string_view typedExpression, const std::string& sepClass,
                               const QuerySettings& settings, Progress& progress,
                               HitReceiver* projecting) {
  const std::string expr = prepareExpression(typedExpression, settings.expression, sepClass,
                                             settings.leftSpan, settings.rightSpan);
  SearchRunSettings search;
  search.sepClass = sepClass;
  search.search = {.caseSensitive = settings.caseSensitive,
                   .leftSpan = settings.leftSpan,
                   .rightSpan = settings.rightSpan};
  search.progressLine = settings.progressLine;
  search.fileLoaded = settings.fileLoaded;
  HitListReceiver kept = engine.keeper(search.search);
  // Hits the engine keeps are refused as soon as they would pass the budget.
  detail::HeldHitsBudget keptWithin(kept, memoryBudget());
  HitReceiver& main = settings.receiver != nullptr ? *settings.receiver
                      : projecting != nullptr      ? *projecting
                                                   : keptWithin;
  std::optional<ReceiverPair> both;
  search.receiver = &main;
  if (settings.alongside != nullptr) {
    search.receiver = &both.emplace(*settings.alongside, main);
  }
  return runSearch(engine, paths, expr, search, progress);
}

// What the process itself (the program, the threads' stacks, the blocks in
// flight and the search's buffers) takes of the budget, at most a quarter.
constexpr std::uint64_t kProcessReserve = std::uint64_t{48} << 20;

// The part of the memory budget the concordance's records may take.
std::uint64_t concordanceBudget() {
  const std::uint64_t budget = memoryBudget();
  return budget - std::min(budget / 4, kProcessReserve);
}

ConcordanceSettings displayOf(const QuerySettings& settings) {
  ConcordanceSettings display{.modes = settings.modes,
                              .sortName = settings.sortType,
                              .caseSensitive = settings.caseSensitive,
                              .render = settings.render};
  if (settings.sample) {
    // The whole result is only sorted; its sample is written afterwards.
    display.render.documentText = false;
    display.render.textSink = {};
  }
  return display;
}

// The sample's rows, in their sorted order, written as the document of
// settings.render: the same lines the window's pane shows for the sample.
void showSample(const QuerySettings& settings, ConcordanceView& view, DisplayRecords sample) {
  const DisplayLines lines(std::move(sample), view.widths, settings.render,
                           settings.sortType == kSortCenterR);
  const RenderSettings& render = settings.render;
  const auto write = [&](const PieceSink& sink) {
    render.displayInColor ? lines.writeRichText(sink) : lines.writePlainText(sink);
  };
  if (render.textSink) {
    write(render.textSink);
  } else if (render.documentText) {
    view.paneText.clear();
    write([&view](std::string_view piece) { view.paneText += piece; });
  }
  view.layout = lines.lastLineLayout(view.layout);
  view.rows = lines.records();
}

// The engine's hits projected and rendered sorted into view.
void renderQueryHits(TQuery& engine, const std::string& sepClass, const QuerySettings& settings,
                     ConcordanceView& view, Progress& progress) {
  const ConcordanceSettings display = displayOf(settings);
  if (settings.keepHits || engine.Hits.empty()) {
    renderHits(engine.Hits, sepClass, display, view, progress);
    return;
  }
  // The rendering needs only the display records: the hits go slice by
  // slice as they are projected, so a large result is never held twice.
  ProjectHits(display.modes.left, display.modes.center, display.modes.right, std::move(engine.Hits),
              view.rows, view.widths, sepClass, progress.yieldFn());
  view.paneText = RenderConcordance(display.sortName, view.widths, view.rows, view.layout,
                                    display.caseSensitive, display.render, progress);
}

}  // namespace

QueryRunResult runQuery(TQuery& engine, const std::vector<std::string>& paths,
                        std::string_view typedExpression, const std::string& sepClass,
                        const QuerySettings& settings, Progress& progress,
                        const TLineLayout& layout) {
  const auto start = std::chrono::steady_clock::now();
  QueryRunResult result;
  result.view.layout = layout;
  // Hits shown once and let go are projected on the threads that find them.
  std::optional<detail::ProjectingReceiver> projecting;
  if (!settings.changeMode && !settings.keepHits && settings.receiver == nullptr) {
    projecting.emplace(settings.modes.left, settings.modes.center, settings.modes.right, sepClass,
                       detail::sortKeyRuleOf(settings.sortType, settings.caseSensitive));
    // A document written piece by piece needs no record held: what would
    // pass the memory budget is sorted in spill files instead, and only the
    // records a sample draws are read back.
    if (settings.render.textSink && settings.render.documentText) {
      projecting->spillPast(concordanceBudget());
    }
  }
  if (!settings.changeMode) {
    try {
      result.search = searchForQuery(engine, paths, typedExpression, sepClass, settings, progress,
                                     projecting ? &*projecting : nullptr);
    } catch (const detail::HeldHitsPastBudget& past) {
      engine.Clear();
      result.search = {};
      result.search.status = Status::resourceLimit(
          "The result needs more memory than the budget of " + memorySizeText(memoryBudget()) +
          ": the search stopped at " + decimal(static_cast<long long>(past.hits)) +
          " hits, and none are shown. Narrow the expression or the corpus, or set a larger "
          "budget with VELMORA_MEMORY.");
    }
  }
  if (settings.searchFinished) {
    settings.searchFinished();
  }
  result.queryMs = millisecondsSince(start);
  if (!result.search.status.isOk() || settings.receiver != nullptr) {
    return result;
  }
  const auto outputStart = std::chrono::steady_clock::now();
  // No hits are rendered as the engine's empty list is: no text at all.
  // With a sample the whole result is only sorted here: its sample is
  // written afterwards.
  const RenderSettings render = displayOf(settings).render;
  const bool spilled = projecting && projecting->spilled();
  if (spilled && settings.sample) {
    // The sample's hit numbers are drawn over the whole count, as from the
    // rows held.
    ConcordanceView& view = result.view;
    view.rows = projecting->takeSpilledSample(
        drawHits(projecting->hitCount(), settings.sample->count, settings.sample->seed),
        view.widths);
  } else if (spilled) {
    projecting->render(settings.sortType == kSortCenterR, render, progress, result.view.layout);
  } else if (projecting && projecting->hitCount() > 0) {
    // Keyed where they were found: sorted here, then rendered as they stand.
    ConcordanceView& view = result.view;
    projecting->takeSorted(view.rows, view.widths);
    view.paneText = detail::renderSortedConcordance(settings.sortType == kSortCenterR, view.widths,
                                                    view.rows, view.layout, render, progress);
  } else {
    renderQueryHits(engine, sepClass, settings, result.view, progress);
  }
  result.wholeCount = spilled ? projecting->hitCount() : result.view.rows.size();
  if (settings.sample && spilled) {
    showSample(settings, result.view, std::move(result.view.rows));
  } else if (settings.sample && !result.view.rows.empty()) {
    showSample(settings, result.view,
               sampleRecords(result.view.rows, settings.sample->count, settings.sample->seed));
  }
  result.hitCount = spilled && !settings.sample ? projecting->hitCount() : result.view.rows.size();
  result.outputMs = millisecondsSince(outputStart);
  return result;
}

}  // namespace velmora
