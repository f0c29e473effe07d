#include "counting/pattern_keys.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "counting/clusters.h"
#include "counting/group_record.h"
#include "counting/key_table.h"
#include "display/ordered_document.h"
#include "display/token_projector.h"
#include "sort/decimal_order.h"
#include "velmora/code_page.h"
#include "velmora/grouping.h"

namespace velmora::detail {
namespace {

// The keys met by one part of the hits, each with the part's own number.
struct PartKeys {
  KeyTable table;
  TColumnWidths widths;
  std::size_t begin = 0;
  std::size_t end = 0;
};

void appendKeyField(std::string& key, const std::string& text) {
  appendContext(key, text.empty() ? kGroupPlaceholder : std::string_view(text));
}

void widen(TColumnWidths& into, const TColumnWidths& by) {
  into.LeftWidth = std::max(into.LeftWidth, by.LeftWidth);
  into.CenterWidth = std::max(into.CenterWidth, by.CenterWidth);
  into.RightWidth = std::max(into.RightWidth, by.RightWidth);
}

}  // namespace

PatternKeys projectPatternKeys(std::string_view leftMode, std::string_view centerMode,
                               std::string_view rightMode, const HitList& source,
                               TColumnWidths& widths, std::string_view sepClass,
                               const YieldFn& yield) {
  const CodePage cp = activeCodePage();
  const std::size_t count = source.size();
  const unsigned parts = workerCount(count);
  std::vector<PartKeys> partKeys(parts);
  PatternKeys result;
  result.keyOfHit.resize(count);
  runInParts(count, parts, yield,
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               PartKeys& own = partKeys[part];
               own.begin = begin;
               own.end = end;
               const TokenProjector projector(sepClass);
               std::string left;
               std::string center;
               std::string right;
               std::string key;
               for (std::size_t i = begin; i < end; ++i) {
                 if (partYield) {
                   partYield();
                 }
                 projector.project(source[i].Left, leftMode, left);
                 projector.project(source[i].Center, centerMode, center);
                 projector.project(source[i].Right, rightMode, right);
                 own.widths.LeftWidth = std::max(own.widths.LeftWidth, displayWidth(cp, left));
                 own.widths.CenterWidth =
                     std::max(own.widths.CenterWidth, displayWidth(cp, center));
                 own.widths.RightWidth = std::max(own.widths.RightWidth, displayWidth(cp, right));
                 key.clear();
                 appendKeyField(key, left);
                 key += '\t';
                 appendContext(key, center);
                 key += '\t';
                 appendKeyField(key, right);
                 result.keyOfHit[i] = own.table.idOf(key);
               }
             });

  // The parts' numbers become numbers of the whole, in order of first use.
  std::unordered_map<std::string_view, uint32_t> global;
  std::vector<std::vector<uint32_t>> toGlobal(parts);
  TColumnWidths all;
  for (unsigned part = 0; part < parts; ++part) {
    const PartKeys& own = partKeys[part];
    widen(all, own.widths);
    result.anyHoldsHash = result.anyHoldsHash || own.table.anyHoldsHash;
    toGlobal[part].reserve(own.table.size());
    for (uint32_t id = 0; id < own.table.size(); ++id) {
      const std::string_view key = own.table.key(id);
      const auto [it, added] = global.emplace(key, static_cast<uint32_t>(global.size()));
      if (added) {
        result.keys.emplace_back(key);
      }
      toGlobal[part].push_back(it->second);
    }
  }
  if (parts > 1) {
    parallelParts(parts, parts, [&](unsigned part, std::size_t, std::size_t) {
      const PartKeys& own = partKeys[part];
      for (std::size_t i = own.begin; i < own.end; ++i) {
        result.keyOfHit[i] = toGlobal[part][result.keyOfHit[i]];
      }
    });
  }
  widths = all;
  return result;
}

// An entry is "KEY###i". With no "#" in any key, CompareEntries on two
// entries answers what it answers on "KEY#" of each unless those are equal,
// and then what it answers on the decimals i: the first difference lies
// inside the keys, or is the "#" against a byte of the longer key. The
// entries are all distinct (the hits are), so any sort leaves them in the
// one order the list quicksort gives: by the rank of "KEY#", then by the
// decimal. A run of equal keys is a run of equal ranks; its group shows the
// key of its last entry and lists the hits from last to first.
TArrResultStr groupPatternKeys(const PatternKeys& keys, bool caseSensitive, const YieldFn& yield) {
  const std::size_t count = keys.keyOfHit.size();
  if (count == 0) {
    return {};
  }
  TStringList rule;
  rule.caseSensitive = caseSensitive;
  std::vector<std::string> marked;
  marked.reserve(keys.keys.size());
  for (const std::string& key : keys.keys) {
    marked.push_back(key + '#');
  }
  std::vector<uint32_t> byKey(marked.size());
  std::iota(byKey.begin(), byKey.end(), 0u);
  std::sort(byKey.begin(), byKey.end(),
            [&](uint32_t a, uint32_t b) { return CompareEntries(rule, marked[a], marked[b]) < 0; });
  std::vector<uint32_t> rankOfKey(marked.size());
  uint32_t ranks = 0;
  for (std::size_t k = 0; k < byKey.size(); ++k) {
    if (k > 0 && CompareEntries(rule, marked[byKey[k - 1]], marked[byKey[k]]) != 0) {
      ++ranks;
    }
    rankOfKey[byKey[k]] = ranks;
  }
  ++ranks;
  marked = {};

  // The hits of each rank, taken in the order of their decimals.
  std::vector<uint32_t> first(std::size_t{ranks} + 1, 0);
  for (const uint32_t key : keys.keyOfHit) {
    ++first[rankOfKey[key] + 1];
  }
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<uint32_t> members(count);
  {
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (const uint32_t hit : decimalOrder(count)) {
      members[next[rankOfKey[keys.keyOfHit[hit]]]++] = hit;
    }
  }

  // Pieces of about equal numbers of hits, side by side; piece 0 yields
  // once per hit on the calling thread.
  const unsigned parts = workerCount(count);
  std::vector<uint32_t> cuts = {0};
  for (unsigned part = 1; part < parts; ++part) {
    const auto target = static_cast<uint32_t>(count * part / parts);
    const auto rank =
        static_cast<uint32_t>(std::lower_bound(first.begin(), first.end(), target) - first.begin());
    if (rank > cuts.back() && rank < ranks) {
      cuts.push_back(rank);
    }
  }
  cuts.push_back(ranks);
  std::vector<TArrResultStr> pieceGroups(cuts.size() - 1);
  runInParts(pieceGroups.size(), static_cast<unsigned>(pieceGroups.size()), yield,
             [&](unsigned piece, std::size_t, std::size_t, const YieldFn& pieceYield) {
               TArrResultStr& groups = pieceGroups[piece];
               groups.reserve(cuts[piece + 1] - cuts[piece]);
               std::string payloads;
               for (uint32_t rank = cuts[piece]; rank < cuts[piece + 1]; ++rank) {
                 const uint32_t begin = first[rank];
                 const uint32_t end = first[rank + 1];
                 payloads.clear();
                 for (uint32_t k = end; k-- > begin;) {
                   if (pieceYield) {
                     pieceYield();
                   }
                   char digits[16];
                   char* last = std::to_chars(digits, digits + sizeof digits, members[k]).ptr;
                   payloads.append(digits, last);
                   payloads += ',';
                 }
                 groups.push_back(groupRecordOf(keys.keys[keys.keyOfHit[members[end - 1]]],
                                                end - begin, payloads));
               }
             });
  TArrResultStr groups;
  groups.reserve(ranks);
  for (TArrResultStr& piece : pieceGroups) {
    std::move(piece.begin(), piece.end(), std::back_inserter(groups));
    TArrResultStr().swap(piece);
  }
  return groups;
}

}  // namespace velmora::detail
