#include "sort/entry_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "memory/release_memory.h"
#include "sort/parallel_partition.h"
#include "sort/record_sort.h"
#include "text/collation.h"
#include "text/folded_text.h"
#include "threads/parallel.h"
#include "velmora/string_list.h"

namespace velmora {
namespace {

// Below this size the entries are sorted directly: the ranks would cost more
// than they save.
constexpr std::size_t kDirectSortLimit = 64;

// The rank half of a packed item decides; the index half only rides along.
constexpr auto rankCompare = [](uint64_t a, uint64_t b) {
  const auto ra = static_cast<uint32_t>(a >> 32);
  const auto rb = static_cast<uint32_t>(b >> 32);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
};

// The list quicksort on (rank << 32 | index), the two ranges left after a
// partition sorted side by side: the result is the single-threaded one, ties
// included.
// A range's partition step is made by workers in proportion to its share
// of the whole (parallel_partition.h), as the ranges beside it run at the
// same time: on one thread the first steps over every item were most of
// the sort of a large list.
void sortPackedInPlace(std::vector<uint64_t>& packed) {
  if (packed.size() > 1) {
    const std::size_t total = packed.size();
    const unsigned budget = workerBudget();
    sortRangesInParallel(
        0, static_cast<long>(total) - 1, parallelSortDepth(total),
        [&](long lo, long hi, long& i, long& j) {
          const auto size = static_cast<std::size_t>(hi - lo + 1);
          const auto workers = static_cast<unsigned>(budget * size / total);
          if (workers < 2 || size < detail::kParallelPartitionMinimum) {
            listQuickSortPartition(packed, lo, hi, rankCompare, i, j);
            return;
          }
          const uint64_t pivot = packed[static_cast<std::size_t>((lo + hi) >> 1)];
          detail::partitionInParallel<detail::PivotSides::kComparedAgain>(
              lo, hi, workers, [&](std::size_t k) { return rankCompare(packed[k], pivot); },
              [&](std::size_t a, std::size_t b) { std::swap(packed[a], packed[b]); },
              [] { return false; }, i, j);
        },
        [&](long lo, long hi) { listQuickSort(packed, lo, hi, rankCompare); });
  }
}

// Runs the list quicksort on (rank << 32 | index) and returns the indexes.
SortOrder sortPacked(std::vector<uint64_t>& packed, std::vector<uint32_t>* sortedRanks = nullptr) {
  sortPackedInPlace(packed);
  SortOrder order(packed.size());
  if (sortedRanks != nullptr) {
    sortedRanks->resize(packed.size());
  }
  parallelFor(packed.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      order[i] = static_cast<uint32_t>(packed[i]);
      if (sortedRanks != nullptr) {
        (*sortedRanks)[i] = static_cast<uint32_t>(packed[i] >> 32);
      }
    }
  });
  return order;
}

template <typename Compare>
SortOrder directOrder(std::size_t n, Compare&& compare,
                      std::vector<uint32_t>* sortedRanks = nullptr) {
  SortOrder order(n);
  std::iota(order.begin(), order.end(), 0u);
  listQuickSort(order, [&](uint32_t a, uint32_t b) { return compare(a, b); });
  if (sortedRanks != nullptr) {
    sortedRanks->assign(n, 0);
    for (std::size_t k = 1; k < n; ++k) {
      (*sortedRanks)[k] = (*sortedRanks)[k - 1] + (compare(order[k - 1], order[k]) != 0 ? 1 : 0);
    }
  }
  return order;
}

// The distinct keys of a list. Every entry gets the id of its key (keys
// equal under the fold share one), written as packed[i] = id << 32 | i.
// Each worker numbers the distinct keys of its own consecutive range of
// entries in a small table of its own, so that the entries are read once,
// in order; the workers' distinct keys are then merged into parts of the
// whole by their hash, one thread per part. A distinct key is held as the
// index of its first entry, not copied: the keys of a list of tens of
// millions of texts held twice more were most of its peak memory.
class DistinctKeys {
 public:
  DistinctKeys(const std::vector<std::string_view>& keys, bool fold) : m_keys(keys), m_fold(fold) {}

  void assign(std::vector<uint64_t>& packed) {
    const std::size_t n = m_keys.size();
    const unsigned parts = workerCount(n);
    packed.resize(n);
    std::vector<Part> local(parts);
    parallelParts(n, parts, [&](unsigned worker, std::size_t begin, std::size_t end) {
      Part& table = local[worker];
      resize(table, 1024);
      for (std::size_t i = begin; i < end; ++i) {
        const uint64_t id = insert(table, i, wordHash(m_keys[i], m_fold));
        packed[i] = (id << 32) | i;
      }
      releaseMemory(table.slots);
    });
    // Worker w's key k becomes key toPart[w][k] of part partOf(its hash).
    m_parts.assign(parts, Part());
    std::vector<std::vector<uint32_t>> toPart(parts);
    for (unsigned worker = 0; worker < parts; ++worker) {
      toPart[worker].resize(local[worker].count());
    }
    parallelParts(parts, parts, [&](unsigned part, std::size_t, std::size_t) {
      Part& table = m_parts[part];
      resize(table, 1024);
      for (unsigned worker = 0; worker < parts; ++worker) {
        const Part& from = local[worker];
        for (std::size_t k = 0; k < from.count(); ++k) {
          if (partOf(from.hashes[k], parts) == part) {
            toPart[worker][k] = insert(table, from.firsts[k], from.hashes[k]);
          }
        }
      }
      releaseMemory(table.slots);
    });
    // Ids of the parts follow each other.
    m_base.assign(parts + 1, 0);
    for (unsigned part = 0; part < parts; ++part) {
      m_base[part + 1] = m_base[part] + static_cast<uint32_t>(m_parts[part].count());
    }
    parallelParts(n, parts, [&](unsigned worker, std::size_t begin, std::size_t end) {
      std::vector<uint32_t>& ids = toPart[worker];
      const Part& from = local[worker];
      for (std::size_t k = 0; k < ids.size(); ++k) {
        ids[k] += m_base[partOf(from.hashes[k], parts)];
      }
      for (std::size_t i = begin; i < end; ++i) {
        const uint32_t id = ids[packed[i] >> 32];
        packed[i] = (static_cast<uint64_t>(id) << 32) | static_cast<uint32_t>(packed[i]);
      }
    });
    for (Part& table : m_parts) {
      releaseMemory(table.hashes);
    }
  }

  std::size_t size() const { return m_base.back(); }

  // The key of a global id.
  std::string_view key(uint32_t id) const {
    const unsigned part =
        static_cast<unsigned>(std::upper_bound(m_base.begin(), m_base.end(), id) - m_base.begin()) -
        1;
    return m_keys[m_parts[part].firsts[id - m_base[part]]];
  }

 private:
  struct Part {
    std::vector<uint32_t> firsts;  // per distinct key, the index of its first entry

    std::size_t count() const { return firsts.size(); }
    std::vector<uint64_t> hashes;  // of each distinct key
    std::vector<uint64_t> slots;   // hash tag << 32 | id + 1; 0 for a free slot
    std::size_t mask = 0;
  };

  static unsigned partOf(uint64_t hash, unsigned parts) {
    return static_cast<unsigned>(((hash >> 32) * parts) >> 32);
  }

  bool sameKey(std::string_view a, std::string_view b) const {
    return m_fold ? foldedEqual(a, b) : a == b;
  }

  static void resize(Part& p, std::size_t capacity) {
    p.slots.assign(capacity, 0);
    p.mask = capacity - 1;
    for (std::size_t id = 0; id < p.hashes.size(); ++id) {
      std::size_t slot = p.hashes[id] & p.mask;
      while (p.slots[slot] != 0) {
        slot = (slot + 1) & p.mask;
      }
      p.slots[slot] = (p.hashes[id] >> 32 << 32) | (id + 1);
    }
  }

  // The id of the key of entry (hash h) in p, added when p does not hold
  // it yet.
  uint32_t insert(Part& p, std::size_t entry, uint64_t h) const {
    const std::string_view key = m_keys[entry];
    const uint64_t tag = h >> 32 << 32;
    std::size_t slot = h & p.mask;
    while (true) {
      const uint64_t held = p.slots[slot];
      if (held == 0) {
        break;
      }
      if ((held & ~uint64_t{0xFFFFFFFF}) == tag) {
        const auto candidate = static_cast<uint32_t>(held) - 1;
        if (p.hashes[candidate] == h && sameKey(m_keys[p.firsts[candidate]], key)) {
          return candidate;
        }
      }
      slot = (slot + 1) & p.mask;
    }
    const auto id = static_cast<uint32_t>(p.count());
    p.firsts.push_back(static_cast<uint32_t>(entry));
    p.hashes.push_back(h);
    p.slots[slot] = tag | (id + 1);
    // Grown at 70% so that probes stay short.
    if (p.count() * 10 > p.slots.size() * 7) {
      resize(p, p.slots.size() * 2);
    }
    return id;
  }

  const std::vector<std::string_view>& m_keys;
  bool m_fold;
  std::vector<Part> m_parts;
  std::vector<uint32_t> m_base;
};

// Sorts items by compare (negative, zero or positive) in place, every
// partition step of a large range made by all of its workers together
// (record_sort.h). Used where no two items are equal, or where equal items
// need no fixed order, so any sort gives the order needed.
template <typename T, typename Compare>
void parallelSort(std::vector<T>& items, const Compare& compare) {
  detail::sortRecordsInParallel(items, compare);
}

// Turns ids into ranks: the distinct keys sorted by less, neighbours that
// equal() joins sharing a rank.
template <typename Less, typename Equal>
void idsToRanks(std::vector<uint64_t>& packed, std::vector<uint32_t> byOrder, Less&& less,
                Equal&& equal) {
  std::vector<uint32_t> rank(byOrder.size());
  parallelSort(byOrder,
               [&](uint32_t a, uint32_t b) { return less(a, b) ? -1 : (less(b, a) ? 1 : 0); });
  uint32_t current = 0;
  for (std::size_t k = 0; k < byOrder.size(); ++k) {
    if (k > 0 && !equal(byOrder[k - 1], byOrder[k])) {
      ++current;
    }
    rank[byOrder[k]] = current;
  }
  parallelFor(packed.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      packed[i] =
          (static_cast<uint64_t>(rank[packed[i] >> 32]) << 32) | static_cast<uint32_t>(packed[i]);
    }
  });
}

// The order under folded (or plain) byte comparison of keys.
SortOrder byteOrder(const std::vector<std::string_view>& keys, bool fold,
                    std::vector<uint32_t>* sortedRanks = nullptr) {
  const std::size_t n = keys.size();
  if (n <= kDirectSortLimit) {
    return directOrder(
        n, [&](uint32_t a, uint32_t b) { return wordCompare(keys[a], keys[b], fold); },
        sortedRanks);
  }
  std::vector<uint64_t> packed;
  DistinctKeys distinct(keys, fold);
  distinct.assign(packed);
  // Distinct keys never compare equal under the fold, which is the
  // comparison's own; the first sixteen bytes of each, as two numbers, decide
  // most comparisons without touching the text.
  struct Sortable {
    uint64_t first;
    uint64_t second;
    uint32_t id;
  };
  std::vector<Sortable> sortable(distinct.size());
  parallelFor(sortable.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t id = begin; id < end; ++id) {
      const std::string_view key = distinct.key(static_cast<uint32_t>(id));
      sortable[id] = {orderPrefix(key, fold), key.size() > 8 ? orderPrefix(key.substr(8), fold) : 0,
                      static_cast<uint32_t>(id)};
    }
  });
  parallelSort(sortable, [&](const Sortable& a, const Sortable& b) {
    if (a.first != b.first) {
      return a.first < b.first ? -1 : 1;
    }
    if (a.second != b.second) {
      return a.second < b.second ? -1 : 1;
    }
    return wordCompare(distinct.key(a.id), distinct.key(b.id), fold);
  });
  std::vector<uint32_t> rank(sortable.size());
  parallelFor(sortable.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      rank[sortable[k].id] = static_cast<uint32_t>(k);
    }
  });
  releaseMemory(sortable);
  parallelFor(n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      packed[i] =
          (static_cast<uint64_t>(rank[packed[i] >> 32]) << 32) | static_cast<uint32_t>(packed[i]);
    }
  });
  return sortPacked(packed, sortedRanks);
}

}  // namespace

std::string_view tagKey(std::string_view entry) {
  const std::size_t underscore = entry.find('_');
  return underscore == std::string_view::npos ? entry : entry.substr(underscore + 1);
}

SortOrder entrySortOrder(const std::vector<std::string_view>& entries, bool caseSensitive,
                         std::vector<uint32_t>* sortedRanks) {
  return byteOrder(entries, !caseSensitive, sortedRanks);
}

SortOrder tagSortOrder(const std::vector<std::string_view>& entries) {
  std::vector<std::string_view> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    keys[i] = tagKey(entries[i]);
  }
  if (localeIsByteOrder()) {
    return byteOrder(keys, true);
  }
  const std::size_t n = keys.size();
  if (n <= kDirectSortLimit) {
    return directOrder(
        n, [&](uint32_t a, uint32_t b) { return localeCompare(keys[a], keys[b], true); });
  }
  // Any collation: ids by exact bytes, ranks by the collation itself.
  std::vector<uint64_t> packed;
  DistinctKeys distinct(keys, false);
  distinct.assign(packed);
  std::vector<uint32_t> ids(distinct.size());
  std::iota(ids.begin(), ids.end(), 0u);
  idsToRanks(
      packed, std::move(ids),
      [&](uint32_t a, uint32_t b) {
        return localeCompare(distinct.key(a), distinct.key(b), true) < 0;
      },
      [&](uint32_t a, uint32_t b) {
        return localeCompare(distinct.key(a), distinct.key(b), true) == 0;
      });
  return sortPacked(packed);
}

SortOrder countSortOrder(const std::vector<long long>& counts) {
  const std::size_t n = counts.size();
  if (n <= kDirectSortLimit) {
    return directOrder(n, [&](uint32_t a, uint32_t b) {
      return counts[a] > counts[b] ? -1 : (counts[a] < counts[b] ? 1 : 0);
    });
  }
  // Counts of a list are small: rank them through a table indexed by the
  // count where they fit one, else through the sorted distinct counts.
  const auto [low, high] = std::minmax_element(counts.begin(), counts.end());
  std::vector<uint64_t> packed(n);
  constexpr long long kTableLimit = 1 << 24;
  if (*low >= 0 && *high < kTableLimit) {
    std::vector<uint32_t> rank(static_cast<std::size_t>(*high) + 1, 0);
    for (const long long count : counts) {
      rank[static_cast<std::size_t>(count)] = 1;
    }
    uint32_t next = 0;
    for (std::size_t count = rank.size(); count-- > 0;) {
      if (rank[count] != 0) {
        rank[count] = next++;
      }
    }
    parallelFor(n, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        packed[i] = (static_cast<uint64_t>(rank[static_cast<std::size_t>(counts[i])]) << 32) | i;
      }
    });
    return sortPacked(packed);
  }
  std::vector<long long> distinct(counts);
  std::sort(distinct.begin(), distinct.end(), std::greater<>());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  parallelFor(n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const auto rank =
          std::lower_bound(distinct.begin(), distinct.end(), counts[i], std::greater<>()) -
          distinct.begin();
      packed[i] = (static_cast<uint64_t>(rank) << 32) | i;
    }
  });
  return sortPacked(packed);
}

}  // namespace velmora
