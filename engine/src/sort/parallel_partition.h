// One partition step of the quicksorts (record_sort.h, rank_select.cpp) by
// every worker, with exactly the result of the single-threaded step.
//
// The single-threaded step scans from the left for items that compare not
// below the pivot and from the right for items not above it, and exchanges
// the two while the left stop is before the right one. As the items between
// the two scans are still the original ones, the left stops are the
// positions, in increasing order, whose original item is not below the
// pivot (L(1), L(2), ...), the right stops those, in decreasing order, whose
// original item is not above it (R(1), R(2), ...), and the step exchanges
// L(k) with R(k) for the first run of k where L(k) < R(k). Each item is
// compared with the pivot once, on every core; counts per block find the
// k-th stop of either side, and the workers exchange disjoint runs of k.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "threads/parallel.h"

namespace velmora::detail {

// No range below this many items is partitioned by all workers.
inline constexpr std::size_t kParallelPartitionMinimum = std::size_t{1} << 18;

// How the step knows an item's side of the pivot after its first compare:
// remembered in a byte per item (for compares of texts, dearer than the
// byte), or compared again (for numbers, where writing and reading the
// bytes costs more than the compares).
enum class PivotSides { kRemembered, kComparedAgain };

// Partitions positions [lo..hi] (REQUIRES lo < hi) around a pivot taken
// before the call: side(k) is the sign of comparing the item at k with the
// pivot (negative, zero, positive), exchange(a, b) swaps the items at a and
// b. Afterwards [lo..j] and [i..hi] remain to be sorted, as after the
// single-threaded step. When every item equals the pivot, allEqual() is
// asked first: true leaves the range untouched and returns false (the
// caller settles such a range itself).
// Items at positions that are no stop are never written, so comparing an
// item again while the exchanges run gives its original side.
template <PivotSides kSides = PivotSides::kRemembered, typename Side, typename Exchange,
          typename AllEqual>
bool partitionInParallel(long lo, long hi, unsigned workers, const Side& side,
                         const Exchange& exchange, const AllEqual& allEqual, long& i, long& j) {
  constexpr uint8_t kNotBelow = 1;
  constexpr uint8_t kNotAbove = 2;
  constexpr bool kRemember = kSides == PivotSides::kRemembered;
  const auto size = static_cast<std::size_t>(hi - lo + 1);
  const auto first = static_cast<std::size_t>(lo);
  // The class of each original item, so that finding a stop and the
  // exchanges read bytes and never compare again.
  const std::unique_ptr<uint8_t[]> classes(kRemember ? new uint8_t[size] : nullptr);
  const auto classOf = [&](std::size_t k) {
    if constexpr (kRemember) {
      return classes[k];
    } else {
      const int sign = side(first + k);
      return static_cast<uint8_t>((sign >= 0 ? kNotBelow : 0) | (sign <= 0 ? kNotAbove : 0));
    }
  };
  const std::size_t block =
      std::clamp<std::size_t>(size / (std::size_t{workers} * 8), 16, std::size_t{1} << 14);
  const std::size_t blocks = (size + block - 1) / block;
  const auto blockBegin = [&](std::size_t b) { return b * block; };
  const auto blockEnd = [&](std::size_t b) { return std::min(blockBegin(b) + block, size); };
  std::vector<std::size_t> notBelow(blocks + 1, 0);  // then: in the blocks before b
  std::vector<std::size_t> notAbove(blocks + 1, 0);  // then: in block b and after
  parallelParts(blocks, workers, [&](unsigned, std::size_t from, std::size_t to) {
    for (std::size_t b = from; b < to; ++b) {
      std::size_t up = 0;
      std::size_t down = 0;
      for (std::size_t k = blockBegin(b); k < blockEnd(b); ++k) {
        const int sign = side(first + k);
        const uint8_t c =
            static_cast<uint8_t>((sign >= 0 ? kNotBelow : 0) | (sign <= 0 ? kNotAbove : 0));
        if constexpr (kRemember) {
          classes[k] = c;
        }
        up += c & kNotBelow;
        down += c >> 1;
      }
      notBelow[b + 1] = up;
      notAbove[b] = down;
    }
  });
  for (std::size_t b = 0; b < blocks; ++b) {
    notBelow[b + 1] += notBelow[b];
  }
  for (std::size_t b = blocks; b-- > 0;) {
    notAbove[b] += notAbove[b + 1];
  }
  const std::size_t totalNotBelow = notBelow[blocks];
  const std::size_t totalNotAbove = notAbove[0];
  if (totalNotBelow == size && totalNotAbove == size && allEqual()) {
    return false;
  }
  // L(k) and R(k) for k from 1, relative to lo.
  const auto leftAt = [&](std::size_t k) {
    const auto b = static_cast<std::size_t>(
        std::lower_bound(notBelow.begin() + 1, notBelow.end(), k) - (notBelow.begin() + 1));
    std::size_t left = k - notBelow[b];
    std::size_t at = blockBegin(b);
    for (;; ++at) {
      if ((classOf(at) & kNotBelow) != 0 && --left == 0) {
        return static_cast<long>(at);
      }
    }
  };
  const auto rightAt = [&](std::size_t k) {
    const std::size_t b =
        static_cast<std::size_t>(std::partition_point(notAbove.begin(), notAbove.end(),
                                                      [&](std::size_t v) { return v >= k; }) -
                                 notAbove.begin()) -
        1;
    std::size_t left = k - notAbove[b + 1];
    std::size_t at = blockEnd(b) - 1;
    for (;; --at) {
      if ((classOf(at) & kNotAbove) != 0 && --left == 0) {
        return static_cast<long>(at);
      }
    }
  };
  // The exchanges are k = 1..exchanges: L(k) < R(k) holds for a first run
  // of k, as L rises and R falls. The pivot is one of the items, so L(1) and
  // R(1) exist, and no exchange means that they meet on one item.
  std::size_t exchanges = 0;
  std::size_t high = std::min(totalNotBelow, totalNotAbove);
  while (exchanges < high) {
    const std::size_t middle = exchanges + (high - exchanges + 1) / 2;
    if (leftAt(middle) < rightAt(middle)) {
      exchanges = middle;
    } else {
      high = middle - 1;
    }
  }
  // Where the scans stop after the last exchange: on the next candidates
  // when they meet on one item (which is then stepped over), else each at
  // the latest on the item that the other side's last exchange put there.
  // When the last exchange leaves no item between its two positions, these
  // are the positions next to them, where the scans end too.
  const long nextLeft =
      exchanges + 1 <= totalNotBelow ? leftAt(exchanges + 1) : std::numeric_limits<long>::max();
  const long nextRight =
      exchanges + 1 <= totalNotAbove ? rightAt(exchanges + 1) : std::numeric_limits<long>::min();
  if (nextLeft == nextRight) {
    i = lo + nextLeft + 1;
    j = lo + nextRight - 1;
  } else {
    i = lo + std::min(nextLeft, rightAt(exchanges));
    j = lo + std::max(nextRight, leftAt(exchanges));
  }
  // Each worker exchanges a run of k from its first pair on; the runs touch
  // disjoint positions, every L(k) below every R(k), and the scans between
  // the stops read positions that no exchange writes.
  std::vector<std::pair<long, long>> starts(workers);
  for (unsigned part = 0; part < workers; ++part) {
    const std::size_t from = exchanges * part / workers;
    if (from < exchanges * (part + 1) / workers) {
      starts[part] = {leftAt(from + 1), rightAt(from + 1)};
    }
  }
  parallelParts(exchanges, workers, [&](unsigned part, std::size_t from, std::size_t to) {
    if (from == to) {
      return;
    }
    auto [left, right] = starts[part];
    for (std::size_t k = from;;) {
      exchange(first + static_cast<std::size_t>(left), first + static_cast<std::size_t>(right));
      if (++k == to) {
        break;
      }
      while ((classOf(static_cast<std::size_t>(++left)) & kNotBelow) == 0) {
      }
      while ((classOf(static_cast<std::size_t>(--right)) & kNotAbove) == 0) {
      }
    }
  });
  return true;
}

}  // namespace velmora::detail
