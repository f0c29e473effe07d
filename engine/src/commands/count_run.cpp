#include "velmora/commands/count_run.h"

#include <chrono>
#include <utility>

#include "commands/elapsed.h"
#include "counting/group_record.h"
#include "counting/pattern_keys.h"
#include "threads/parallel.h"
#include "velmora/count_rows.h"
#include "velmora/grouping.h"
#include "velmora/hit_receiver.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The groups' hits follow them: each record carries its old place in
// HitIndex through the sort, which never reads it.
void sortGroups(const CountSettings& settings, CountRunResult& result, Progress& progress) {
  TArrResultStr& groups = result.groups;
  if (groups.empty()) {
    return;
  }
  const bool withHits = !result.groupHits.empty();
  if (withHits) {
    for (std::size_t k = 0; k < groups.size(); ++k) {
      groups[k].HitIndex = static_cast<int32_t>(k);
    }
  }
  runWhileYielding(groups.size(), progress.yieldFn(),
                   [&] { SortGroups(settings.sortType, groups, settings.caseSensitive); });
  if (withHits) {
    std::vector<uint32_t> order(groups.size());
    for (std::size_t k = 0; k < groups.size(); ++k) {
      order[k] = static_cast<uint32_t>(std::exchange(groups[k].HitIndex, -1));
    }
    result.groupHits = result.groupHits.reordered(order);
  }
}

// The groups of keys in the order of their frequencies, written to saveTo
// as each record is made: the records are never held together.
void writeGroupsOfKeys(const detail::PatternKeys& keys, const CountSettings& settings,
                       CountRunResult& result) {
  const detail::KeyGroups grouped = detail::groupKeyRanks(keys, settings.caseSensitive, true);
  result.groupCount = grouped.size();
  writeCountSave(
      grouped.size(),
      [&](std::size_t k, TResultStr& record) {
        record = detail::groupRecordOf(grouped.keyAt(keys, k), grouped.freqAt(k), {});
      },
      result.widths, settings.sortType, settings.saveTo);
}

void saveHeldGroups(const CountSettings& settings, CountRunResult& result) {
  result.groupCount = result.groups.size();
  if (settings.saveTo) {
    writeCountSave(result.groups, result.widths, settings.sortType, settings.saveTo);
    TArrResultStr().swap(result.groups);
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
      result.widths = keys.widths;
      if (settings.saveTo && !settings.keepHits && byFreq && !keys.anyHoldsHash) {
        writeGroupsOfKeys(keys, settings, result);
        result.outputMs = millisecondsSince(outputStart);
        return result;
      }
      // Made in the order of their frequencies when that is the sort.
      result.groups = detail::groupKeys(keys, settings.caseSensitive, byFreq, progress.yieldFn(),
                                        settings.keepHits ? &result.groupHits : nullptr);
    }
    if (!byFreq) {
      sortGroups(settings, result, progress);
    }
    saveHeldGroups(settings, result);
    result.outputMs = millisecondsSince(outputStart);
    return result;
  }
  result.queryMs = millisecondsSince(start);
  const auto outputStart = std::chrono::steady_clock::now();
  result.hitCount = engine.Hits.size();
  if (result.hitCount > 0) {
    const detail::PatternKeys keys =
        detail::projectPatternKeys(settings.modes.left, settings.modes.center, settings.modes.right,
                                   engine.Hits, sepClass, progress.yieldFn());
    result.groups = detail::groupKeys(keys, settings.caseSensitive, false, progress.yieldFn(),
                                      &result.groupHits);
    result.widths = keys.widths;
  }
  sortGroups(settings, result, progress);
  saveHeldGroups(settings, result);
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
