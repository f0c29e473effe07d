/*
 * Sorts entries, tags or counts without moving them: the result lists entry indexes in sorted
 * order. Up to kDirectSortLimit entries, the list quicksort compares the keys themselves. Above
 * it, equal keys first get a shared rank, which is packed above the entry's index in a 64-bit
 * word, and the same quicksort compares those integers. Both ways must agree on every pair, ties
 * included, because the quicksort decides where equal entries land.
 */
#include "velmora/entry_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "folded_text.h"
#include "velmora/collation.h"
#include "velmora/string_list.h"

namespace velmora {
namespace {

// Below this size the entries are sorted directly: the ranks would cost more
// than they save.
constexpr std::size_t kDirectSortLimit = 64;

// Looks at the upper halves only, so words of equal rank tie although their indexes differ: (3 <<
// 32 | 7) against (3 << 32 | 9) gives 0.
int rankCompare(uint64_t a, uint64_t b) {
  const auto ra = static_cast<uint32_t>(a >> 32);
  const auto rb = static_cast<uint32_t>(b >> 32);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Runs the list quicksort on (rank << 32 | index) and returns the indexes.
SortOrder sortPacked(std::vector<uint64_t>& packed) {
  listQuickSort(packed, rankCompare);
  SortOrder order(packed.size());
  for (std::size_t i = 0; i < packed.size(); ++i) {
    order[i] = static_cast<uint32_t>(packed[i]);
  }
  return order;
}

template <typename Compare>
SortOrder directOrder(std::size_t n, Compare&& compare) {
  SortOrder order(n);
  std::iota(order.begin(), order.end(), 0u);
  listQuickSort(order, [&](uint32_t a, uint32_t b) { return compare(a, b); });
  return order;
}

// Gives every distinct key an id: keys equal under the fold share one.
// packed[i] receives (id << 32 | i); reps[id] is the first entry of the id.
class KeyIds {
 public:
  KeyIds(const std::vector<std::string_view>& keys, bool fold) : m_keys(keys), m_fold(fold) {}

  // Ids count up in order of first appearance: keys b, a, b get ids 0, 1, 0 and reps becomes {0,
  // 1}. reps has to come in empty, since its size is the next id and m_hashes grows in step with
  // it. The index has only the lower half of the word, so n must fit in 32 bits.
  void assign(std::vector<uint64_t>& packed, std::vector<uint32_t>& reps) {
    const std::size_t n = m_keys.size();
    packed.resize(n);
    // Must be a power of two, because m_mask = capacity - 1 selects the slot by the low bits of
    // the hash.
    resize(1024);
    for (std::size_t i = 0; i < n; ++i) {
      const uint64_t h = wordHash(m_keys[i], m_fold);
      std::size_t slot = h & m_mask;
      uint32_t id;
      while (true) {
        const uint32_t held = m_slots[slot];
        if (held == 0) {
          id = static_cast<uint32_t>(reps.size());
          reps.push_back(static_cast<uint32_t>(i));
          m_hashes.push_back(h);
          m_slots[slot] = id + 1;
          break;
        }
        if (m_hashes[held - 1] == h && sameKey(m_keys[reps[held - 1]], m_keys[i])) {
          id = held - 1;
          break;
        }
        slot = (slot + 1) & m_mask;
      }
      packed[i] = (static_cast<uint64_t>(id) << 32) | i;
      // Keeps the table at most half full, so the probe loop always meets a free slot: the 513th
      // distinct key doubles 1024 slots to 2048.
      if (reps.size() * 2 > m_slots.size()) {
        resize(m_slots.size() * 2);
      }
    }
  }

 private:
  bool sameKey(std::string_view a, std::string_view b) const {
    return m_fold ? foldedEqual(a, b) : a == b;
  }

  // Places the known ids again from their stored hashes. They are distinct already, so no key is
  // compared and the first free slot will do.
  void resize(std::size_t capacity) {
    m_slots.assign(capacity, 0);
    m_mask = capacity - 1;
    for (std::size_t id = 0; id < m_hashes.size(); ++id) {
      std::size_t slot = m_hashes[id] & m_mask;
      while (m_slots[slot] != 0) {
        slot = (slot + 1) & m_mask;
      }
      m_slots[slot] = static_cast<uint32_t>(id + 1);
    }
  }

  const std::vector<std::string_view>& m_keys;
  bool m_fold;
  std::vector<uint32_t> m_slots;  // id + 1, 0 for a free slot
  std::vector<uint64_t> m_hashes;
  std::size_t m_mask = 0;
};

// Turns ids into ranks: reps sorted by compare (a strict weak order over
// the keys), equal neighbours sharing a rank.
template <typename Less, typename Equal>
void idsToRanks(std::vector<uint64_t>& packed, const std::vector<uint32_t>& reps, Less&& less,
                Equal&& equal) {
  // less and equal receive ids, not entry indexes. If the sorted ids are 2, 0, 1 and the keys of 0
  // and 1 are equal, id 2 gets rank 0 and ids 0 and 1 both get rank 1.
  std::vector<uint32_t> byOrder(reps.size());
  std::iota(byOrder.begin(), byOrder.end(), 0u);
  std::sort(byOrder.begin(), byOrder.end(), less);
  std::vector<uint32_t> rank(reps.size());
  uint32_t current = 0;
  for (std::size_t k = 0; k < byOrder.size(); ++k) {
    if (k > 0 && !equal(byOrder[k - 1], byOrder[k])) {
      ++current;
    }
    rank[byOrder[k]] = current;
  }
  for (uint64_t& item : packed) {
    item = (static_cast<uint64_t>(rank[item >> 32]) << 32) | static_cast<uint32_t>(item);
  }
}

// The order under folded (or plain) byte comparison of keys.
SortOrder byteOrder(const std::vector<std::string_view>& keys, bool fold) {
  const std::size_t n = keys.size();
  if (n <= kDirectSortLimit) {
    return directOrder(n,
                       [&](uint32_t a, uint32_t b) { return wordCompare(keys[a], keys[b], fold); });
  }
  std::vector<uint64_t> packed;
  std::vector<uint32_t> reps;
  KeyIds(keys, fold).assign(packed, reps);
  // Distinct keys never compare equal: the fold is the comparison's own.
  std::vector<uint64_t> prefixes(reps.size());
  for (std::size_t id = 0; id < reps.size(); ++id) {
    prefixes[id] = orderPrefix(keys[reps[id]], fold);
  }
  idsToRanks(
      packed, reps,
      [&](uint32_t a, uint32_t b) {
        // Unequal prefixes settle the order with one integer comparison; equal ones leave it to
        // the full keys.
        if (prefixes[a] != prefixes[b]) {
          return prefixes[a] < prefixes[b];
        }
        return wordCompare(keys[reps[a]], keys[reps[b]], fold) < 0;
      },
      [](uint32_t, uint32_t) { return false; });
  return sortPacked(packed);
}

}  // namespace

// The part after the first underscore: "a_b_c" gives "b_c", and an entry without one is its own
// key. The result views the entry's text, which must outlive it.
std::string_view tagKey(std::string_view entry) {
  const std::size_t underscore = entry.find('_');
  return underscore == std::string_view::npos ? entry : entry.substr(underscore + 1);
}

SortOrder entrySortOrder(const std::vector<std::string_view>& entries, bool caseSensitive) {
  return byteOrder(entries, !caseSensitive);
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
  std::vector<uint32_t> reps;
  // Different bytes may still be equal to the collation, so such keys get separate ids here and
  // are joined under one rank by the equality test below.
  KeyIds(keys, false).assign(packed, reps);
  idsToRanks(
      packed, reps,
      [&](uint32_t a, uint32_t b) { return localeCompare(keys[reps[a]], keys[reps[b]], true) < 0; },
      [&](uint32_t a, uint32_t b) {
        return localeCompare(keys[reps[a]], keys[reps[b]], true) == 0;
      });
  return sortPacked(packed);
}

// Largest count first. Above the limit, a count's rank is its place among the distinct counts: 5,
// 9, 5 gives distinct {9, 5} and ranks 1, 0, 1.
SortOrder countSortOrder(const std::vector<long long>& counts) {
  const std::size_t n = counts.size();
  if (n <= kDirectSortLimit) {
    return directOrder(n, [&](uint32_t a, uint32_t b) {
      return counts[a] > counts[b] ? -1 : (counts[a] < counts[b] ? 1 : 0);
    });
  }
  std::vector<long long> distinct(counts);
  std::sort(distinct.begin(), distinct.end(), std::greater<>());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<uint64_t> packed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto rank =
        std::lower_bound(distinct.begin(), distinct.end(), counts[i], std::greater<>()) -
        distinct.begin();
    packed[i] = (static_cast<uint64_t>(rank) << 32) | i;
  }
  return sortPacked(packed);
}

}  // namespace velmora
