#include "velmora/commands/count_run.h"

#include <chrono>

#include "commands/elapsed.h"
#include "counting/pattern_keys.h"
#include "threads/parallel.h"
#include "velmora/grouping.h"
#include "velmora/hit_receiver.h"
#include "velmora/text.h"

namespace velmora {
namespace {

void sortGroups(const CountSettings& settings, CountRunResult& result, Progress& progress) {
  if (!result.groups.empty()) {
    runWhileYielding(result.groups.size(), progress.yieldFn(),
                     [&] { SortGroups(settings.sortType, result.groups, settings.caseSensitive); });
  }
}

}  // namespace

CountRunResult runCount(TQuery& engine, const std::vector<std::string>& paths,
                        std::string_view typedExpression, const std::string& sepClass,
                        const CountSettings& settings, Progress& progress) {
  const auto start = std::chrono::steady_clock::now();
  CountRunResult result;
  if (!settings.changeMode) {
    const std::string expr = prepareExpression(typedExpression, settings.expression, sepClass,
                                               settings.leftSpan, settings.rightSpan);
    SearchRunSettings search;
    search.sepClass = sepClass;
    search.search.caseSensitive = settings.caseSensitive;
    search.search.leftSpan = settings.leftSpan;
    search.search.rightSpan = settings.rightSpan;
    search.progressLine = settings.progressLine;
    // The hits are keyed on the threads that find them.
    detail::PatternKeyReceiver keyer(settings.modes.left, settings.modes.center,
                                     settings.modes.right, sepClass);
    HitListReceiver kept = engine.keeper(search.search);
    ReceiverPair keptAndKeyed(kept, keyer);
    search.receiver = settings.keepHits ? static_cast<HitReceiver*>(&keptAndKeyed) : &keyer;
    result.search = runSearch(engine, paths, expr, search, progress);
    result.queryMs = millisecondsSince(start);
    if (!result.search.status.isOk()) {
      return result;
    }
    const auto outputStart = std::chrono::steady_clock::now();
    const bool byFreq = sortsByFreq(settings.sortType);
    result.hitCount = keyer.hitCount();
    if (result.hitCount > 0) {
      const detail::PatternKeys keys = keyer.take();
      // Made in the order of their frequencies when that is the sort.
      result.groups = detail::groupKeys(keys, settings.caseSensitive, byFreq, progress.yieldFn());
      result.widths = keys.widths;
    }
    if (!byFreq) {
      sortGroups(settings, result, progress);
    }
    result.outputMs = millisecondsSince(outputStart);
    return result;
  }
  result.queryMs = millisecondsSince(start);
  const auto outputStart = std::chrono::steady_clock::now();
  result.hitCount = engine.Hits.size();
  if (result.hitCount > 0) {
    projectAndGroupHits(settings.modes.left, settings.modes.center, settings.modes.right,
                        engine.Hits, result.groups, result.widths, sepClass, settings.caseSensitive,
                        progress.yieldFn());
  }
  sortGroups(settings, result, progress);
  result.outputMs = millisecondsSince(outputStart);
  return result;
}

std::string countHitLabel(std::size_t groups, std::size_t hits) {
  return "    Hit(s): " + decimal(static_cast<long long>(groups)) + " / " +
         decimal(static_cast<long long>(hits));
}

std::string countStatusText(long long queryMs, long long outputMs, std::size_t groups,
                            std::size_t hits) {
  return "Query Time: " + secondsText(queryMs) + " secs.    Output Time: " + secondsText(outputMs) +
         " secs.   " + decimal(static_cast<long long>(groups)) + " / " +
         decimal(static_cast<long long>(hits)) + " hit(s).";
}

}  // namespace velmora
