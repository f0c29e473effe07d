#include "velmora/commands/query_run.h"

#include <chrono>
#include <optional>

#include "commands/elapsed.h"
#include "display/projecting_receiver.h"
#include "velmora/display_lines.h"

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
  HitReceiver& main = settings.receiver != nullptr ? *settings.receiver
                      : projecting != nullptr      ? *projecting
                                                   : kept;
  std::optional<ReceiverPair> both;
  search.receiver = &main;
  if (settings.alongside != nullptr) {
    search.receiver = &both.emplace(*settings.alongside, main);
  }
  return runSearch(engine, paths, expr, search, progress);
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

// The sample of the sorted rows in their place, written as the document of
// settings.render: the same lines the window's pane shows for the sample.
void showSample(const QuerySettings& settings, ConcordanceView& view) {
  if (view.rows.empty()) {
    return;
  }
  const DisplayLines lines(sampleRecords(view.rows, settings.sample->count, settings.sample->seed),
                           view.widths, settings.render, settings.sortType == kSortCenterR);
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
    projecting.emplace(settings.modes.left, settings.modes.center, settings.modes.right, sepClass);
  }
  if (!settings.changeMode) {
    result.search = searchForQuery(engine, paths, typedExpression, sepClass, settings, progress,
                                   projecting ? &*projecting : nullptr);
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
  if (projecting && projecting->hitCount() > 0) {
    ConcordanceView& view = result.view;
    const ConcordanceSettings display = displayOf(settings);
    projecting->take(view.rows, view.widths);
    view.paneText = RenderConcordance(display.sortName, view.widths, view.rows, view.layout,
                                      display.caseSensitive, display.render, progress);
  } else {
    renderQueryHits(engine, sepClass, settings, result.view, progress);
  }
  result.wholeCount = result.view.rows.size();
  if (settings.sample) {
    showSample(settings, result.view);
  }
  result.hitCount = result.view.rows.size();
  result.outputMs = millisecondsSince(outputStart);
  return result;
}

}  // namespace velmora
