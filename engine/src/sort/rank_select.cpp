#include "sort/rank_select.h"

#include <algorithm>
#include <utility>

#include "sort/parallel_partition.h"
#include "threads/parallel.h"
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
                                                  : std::max(detail::kParallelPartitionMinimum,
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
    takeInTurn(small.size(), workers,
               [&](std::size_t k) { sortRange(small[k].first, small[k].second); });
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
  // the sequential step's result: its pivot keeps its key through the
  // exchanges, as the record quicksort's copied pivot does. False: every
  // item has the pivot's key, and the wanted positions in the range are
  // settled.
  bool partitionInParallel(long lo, long hi, unsigned workers, long& i, long& j) {
    const T pivot = key(m_items[static_cast<std::size_t>((lo + hi) >> 1)]);
    return detail::partitionInParallel<detail::PivotSides::kComparedAgain>(
        lo, hi, workers,
        [&](std::size_t k) {
          const T itemKey = key(m_items[k]);
          return itemKey < pivot ? -1 : (itemKey > pivot ? 1 : 0);
        },
        [&](std::size_t a, std::size_t b) { std::swap(m_items[a], m_items[b]); },
        [&] {
          settleEqual(lo, hi);
          return true;
        },
        i, j);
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
