#include "velmora/commands/query_run.h"

#include <chrono>
#include <optional>

#include "commands/elapsed.h"

namespace velmora {

QueryRunResult runQuery(TQuery& engine, const std::vector<std::string>& paths,
                        std::string_view typedExpression, const std::string& sepClass,
                        const QuerySettings& settings, Progress& progress,
                        const TLineLayout& layout) {
  const auto start = std::chrono::steady_clock::now();
  QueryRunResult result;
  result.view.layout = layout;
  if (!settings.changeMode) {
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
    HitReceiver& main = settings.receiver != nullptr ? *settings.receiver : kept;
    std::optional<ReceiverPair> both;
    search.receiver = &main;
    if (settings.alongside != nullptr) {
      search.receiver = &both.emplace(*settings.alongside, main);
    }
    result.search = runSearch(engine, paths, expr, search, progress);
  }
  if (settings.searchFinished) {
    settings.searchFinished();
  }
  result.queryMs = millisecondsSince(start);
  if (!result.search.status.isOk() || settings.receiver != nullptr) {
    return result;
  }
  const auto outputStart = std::chrono::steady_clock::now();
  const ConcordanceSettings display{.modes = settings.modes,
                                    .sortName = settings.sortType,
                                    .caseSensitive = settings.caseSensitive,
                                    .render = settings.render};
  if (settings.keepHits || engine.Hits.empty()) {
    renderHits(engine.Hits, sepClass, display, result.view, progress);
  } else {
    // The rendering needs only the display records: the hits go slice by
    // slice as they are projected, so a large result is never held twice.
    ConcordanceView& view = result.view;
    ProjectHits(display.modes.left, display.modes.center, display.modes.right,
                std::move(engine.Hits), view.rows, view.widths, sepClass, progress.yieldFn());
    view.paneText = RenderConcordance(display.sortName, view.widths, view.rows, view.layout,
                                      display.caseSensitive, display.render, progress);
  }
  result.hitCount = result.view.rows.size();
  result.outputMs = millisecondsSince(outputStart);
  return result;
}

}  // namespace velmora
