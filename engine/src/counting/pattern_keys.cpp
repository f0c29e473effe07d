#include "counting/pattern_keys.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "counting/clusters.h"
#include "counting/group_record.h"
#include "counting/key_table.h"
#include "display/ordered_document.h"
#include "display/token_projector.h"
#include "sort/decimal_order.h"
#include "sort/record_sort.h"
#include "text/folded_text.h"
#include "velmora/code_page.h"
#include "velmora/grouping.h"

namespace velmora::detail {
namespace {

void appendKeyField(std::string& key, const std::string& text) {
  appendContext(key, text.empty() ? kGroupPlaceholder : std::string_view(text));
}

void widen(TColumnWidths& into, const TColumnWidths& by) {
  into.LeftWidth = std::max(into.LeftWidth, by.LeftWidth);
  into.CenterWidth = std::max(into.CenterWidth, by.CenterWidth);
  into.RightWidth = std::max(into.RightWidth, by.RightWidth);
}

// The distinct keys of one shard of the hashes, numbered within the shard:
// an open-address table of the keys' hashes over views of the runs' keys.
class ShardKeys {
 public:
  ShardKeys() { m_slots.assign(1024, 0); }

  uint32_t idOf(std::string_view key, uint64_t hash) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    for (;; slot = (slot + 1) & mask) {
      const uint32_t held = m_slots[slot];
      if (held == 0) {
        break;
      }
      if (m_hashes[held - 1] == hash && keys[held - 1] == key) {
        return held - 1;
      }
    }
    const auto id = static_cast<uint32_t>(keys.size());
    keys.push_back(key);
    m_hashes.push_back(hash);
    if (keys.size() * 10 > m_slots.size() * 7) {
      m_slots.assign(m_slots.size() * 2, 0);
      for (uint32_t k = 0; k < keys.size(); ++k) {
        place(k);
      }
    } else {
      m_slots[slot] = id + 1;
    }
    return id;
  }

  std::vector<std::string_view> keys;

 private:
  void place(uint32_t id) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = m_hashes[id] & mask;
    while (m_slots[slot] != 0) {
      slot = (slot + 1) & mask;
    }
    m_slots[slot] = id + 1;
  }

  std::vector<uint64_t> m_hashes;
  std::vector<uint32_t> m_slots;  // id + 1; 0 for a free slot
};

// The shard of a key's hash: its upper half, which the tables' slots
// (taken from the lower bits) do not depend on.
unsigned shardOf(uint64_t hash, unsigned shards) {
  return static_cast<unsigned>(((hash >> 32) * shards) >> 32);
}

}  // namespace

PatternKeyer::PatternKeyer(std::string_view leftMode, std::string_view centerMode,
                           std::string_view rightMode, std::string_view sepClass, CodePage cp)
    : m_modes{leftMode, centerMode, rightMode}, m_cp(cp), m_projector(sepClass) {}

void PatternKeyer::add(const HitView& hit, KeyedHits& into) {
  m_projector.project(hit.Left, m_modes[0], m_left);
  m_projector.project(hit.Center, m_modes[1], m_center);
  m_projector.project(hit.Right, m_modes[2], m_right);
  TColumnWidths& widths = into.widths;
  widths.LeftWidth = std::max(widths.LeftWidth, displayWidth(m_cp, m_left));
  widths.CenterWidth = std::max(widths.CenterWidth, displayWidth(m_cp, m_center));
  widths.RightWidth = std::max(widths.RightWidth, displayWidth(m_cp, m_right));
  m_key.clear();
  appendKeyField(m_key, m_left);
  m_key += '\t';
  appendContext(m_key, m_center);
  m_key += '\t';
  appendKeyField(m_key, m_right);
  into.keyOfHit.push_back(into.table.idOf(m_key));
}

// The runs' keys are dealt to shards by their hashes, and each shard numbers
// its own on its own thread and copies them into one block of their size; a key's number in the
// whole is its shard's first number plus its number in the shard. The runs, which hold each key
// once per block it is met in, go once their hits are numbered. Which key gets which number does
// not matter: the grouping orders the keys by their texts.
PatternKeys mergeKeyedHits(std::vector<KeyedHits> runs) {
  PatternKeys result;
  std::vector<std::size_t> firstHit(runs.size() + 1, 0);
  std::size_t keyCount = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    runs[r].table.freeze();
    widen(result.widths, runs[r].widths);
    result.anyHoldsHash = result.anyHoldsHash || runs[r].table.anyHoldsHash;
    firstHit[r + 1] = firstHit[r] + runs[r].keyOfHit.size();
    keyCount += runs[r].table.size();
  }
  const unsigned shards = workerCount(keyCount);
  // The shard of every key of every run, and its number in its shard.
  std::vector<std::vector<uint8_t>> shardOfKey(runs.size());
  std::vector<std::vector<uint32_t>> inShard(runs.size());
  parallelFor(runs.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      const KeyTable& table = runs[r].table;
      shardOfKey[r].resize(table.size());
      inShard[r].resize(table.size());
      for (uint32_t id = 0; id < table.size(); ++id) {
        shardOfKey[r][id] = static_cast<uint8_t>(shardOf(table.hash(id), shards));
      }
    }
  });
  // Each shard's distinct keys, then copied into one block of their size.
  std::vector<ShardKeys> shardKeys(shards);
  result.arenas.resize(shards);
  parallelParts(shards, shards, [&](unsigned shard, std::size_t, std::size_t) {
    ShardKeys& own = shardKeys[shard];
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::vector<uint8_t>& shardOfRun = shardOfKey[r];
      const KeyTable& table = runs[r].table;
      for (uint32_t id = 0; id < shardOfRun.size(); ++id) {
        if (shardOfRun[id] == shard) {
          inShard[r][id] = own.idOf(table.key(id), table.hash(id));
        }
      }
    }
    std::size_t bytes = 0;
    for (const std::string_view key : own.keys) {
      bytes += key.size();
    }
    result.arenas[shard] = std::make_unique<char[]>(bytes);
    char* to = result.arenas[shard].get();
    for (std::string_view& key : own.keys) {
      std::copy(key.begin(), key.end(), to);
      key = std::string_view(to, key.size());
      to += key.size();
    }
  });
  std::vector<uint32_t> firstOfShard(shards + 1, 0);
  for (unsigned shard = 0; shard < shards; ++shard) {
    firstOfShard[shard + 1] =
        firstOfShard[shard] + static_cast<uint32_t>(shardKeys[shard].keys.size());
  }
  // Each run's hits numbered in the whole; the run then goes.
  result.keyOfHit.resize(firstHit.back());
  parallelFor(runs.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      const std::vector<uint32_t>& local = runs[r].keyOfHit;
      for (std::size_t k = 0; k < local.size(); ++k) {
        const uint32_t id = local[k];
        result.keyOfHit[firstHit[r] + k] = firstOfShard[shardOfKey[r][id]] + inShard[r][id];
      }
      runs[r] = KeyedHits();
      std::vector<uint8_t>().swap(shardOfKey[r]);
      std::vector<uint32_t>().swap(inShard[r]);
    }
  });
  result.keys.resize(firstOfShard[shards]);
  parallelParts(shards, shards, [&](unsigned shard, std::size_t, std::size_t) {
    std::copy(shardKeys[shard].keys.begin(), shardKeys[shard].keys.end(),
              result.keys.begin() + firstOfShard[shard]);
    shardKeys[shard] = ShardKeys();
  });
  return result;
}

PatternKeys projectPatternKeys(std::string_view leftMode, std::string_view centerMode,
                               std::string_view rightMode, const HitList& source,
                               std::string_view sepClass, const YieldFn& yield) {
  const CodePage cp = activeCodePage();
  const std::size_t count = source.size();
  const unsigned parts = workerCount(count);
  std::vector<KeyedHits> runs(parts);
  runInParts(count, parts, yield,
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               PatternKeyer keyer(leftMode, centerMode, rightMode, sepClass, cp);
               KeyedHits& own = runs[part];
               own.keyOfHit.reserve(end - begin);
               for (std::size_t i = begin; i < end; ++i) {
                 if (partYield) {
                   partYield();
                 }
                 keyer.add(source[i], own);
               }
             });
  return mergeKeyedHits(std::move(runs));
}

namespace {

// A block's hits keyed on the thread that searches it.
class KeyedBlock final : public HitBlock {
 public:
  KeyedBlock(const std::string_view (&modes)[3], std::string_view sepClass, CodePage cp)
      : m_keyer(modes[0], modes[1], modes[2], sepClass, cp) {}

  void addLine(const LineHits& line) override {
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      m_keyer.add(line.hit(k), keyed);
    }
  }
  void searched() override {
    keyed.table.freeze();
    keyed.keyOfHit.shrink_to_fit();
  }

  KeyedHits keyed;

 private:
  PatternKeyer m_keyer;
};

}  // namespace

PatternKeyReceiver::PatternKeyReceiver(std::string_view leftMode, std::string_view centerMode,
                                       std::string_view rightMode, std::string_view sepClass)
    : m_modes{leftMode, centerMode, rightMode}, m_sepClass(sepClass), m_cp(activeCodePage()) {}

std::unique_ptr<HitBlock> PatternKeyReceiver::newBlock() const {
  return std::make_unique<KeyedBlock>(m_modes, m_sepClass, m_cp);
}

void PatternKeyReceiver::receive(HitBlock& block, std::span<const HitPlace> /*places*/) {
  auto& keyed = static_cast<KeyedBlock&>(block).keyed;
  if (keyed.keyOfHit.empty()) {
    return;
  }
  m_hits += keyed.keyOfHit.size();
  widen(m_widths, keyed.widths);
  m_anyHoldsHash = m_anyHoldsHash || keyed.table.anyHoldsHash;
  m_held += keyed.table.heldBytes() + keyed.keyOfHit.capacity() * sizeof(uint32_t);
  m_runs.push_back(std::move(keyed));
  if (m_spilled && m_held > m_spillOver && !m_anyHoldsHash && m_spillError.empty()) {
    // The search goes on; the failure ends the count when its keys are taken.
    try {
      m_spilled->spill(m_runs);
    } catch (const SpillError& error) {
      m_spillError = error.what();
    }
    m_held = 0;
  }
}

void PatternKeyReceiver::spillOver(std::size_t bytes, bool fold) {
  m_spillOver = bytes;
  m_spilled.emplace(fold);
}

PatternKeys PatternKeyReceiver::take() {
  std::vector<KeyedHits> runs;
  if (m_spilled && !m_spilled->empty()) {
    runs = m_spilled->reload();
  }
  m_spilled.reset();
  std::move(m_runs.begin(), m_runs.end(), std::back_inserter(runs));
  m_runs.clear();
  m_hits = 0;
  m_held = 0;
  PatternKeys keys = mergeKeyedHits(std::move(runs));
  keys.widths = m_widths;
  return keys;
}

std::optional<SpilledKeys> PatternKeyReceiver::takeSpilled() {
  if (!m_spillError.empty()) {
    throw SpillError(m_spillError);
  }
  if (!m_spilled || m_spilled->empty() || m_anyHoldsHash) {
    return std::nullopt;
  }
  m_spilled->spill(m_runs);
  m_hits = 0;
  m_held = 0;
  return std::exchange(m_spilled, std::nullopt);
}

namespace {

// A key "KEY#" as the sort reads it: its first sixteen bytes (folded when
// the case is ignored, zero-padded) as two numbers that order as the bytes
// do, so that most comparisons never reach the key's text, which lies in
// the blocks' tables all over memory.
struct MarkedKey {
  uint64_t head[2];
  const char* data;
  uint32_t size;
  uint32_t index;
};

constexpr std::size_t kHeadBytes = 16;

MarkedKey markedKeyOf(std::string_view key, uint32_t index, bool fold) {
  char bytes[kHeadBytes] = {};
  const std::size_t n = std::min(key.size(), kHeadBytes);
  std::memcpy(bytes, key.data(), n);
  if (n < kHeadBytes) {
    bytes[n] = '#';
  }
  MarkedKey marked{{}, key.data(), static_cast<uint32_t>(key.size()), index};
  for (std::size_t w = 0; w < 2; ++w) {
    uint64_t word = loadWord(bytes + 8 * w);
    marked.head[w] = toBigEndian(fold ? foldWord(word) : word);
  }
  return marked;
}

// wordCompare of "A#" and "B#" without either copy. No key holds "#".
int compareMarkedKeys(const MarkedKey& a, const MarkedKey& b, bool fold) {
  for (std::size_t w = 0; w < 2; ++w) {
    if (a.head[w] != b.head[w]) {
      return a.head[w] < b.head[w] ? -1 : 1;
    }
  }
  // Equal heads of two keys of at least sixteen bytes are equal first bytes.
  const std::size_t from = a.size >= kHeadBytes && b.size >= kHeadBytes ? kHeadBytes : 0;
  const std::size_t n = std::min(a.size, b.size);
  const int common = wordCompare(std::string_view(a.data + from, n - from),
                                 std::string_view(b.data + from, n - from), fold);
  if (common != 0 || a.size == b.size) {
    return common;
  }
  // The shorter key's "#" against the longer key's next byte.
  const bool aShorter = a.size < b.size;
  auto next = static_cast<unsigned char>(aShorter ? b.data[n] : a.data[n]);
  if (fold && next >= 'a' && next <= 'z') {
    next = static_cast<unsigned char>(next - ('a' - 'A'));
  }
  const bool hashFirst = static_cast<unsigned char>('#') < next;
  return hashFirst == aShorter ? -1 : 1;
}

// count empty records. Their pages are first touched on every core: one
// thread making millions of 168-byte records spent most of its time
// faulting the pages in.
TArrResultStr emptyRecords(std::size_t count) {
  TArrResultStr records;
  records.reserve(count);
  constexpr std::size_t kPage = 4096;
  auto* bytes = reinterpret_cast<unsigned char*>(records.data());
  const std::size_t pages = count * sizeof(TResultStr) / kPage;
  parallelFor(pages, [&](std::size_t begin, std::size_t end) {
    for (std::size_t page = begin; page < end; ++page) {
      bytes[page * kPage] = 0;
    }
  });
  records.resize(count);
  return records;
}

// Per key, the rank of "KEY#" among the keys' "KEY#" under CompareEntries
// (keys that compare equal share one): the keys are sorted on every core.
std::vector<uint32_t> markedKeyRanks(const std::vector<std::string_view>& keys, bool fold) {
  std::vector<MarkedKey> order(keys.size());
  parallelFor(keys.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      order[k] = markedKeyOf(keys[k], static_cast<uint32_t>(k), fold);
    }
  });
  if (fold) {
    sortRecordsInParallel(order, [](const MarkedKey& a, const MarkedKey& b) {
      return compareMarkedKeys(a, b, true);
    });
  } else {
    sortRecordsInParallel(order, [](const MarkedKey& a, const MarkedKey& b) {
      return compareMarkedKeys(a, b, false);
    });
  }
  // A new rank where a key differs from the one before it.
  std::vector<uint32_t> differs(order.size(), 0);
  parallelFor(order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = std::max<std::size_t>(begin, 1); k < end; ++k) {
      differs[k] = compareMarkedKeys(order[k - 1], order[k], fold) != 0 ? 1 : 0;
    }
  });
  std::vector<uint32_t> rankOfKey(keys.size());
  uint32_t rank = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    rank += differs[k];
    rankOfKey[order[k].index] = rank;
  }
  return rankOfKey;
}

}  // namespace

int compareGroupKeys(std::string_view a, std::string_view b, bool fold) {
  return compareMarkedKeys(markedKeyOf(a, 0, fold), markedKeyOf(b, 0, fold), fold);
}

std::vector<uint32_t> groupKeyOrder(const std::vector<std::string_view>& keys, bool fold) {
  const std::vector<uint32_t> rankOfKey = markedKeyRanks(keys, fold);
  std::vector<uint64_t> byRank(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    byRank[k] = uint64_t{rankOfKey[k]} << 32 | k;
  }
  sortRecordsInParallel(byRank,
                        [](uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); });
  std::vector<uint32_t> order(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    order[k] = static_cast<uint32_t>(byRank[k]);
  }
  return order;
}

// An entry is "KEY###i". With no "#" in any key, CompareEntries on two
// entries answers what it answers on "KEY#" of each unless those are equal,
// and then what it answers on the decimals i: the first difference lies
// inside the keys, or is the "#" against a byte of the longer key. The
// entries are all distinct (the hits are), so any sort leaves them in the
// one order the list quicksort gives: by the rank of "KEY#", then by the
// decimal. A run of equal keys is a run of equal ranks; its group shows the
// key of its last entry and lists the hits from last to first.
KeyGroups groupKeyRanks(const PatternKeys& keys, bool caseSensitive, bool byFreq) {
  const std::size_t count = keys.keyOfHit.size();
  if (count == 0) {
    return {};
  }
  const std::vector<uint32_t> rankOfKey = markedKeyRanks(keys.keys, !caseSensitive);
  const uint32_t ranks =
      rankOfKey.empty() ? 0 : *std::max_element(rankOfKey.begin(), rankOfKey.end()) + 1;

  // The hits of each rank, taken in the order of their decimals: each hit
  // as its rank above and its place in that order below, sorted on every
  // core (the numbers are distinct, so any sort gives this one order).
  std::vector<uint32_t> members = decimalOrder(count);
  std::vector<uint64_t> byRank(count);
  parallelFor(count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t place = begin; place < end; ++place) {
      byRank[place] = uint64_t{rankOfKey[keys.keyOfHit[members[place]]]} << 32 | place;
    }
  });
  sortRecordsInParallel(byRank,
                        [](uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); });
  // Every rank has a hit: first[rank] is where its hits start.
  std::vector<uint32_t> first(std::size_t{ranks} + 1, static_cast<uint32_t>(count));
  {
    std::vector<uint32_t> decimal = std::move(members);
    members.assign(count, 0);
    parallelFor(count, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        const auto rank = static_cast<uint32_t>(byRank[k] >> 32);
        members[k] = decimal[static_cast<uint32_t>(byRank[k])];
        if (k == 0 || static_cast<uint32_t>(byRank[k - 1] >> 32) != rank) {
          first[rank] = static_cast<uint32_t>(k);
        }
      }
    });
  }
  byRank = {};

  // The rank of the group at each place: the ranks in turn, or the order
  // SortByFreq gives the groups.
  std::vector<uint32_t> rankAt;
  if (byFreq) {
    std::vector<int32_t> freqs(ranks);
    for (uint32_t rank = 0; rank < ranks; ++rank) {
      freqs[rank] = static_cast<int32_t>(first[rank + 1] - first[rank]);
    }
    rankAt = freqOrder(freqs);
  } else {
    rankAt.resize(ranks);
    std::iota(rankAt.begin(), rankAt.end(), 0u);
  }
  return {std::move(members), std::move(first), std::move(rankAt)};
}

std::string_view KeyGroups::keyAt(const PatternKeys& keys, std::size_t place) const {
  return keys.keys[keys.keyOfHit[members[first[rankAt[place] + 1] - 1]]];
}

TArrResultStr groupPatternKeys(const PatternKeys& keys, bool caseSensitive, bool byFreq,
                               const YieldFn& yield, GroupHitNumbers* hits) {
  const std::size_t count = keys.keyOfHit.size();
  if (count == 0) {
    return {};
  }
  const KeyGroups grouped = groupKeyRanks(keys, caseSensitive, byFreq);
  const std::vector<uint32_t>& members = grouped.members;
  const std::vector<uint32_t>& first = grouped.first;
  const std::vector<uint32_t>& rankAt = grouped.rankAt;
  const auto ranks = static_cast<uint32_t>(rankAt.size());
  // Pieces of places of about equal numbers of hits, each group made at its
  // place, side by side; piece 0 yields once per hit on the calling thread.
  const unsigned parts = workerCount(count);
  std::vector<uint32_t> cuts = {0};
  {
    std::size_t hitsBefore = 0;
    unsigned part = 1;
    for (uint32_t place = 0; place < ranks && part < parts; ++place) {
      const uint32_t rank = rankAt[place];
      hitsBefore += first[rank + 1] - first[rank];
      if (hitsBefore >= count * part / parts) {
        if (place + 1 < ranks) {
          cuts.push_back(place + 1);
        }
        while (part < parts && hitsBefore >= count * part / parts) {
          ++part;
        }
      }
    }
  }
  cuts.push_back(ranks);
  if (hits != nullptr) {
    std::vector<uint32_t> sizes(ranks);
    for (uint32_t place = 0; place < ranks; ++place) {
      sizes[place] = first[rankAt[place] + 1] - first[rankAt[place]];
    }
    *hits = GroupHitNumbers::ofSizes(sizes);
  }
  TArrResultStr groups = emptyRecords(ranks);
  runInParts(cuts.size() - 1, static_cast<unsigned>(cuts.size() - 1), yield,
             [&](unsigned piece, std::size_t, std::size_t, const YieldFn& pieceYield) {
               for (uint32_t place = cuts[piece]; place < cuts[piece + 1]; ++place) {
                 const uint32_t rank = rankAt[place];
                 const uint32_t begin = first[rank];
                 const uint32_t end = first[rank + 1];
                 if (pieceYield) {
                   for (uint32_t k = begin; k < end; ++k) {
                     pieceYield();
                   }
                 }
                 if (hits != nullptr) {
                   std::reverse_copy(
                       members.begin() + begin, members.begin() + end,
                       hits->numbers().begin() + static_cast<std::ptrdiff_t>(hits->firstOf(place)));
                 }
                 groups[place] = groupRecordOf(grouped.keyAt(keys, place), end - begin, {});
               }
             });
  return groups;
}

}  // namespace velmora::detail
