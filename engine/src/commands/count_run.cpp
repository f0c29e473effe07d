#include "velmora/commands/count_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "commands/elapsed.h"
#include "counting/group_record.h"
#include "counting/pattern_keys.h"
#include "counting/spilled_keys.h"
#include "memory/spill_file.h"
#include "threads/parallel.h"
#include "velmora/count_rows.h"
#include "velmora/grouping.h"
#include "velmora/hit_receiver.h"
#include "velmora/memory_budget.h"
#include "velmora/projection.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The keys a count holds before it spills them: a share of the budget, as
// the merge, the groups' order and the lines written need room too.
constexpr std::uint64_t kKeysShareOfBudget = 4;
// The merged groups' keys are written in pieces of this size.
constexpr std::size_t kSpillPiece = std::size_t{1} << 20;
// The fewest key bytes a stretch of written lines gathers, whatever the budget.
constexpr std::uint64_t kMinimumStretch = std::uint64_t{1} << 16;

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

// The merged groups of spilled keys in the order of their frequencies. The
// keys they show go to a spill file of their own in the order of the keys;
// the lines are then written a stretch of places at a time, each stretch's
// keys (as much as a share of the budget) gathered by one reading of that
// file from start to end: one read of each key per line cost more in the
// system's file look-ups than all the rest of the count.
void writeSpilledGroups(const detail::SpilledKeys& spilled, const CountSettings& settings,
                        CountRunResult& result) {
  SpillFile texts;
  std::vector<int32_t> freqs;
  std::vector<uint64_t> at = {0};  // rank r's key is [at[r], at[r + 1]) of texts
  std::string piece;
  spilled.mergeGroups([&](std::string_view key, uint32_t freq) {
    freqs.push_back(static_cast<int32_t>(freq));
    piece += key;
    at.push_back(at.back() + key.size());
    if (piece.size() >= kSpillPiece) {
      texts.append(piece.data(), piece.size());
      piece.clear();
    }
  });
  texts.append(piece.data(), piece.size());
  const std::vector<uint32_t> rankAt = freqOrder(freqs);
  const std::size_t groups = rankAt.size();
  result.groupCount = groups;
  std::vector<uint32_t> placeOf(groups);
  for (std::size_t k = 0; k < groups; ++k) {
    placeOf[rankAt[k]] = static_cast<uint32_t>(k);
  }
  const auto keySize = [&](uint32_t rank) { return at[rank + 1] - at[rank]; };
  const uint64_t stretchBytes =
      std::max<uint64_t>(memoryBudget() / kKeysShareOfBudget, kMinimumStretch);
  std::string keys;
  std::vector<uint64_t> keyAt;  // per place of the stretch, where its key starts in keys
  for (std::size_t first = 0; first < groups;) {
    std::size_t end = first;
    keyAt.assign(1, 0);
    while (end < groups && (end == first || keyAt.back() + keySize(rankAt[end]) <= stretchBytes)) {
      keyAt.push_back(keyAt.back() + keySize(rankAt[end]));
      ++end;
    }
    keys.resize(keyAt.back());
    for (uint32_t rank = 0; rank < groups;) {
      uint32_t last = rank + 1;
      while (last < groups && at[last + 1] - at[rank] <= kSpillPiece) {
        ++last;
      }
      piece.resize(at[last] - at[rank]);
      texts.readAt(at[rank], piece.data(), piece.size());
      for (uint32_t r = rank; r < last; ++r) {
        const uint32_t place = placeOf[r];
        if (place >= first && place < end) {
          std::copy_n(piece.data() + (at[r] - at[rank]), keySize(r),
                      keys.data() + keyAt[place - first]);
        }
      }
      rank = last;
    }
    writeCountSave(
        end - first,
        [&](std::size_t k, TResultStr& record) {
          const std::string_view key(keys.data() + keyAt[k], keyAt[k + 1] - keyAt[k]);
          record =
              detail::groupRecordOf(key, static_cast<std::size_t>(freqs[rankAt[first + k]]), {});
        },
        result.widths, settings.sortType, settings.saveTo, first);
    first = end;
  }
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
    const bool streamed = settings.saveTo && !settings.keepHits && sortsByFreq(settings.sortType);
    if (streamed) {
      keyer.spillOver(static_cast<std::size_t>(memoryBudget() / kKeysShareOfBudget),
                      !settings.caseSensitive);
    }
    search.receiver = settings.keepHits ? static_cast<HitReceiver*>(&keptAndKeyed) : &keyer;
    if (settings.receiver != nullptr) {
      search.receiver = settings.receiver;
    }
    result.search = runSearch(engine, paths, expr, search, progress);
    result.queryMs = millisecondsSince(start);
    if (settings.receiver != nullptr) {
      return result;
    }
    if (!result.search.status.isOk()) {
      return result;
    }
    const auto outputStart = std::chrono::steady_clock::now();
    const bool byFreq = sortsByFreq(settings.sortType);
    result.hitCount = keyer.hitCount();
    try {
      if (std::optional<detail::SpilledKeys> spilled = keyer.takeSpilled()) {
        result.widths = keyer.widths();
        writeSpilledGroups(*spilled, settings, result);
        result.outputMs = millisecondsSince(outputStart);
        return result;
      }
    } catch (const SpillError& error) {
      result.search.status = Status::resourceLimit(error.what());
      return result;
    }
    if (result.hitCount > 0) {
      const detail::PatternKeys keys = keyer.take();
      result.widths = keys.widths;
      if (streamed && !keys.anyHoldsHash) {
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

// Groups come first, then hits: 12 groups made from 40 hits read "12 / 40".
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
