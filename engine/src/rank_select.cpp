#include "velmora/rank_select.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "parallel.h"
#include "velmora/string_list.h"

namespace velmora {

std::size_t equalRangeOrigin(std::size_t size, std::size_t at) {
  // The answer is offset + sign * (the origin within the half that holds
  // at), the half being reversed by the partition before it is sorted.
  long offset = 0;
  long sign = 1;
  auto s = static_cast<long>(size);
  auto w = static_cast<long>(at);
  while (s > 1) {
    const long half = s / 2;
    if (w < half) {
      offset += sign * (s - 1);
      sign = -sign;
    } else if (w < s - half) {
      break;  // the middle of an odd range stays where it is
    } else {
      offset += sign * (half - 1);
      sign = -sign;
      w -= s - half;
    }
    s = half;
  }
  return static_cast<std::size_t>(offset + sign * w);
}

namespace {

template <typename T>
class Selector {
 public:
  Selector(std::vector<T>& items, unsigned shift, const std::vector<std::size_t>& wanted,
           std::size_t parallelFrom)
      : m_items(items), m_shift(shift), m_wanted(wanted), m_parallelFrom(parallelFrom) {}

  void run() {
    if (m_items.size() < 2 || m_wanted.empty()) {
      return;
    }
    const unsigned workers = m_parallelFrom == 0 ? workerCount(m_items.size()) : workerBudget();
    // Ranges larger than a worker's share are partitioned by all workers,
    // one at a time; the rest are sorted each by one worker. Ranges never
    // overlap and each is sorted as the list quicksort sorts it, so the
    // order of this work does not matter. Each step by all workers waits
    // for the slowest of them (on a busy machine, for its next time
    // slice), so few such steps pay best.
    const std::size_t large = m_parallelFrom != 0 ? m_parallelFrom
                                                  : std::max(kParallelPartitionMinimum,
                                                             m_items.size() / std::size_t{workers});
    std::vector<std::pair<long, long>> pending{{0, static_cast<long>(m_items.size()) - 1}};
    std::vector<std::pair<long, long>> small;
    while (!pending.empty()) {
      const auto [lo, hi] = pending.back();
      pending.pop_back();
      if (!wantsAny(lo, hi)) {
        continue;
      }
      if (workers < 2 || static_cast<std::size_t>(hi - lo + 1) < large) {
        small.emplace_back(lo, hi);
        continue;
      }
      long i = 0;
      long j = 0;
      if (!partitionInParallel(lo, hi, workers, i, j)) {
        continue;  // one rank: settled
      }
      if (lo < j) {
        pending.emplace_back(lo, j);
      }
      if (i < hi) {
        pending.emplace_back(i, hi);
      }
    }
    std::atomic<std::size_t> next{0};
    const unsigned sorters = std::min<unsigned>(workers, static_cast<unsigned>(small.size()));
    parallelParts(sorters, sorters, [&](unsigned, std::size_t, std::size_t) {
      for (std::size_t k = next++; k < small.size(); k = next++) {
        sortRange(small[k].first, small[k].second);
      }
    });
  }

 private:
  T key(T item) const { return item >> m_shift; }

  bool wantsAny(long lo, long hi) const {
    const auto at =
        std::lower_bound(m_wanted.begin(), m_wanted.end(), static_cast<std::size_t>(lo));
    return at != m_wanted.end() && *at <= static_cast<std::size_t>(hi);
  }

  // The list quicksort of items[lo..hi], following only the ranges that
  // hold a wanted position.
  void sortRange(long lo, long hi) {
    const auto compare = [this](T a, T b) {
      const T ka = key(a);
      const T kb = key(b);
      return ka < kb ? -1 : (ka > kb ? 1 : 0);
    };
    while (lo < hi && wantsAny(lo, hi)) {
      if (settleIfEqual(lo, hi)) {
        return;
      }
      long i = 0;
      long j = 0;
      listQuickSortPartition(m_items, lo, hi, compare, i, j);
      if (lo < j) {
        sortRange(lo, j);
      }
      lo = i;
    }
  }

  bool settleIfEqual(long lo, long hi) {
    const T first = key(m_items[static_cast<std::size_t>(lo)]);
    for (long k = lo + 1; k <= hi; ++k) {
      if (key(m_items[static_cast<std::size_t>(k)]) != first) {
        return false;
      }
    }
    settleEqual(lo, hi);
    return true;
  }

  // Puts at each wanted position of items[lo..hi], whose items all compare
  // equal, the item the sort leaves there.
  void settleEqual(long lo, long hi) {
    const auto size = static_cast<std::size_t>(hi - lo + 1);
    const auto begin = static_cast<std::size_t>(lo);
    auto first = std::lower_bound(m_wanted.begin(), m_wanted.end(), begin);
    auto last = std::upper_bound(first, m_wanted.end(), static_cast<std::size_t>(hi));
    std::vector<T> found;
    for (auto w = first; w != last; ++w) {
      found.push_back(m_items[begin + equalRangeOrigin(size, *w - begin)]);
    }
    for (auto w = first; w != last; ++w) {
      m_items[*w] = found[static_cast<std::size_t>(w - first)];
    }
  }

  // One step of the list quicksort on items[lo..hi] by all workers, with
  // the sequential step's result. Its pivot keeps its key through the
  // exchanges, so the step exchanges the k-th item from the left whose key
  // is not below the pivot's (L(k)) with the k-th from the right whose key
  // is not above it (R(k)) for every k with L(k) < R(k); which items those
  // are follows from counts per block. False: every item has the pivot's
  // key, and the wanted positions in the range are settled.
  bool partitionInParallel(long lo, long hi, unsigned workers, long& i, long& j) {
    const auto size = static_cast<std::size_t>(hi - lo + 1);
    const T pivot = key(m_items[static_cast<std::size_t>((lo + hi) >> 1)]);
    const std::size_t block =
        std::clamp<std::size_t>(size / (std::size_t{workers} * 8), 16, std::size_t{1} << 14);
    const std::size_t blocks = (size + block - 1) / block;
    const auto blockBegin = [&](std::size_t b) { return static_cast<std::size_t>(lo) + b * block; };
    const auto blockEnd = [&](std::size_t b) {
      return std::min(blockBegin(b) + block, static_cast<std::size_t>(hi) + 1);
    };
    std::vector<std::size_t> notBelow(blocks + 1, 0);  // then: before block b
    std::vector<std::size_t> notAbove(blocks + 1, 0);  // then: from block b on
    parallelParts(blocks, workers, [&](unsigned, std::size_t first, std::size_t last) {
      for (std::size_t b = first; b < last; ++b) {
        std::size_t up = 0;
        std::size_t down = 0;
        for (std::size_t k = blockBegin(b); k < blockEnd(b); ++k) {
          const T itemKey = key(m_items[k]);
          up += itemKey >= pivot ? 1 : 0;
          down += itemKey <= pivot ? 1 : 0;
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
    if (totalNotBelow == size && totalNotAbove == size) {
      settleEqual(lo, hi);
      return false;
    }
    // L(k) and R(k) for k from 1, as positions.
    const auto leftAt = [&](std::size_t k) {
      const std::size_t b = static_cast<std::size_t>(
          std::lower_bound(notBelow.begin() + 1, notBelow.end(), k) - (notBelow.begin() + 1));
      std::size_t left = k - notBelow[b];
      std::size_t at = blockBegin(b);
      for (;; ++at) {
        if (key(m_items[at]) >= pivot && --left == 0) {
          break;
        }
      }
      return static_cast<long>(at);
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
        if (key(m_items[at]) <= pivot && --left == 0) {
          break;
        }
      }
      return static_cast<long>(at);
    };
    // The exchanges are k = 1..exchanges: L(k) < R(k) holds for a first
    // run of k, as L rises and R falls.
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
    // Where the scans stop after the last exchange: the next candidates
    // meet on one item, or cross, each stopping at the latest at the item
    // the other side's last exchange put there.
    const long nextLeft =
        exchanges + 1 <= totalNotBelow ? leftAt(exchanges + 1) : std::numeric_limits<long>::max();
    const long nextRight =
        exchanges + 1 <= totalNotAbove ? rightAt(exchanges + 1) : std::numeric_limits<long>::min();
    if (nextLeft == nextRight) {
      i = nextLeft + 1;
      j = nextRight - 1;
    } else {
      i = std::min(nextLeft, rightAt(exchanges));
      j = std::max(nextRight, leftAt(exchanges));
    }
    // Each worker exchanges a run of k, from starts found before any item
    // moves; the runs touch disjoint positions, all L(k) below all R(k).
    const unsigned parts = workers;
    std::vector<std::pair<long, long>> starts(parts);
    for (unsigned part = 0; part < parts; ++part) {
      const std::size_t first = exchanges * part / parts;
      if (first < exchanges * (part + 1) / parts) {
        starts[part] = {leftAt(first + 1), rightAt(first + 1)};
      }
    }
    parallelParts(exchanges, parts, [&](unsigned part, std::size_t first, std::size_t last) {
      if (first == last) {
        return;
      }
      auto [left, right] = starts[part];
      for (std::size_t k = first;;) {
        std::swap(m_items[static_cast<std::size_t>(left)],
                  m_items[static_cast<std::size_t>(right)]);
        if (++k == last) {
          break;
        }
        while (key(m_items[static_cast<std::size_t>(++left)]) < pivot) {
        }
        while (key(m_items[static_cast<std::size_t>(--right)]) > pivot) {
        }
      }
    });
    return true;
  }

  std::vector<T>& m_items;
  unsigned m_shift;
  const std::vector<std::size_t>& m_wanted;
  std::size_t m_parallelFrom;
};

}  // namespace

void rankSelect(std::vector<uint32_t>& items, unsigned shift,
                const std::vector<std::size_t>& wanted, std::size_t parallelFrom) {
  Selector<uint32_t>(items, shift, wanted, parallelFrom).run();
}

void rankSelect(std::vector<uint64_t>& items, unsigned shift,
                const std::vector<std::size_t>& wanted, std::size_t parallelFrom) {
  Selector<uint64_t>(items, shift, wanted, parallelFrom).run();
}

}  // namespace velmora
