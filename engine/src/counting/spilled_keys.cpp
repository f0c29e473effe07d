/*
 * Spills keyed hits to a file as sorted runs and later merges them into groups without loading the
 * runs whole. Each spill joins the batches it is given into one key table, sorts the distinct
 * keys, and appends their records and then one key place per hit. Merging streams the key records
 * alone, one reader per run, while reloading also reads the hits' places to rebuild the runs in
 * hit order. Runs must be spilled in hit order, because hit numbers continue from one run to the
 * next.
 */
#include "counting/spilled_keys.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <queue>
#include <string>

namespace velmora::detail {
namespace {

// True when a's decimal sorts after b's as bytes: the later of two entries
// "KEY###a" and "KEY###b" of one key.
bool decimalAfter(uint32_t a, uint32_t b) {
  // A uint32_t has at most 10 digits, so 16 bytes suffice. As text, 9 comes after 10, since "9" >
  // "1".
  char da[16];
  char db[16];
  const std::size_t na = static_cast<std::size_t>(std::to_chars(da, da + sizeof da, a).ptr - da);
  const std::size_t nb = static_cast<std::size_t>(std::to_chars(db, db + sizeof db, b).ptr - db);
  return std::string_view(da, na) > std::string_view(db, nb);
}

// Copied to and from the file as raw bytes, so field order and widths are the record format: 12
// bytes, then size bytes of key.
struct KeyHeader {
  uint32_t size;
  uint32_t count;
  uint32_t lastHit;  // of its hits, the one whose decimal sorts last
};

// Reads one run's key records in order, a large piece at a time.
class KeyReader {
 public:
  // Loads the first record at once, so a reader is either done or has a key to show.
  KeyReader(const SpillFile& file, uint64_t at, uint64_t end) : m_file(file), m_at(at), m_end(end) {
    next();
  }

  bool done() const { return m_done; }
  std::string_view key() const { return m_key; }
  const KeyHeader& header() const { return m_header; }

  void next() {
    // m_at runs ahead of the records handed out by what is still buffered, so both must be used
    // up.
    if (m_at == m_end && m_from == m_buffer.size()) {
      m_done = true;
      return;
    }
    read(&m_header, sizeof m_header);
    m_key.resize(m_header.size);
    read(m_key.data(), m_key.size());
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;

  // A record may straddle two pieces, hence the loop. Asking for more than is left before m_end
  // would never return, as each refill would be empty.
  void read(void* into, std::size_t size) {
    auto* to = static_cast<char*>(into);
    while (size > 0) {
      if (m_from == m_buffer.size()) {
        m_buffer.resize(static_cast<std::size_t>(std::min<uint64_t>(kPiece, m_end - m_at)));
        m_file.readAt(m_at, m_buffer.data(), m_buffer.size());
        m_at += m_buffer.size();
        m_from = 0;
      }
      const std::size_t n = std::min(size, m_buffer.size() - m_from);
      std::memcpy(to, m_buffer.data() + m_from, n);
      m_from += n;
      to += n;
      size -= n;
    }
  }

  const SpillFile& m_file;
  uint64_t m_at;
  uint64_t m_end;
  std::string m_buffer;
  std::size_t m_from = 0;
  KeyHeader m_header{};
  std::string m_key;
  bool m_done = false;
};

}  // namespace

// The runs' keys are made one table, each key with its count and its last
// hit, sorted, and written with each hit's key place after them.
void SpilledKeys::spill(std::vector<KeyedHits>& runs) {
  KeyTable joined;
  std::vector<uint32_t> keyOfHit;
  for (KeyedHits& run : runs) {
    // Ids are local to each run's table; this maps them to the joined table's.
    std::vector<uint32_t> joinedId(run.table.size());
    for (uint32_t id = 0; id < run.table.size(); ++id) {
      joinedId[id] = joined.idOf(run.table.key(id));
    }
    for (const uint32_t id : run.keyOfHit) {
      keyOfHit.push_back(joinedId[id]);
    }
    run = KeyedHits();
  }
  runs.clear();
  if (keyOfHit.empty()) {
    return;
  }
  std::vector<uint32_t> counts(joined.size(), 0);
  std::vector<uint32_t> lastHit(joined.size(), 0);
  for (std::size_t k = 0; k < keyOfHit.size(); ++k) {
    // Numbered across all spills, so that last hits of different runs can be compared.
    const auto hit = static_cast<uint32_t>(m_hits + k);
    const uint32_t id = keyOfHit[k];
    // Of hits 9, 10 and 11, hit 9 stays the last.
    if (counts[id]++ == 0 || decimalAfter(hit, lastHit[id])) {
      lastHit[id] = hit;
    }
  }
  std::vector<std::string_view> keys(joined.size());
  for (uint32_t id = 0; id < keys.size(); ++id) {
    keys[id] = joined.key(id);
  }
  // Must agree with compareGroupKeys under the same m_fold, or the merge would split groups.
  const std::vector<uint32_t> order = groupKeyOrder(keys, m_fold);
  std::vector<uint32_t> placeOf(joined.size());
  std::string bytes;
  for (uint32_t place = 0; place < order.size(); ++place) {
    const uint32_t id = order[place];
    placeOf[id] = place;
    const std::string_view key = joined.key(id);
    const KeyHeader header{static_cast<uint32_t>(key.size()), counts[id], lastHit[id]};
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(key);
  }
  for (uint32_t& id : keyOfHit) {
    id = placeOf[id];
  }
  if (!m_file) {
    m_file.emplace();
  }
  Run run;
  run.keys = static_cast<uint32_t>(order.size());
  run.hits = static_cast<uint32_t>(keyOfHit.size());
  run.keysAt = m_file->append(bytes.data(), bytes.size());
  run.keysEnd = run.keysAt + bytes.size();
  run.hitsAt = m_file->append(keyOfHit.data(), keyOfHit.size() * sizeof(uint32_t));
  // Recorded only after both appends, so an append that throws leaves no run pointing at
  // incomplete data.
  m_runs.push_back(run);
  m_hits += keyOfHit.size();
}

std::vector<KeyedHits> SpilledKeys::reload() const {
  std::vector<KeyedHits> runs;
  for (const Run& run : m_runs) {
    KeyedHits& back = runs.emplace_back();
    for (KeyReader reader(*m_file, run.keysAt, run.keysEnd); !reader.done(); reader.next()) {
      // A run's keys are distinct, so the key at place p gets id p and the stored places serve as
      // ids unchanged.
      back.table.idOf(reader.key());
    }
    back.table.freeze();
    back.keyOfHit.resize(run.hits);
    m_file->readAt(run.hitsAt, back.keyOfHit.data(), run.hits * sizeof(uint32_t));
  }
  return runs;
}

// A merge of the runs' sorted keys: the keys that compare equal, from any
// run, are one group; it shows the key of the hit whose decimal sorts last.
void SpilledKeys::mergeGroups(
    const std::function<void(std::string_view key, uint32_t freq)>& emit) const {
  std::vector<KeyReader> readers;
  readers.reserve(m_runs.size());
  for (const Run& run : m_runs) {
    readers.emplace_back(*m_file, run.keysAt, run.keysEnd);
  }
  // The queue keeps its greatest element on top, so the reversed comparison brings up the smallest
  // key.
  const auto after = [&](std::size_t a, std::size_t b) {
    return compareGroupKeys(readers[a].key(), readers[b].key(), m_fold) > 0;
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(after)> next(after);
  for (std::size_t r = 0; r < readers.size(); ++r) {
    if (!readers[r].done()) {
      next.push(r);
    }
  }
  std::string first;  // the group's first key, which the others compare equal to
  std::string shown;
  uint32_t freq = 0;
  uint32_t lastHit = 0;
  while (!next.empty()) {
    const std::size_t r = next.top();
    // Taken out before it advances: the queue compares readers by their current keys, which must
    // not change while queued.
    next.pop();
    KeyReader& reader = readers[r];
    if (freq > 0 && compareGroupKeys(first, reader.key(), m_fold) != 0) {
      emit(shown, freq);
      freq = 0;
    }
    // With case ignored, "the" (2 hits, last 9) and "The" (3 hits, last 12) give "the" with 5, as
    // "9" sorts after "12".
    if (freq == 0) {
      first = reader.key();
      shown = reader.key();
      lastHit = reader.header().lastHit;
    } else if (decimalAfter(reader.header().lastHit, lastHit)) {
      shown = reader.key();
      lastHit = reader.header().lastHit;
    }
    freq += reader.header().count;
    reader.next();
    if (!reader.done()) {
      next.push(r);
    }
  }
  // No later key closes the last group; without any runs nothing is emitted.
  if (freq > 0) {
    emit(shown, freq);
  }
}

}  // namespace velmora::detail
