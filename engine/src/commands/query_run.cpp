#include "velmora/commands/query_run.h"

#include <chrono>
#include <optional>

#include "commands/elapsed.h"

namespace velmora {
namespace {

// The search of the Query command: its hits go to the settings' receiver or
// the engine's list, and to the receiver alongside, if any, first.
SearchRunResult searchForQuery(TQuery& engine, const std::vector<std::string>& paths,
                               std::string_view typedExpression, const std::string& sepClass,
                               const QuerySettings& settings, Progress& progress) {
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
  return runSearch(engine, paths, expr, search, progress);
}

// The engine's hits projected and rendered sorted into view.
void renderQueryHits(TQuery& engine, const std::string& sepClass, const QuerySettings& settings,
                     ConcordanceView& view, Progress& progress) {
  const ConcordanceSettings display{.modes = settings.modes,
                                    .sortName = settings.sortType,
                                    .caseSensitive = settings.caseSensitive,
                                    .render = settings.render};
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
  if (!settings.changeMode) {
    result.search = searchForQuery(engine, paths, typedExpression, sepClass, settings, progress);
  }
  if (settings.searchFinished) {
    settings.searchFinished();
  }
  result.queryMs = millisecondsSince(start);
  if (!result.search.status.isOk() || settings.receiver != nullptr) {
    return result;
  }
  const auto outputStart = std::chrono::steady_clock::now();
  renderQueryHits(engine, sepClass, settings, result.view, progress);
  result.hitCount = result.view.rows.size();
  result.outputMs = millisecondsSince(outputStart);
  return result;
}

}  // namespace velmora
