#include "sort/key_ranks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "threads/parallel.h"

namespace velmora::detail {

namespace {

// The most distinct keys for which the ranks pay: their table stays small
// enough for the caches, and sorting them is a small part of the work.
constexpr std::size_t kMostDistinct = std::size_t{1} << 19;
// The slots of the first table tried, which stays in a core's cache.
constexpr std::size_t kFirstTable = std::size_t{1} << 16;

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

// A hash of the key's bytes, eight at a time.
uint64_t hashKey(const KeyedIndex& key) {
  uint64_t h = mix(key.prefix ^ key.size);
  for (std::size_t at = 8; at < key.size; at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data + at, std::min<std::size_t>(8, key.size - at));
    h = mix(h ^ word) * 0x9e3779b97f4a7c15ULL;
  }
  return mix(h);
}

// The kinds of the keys: equal keys share a slot of a table that every
// worker fills at once. A slot holds the upper half of its key's hash and
// the position + 1 of the first key found of its kind (0: free).
class KeyKinds {
 public:
  // A table of capacity slots (a power of two).
  explicit KeyKinds(std::size_t capacity) : m_capacity(capacity) {
    m_slots.reset(new std::atomic<uint64_t>[m_capacity]);
    for (std::size_t s = 0; s < m_capacity; ++s) {
      m_slots[s].store(0, std::memory_order_relaxed);
    }
  }

  // Sets slotOf[k] to the slot of keys[k]'s kind. False when there are more
  // kinds than half the table holds.
  bool find(const std::vector<KeyedIndex>& keys, std::vector<uint32_t>& slotOf) {
    const std::size_t mask = m_capacity - 1;
    const std::size_t mostKinds = m_capacity / 2;
    std::atomic<std::size_t> kinds{0};
    std::atomic<bool> tooMany{false};
    slotOf.resize(keys.size());
    parallelFor(keys.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end && !tooMany.load(std::memory_order_relaxed); ++k) {
        const KeyedIndex& key = keys[k];
        const uint64_t hash = hashKey(key);
        const uint64_t tag = hash & kTagBits;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
          uint64_t held = m_slots[s].load(std::memory_order_acquire);
          if (held == 0) {
            if (kinds.fetch_add(1, std::memory_order_relaxed) >= mostKinds) {
              tooMany.store(true, std::memory_order_relaxed);
              break;
            }
            if (m_slots[s].compare_exchange_strong(held, tag | (k + 1),
                                                   std::memory_order_acq_rel)) {
              slotOf[k] = static_cast<uint32_t>(s);
              break;
            }
            kinds.fetch_sub(1, std::memory_order_relaxed);
          }
          if ((held & kTagBits) == tag && compareKeys(keys[first(held)], key) == 0) {
            slotOf[k] = static_cast<uint32_t>(s);
            break;
          }
        }
      }
    });
    return !tooMany.load();
  }

  std::size_t capacity() const { return m_capacity; }
  // The position of the first key of slot s's kind, or -1 for a free slot.
  long firstOf(std::size_t s) const {
    const uint64_t held = m_slots[s].load(std::memory_order_relaxed);
    return held == 0 ? -1 : static_cast<long>(first(held));
  }

 private:
  static constexpr uint64_t kTagBits = 0xFFFFFFFF00000000ULL;
  static std::size_t first(uint64_t held) { return static_cast<uint32_t>(held) - 1; }

  std::size_t m_capacity;
  std::unique_ptr<std::atomic<uint64_t>[]> m_slots;
};

}  // namespace

bool rankedOrder(const std::vector<KeyedIndex>& keys, std::vector<uint64_t>& ranked) {
  ranked.clear();
  const std::size_t count = keys.size();
  if (count < 2 || count >= UINT32_MAX) {
    return false;
  }
  // The smallest table that holds the kinds: a small one stays in the
  // cache, and a pass over a table too small ends once it is half full.
  std::size_t capacity = kFirstTable;
  std::vector<uint32_t> slotOf;
  std::unique_ptr<KeyKinds> kinds;
  for (;;) {
    kinds = std::make_unique<KeyKinds>(capacity);
    if (kinds->find(keys, slotOf)) {
      break;
    }
    if (capacity >= 2 * kMostDistinct || capacity >= 2 * count) {
      return false;
    }
    capacity = std::min(8 * capacity, 2 * kMostDistinct);
  }
  // One key of each kind, with its slot as the index; distinct keys have
  // one order, however they are sorted.
  std::vector<KeyedIndex> distinct;
  for (std::size_t s = 0; s < kinds->capacity(); ++s) {
    if (const long at = kinds->firstOf(s); at >= 0) {
      const KeyedIndex& key = keys[static_cast<std::size_t>(at)];
      distinct.push_back({key.prefix, key.data, key.size, static_cast<uint32_t>(s)});
    }
  }
  sortRecordsInParallel(distinct,
                        [](const KeyedIndex& a, const KeyedIndex& b) { return compareKeys(a, b); });
  std::vector<uint32_t> rankOfSlot(kinds->capacity());
  for (std::size_t r = 0; r < distinct.size(); ++r) {
    rankOfSlot[distinct[r].index] = static_cast<uint32_t>(r);
  }
  // The rank above, the key's index below: compared by the rank alone.
  ranked.resize(count);
  parallelFor(count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      ranked[k] = (static_cast<uint64_t>(rankOfSlot[slotOf[k]]) << 32) | keys[k].index;
    }
  });
  sortRecordsInParallel(ranked, [](uint64_t a, uint64_t b) {
    const uint64_t x = a >> 32;
    const uint64_t y = b >> 32;
    return x < y ? -1 : (x > y ? 1 : 0);
  });
  return true;
}

}  // namespace velmora::detail
