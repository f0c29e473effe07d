#include "display/spilled_concordance.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <utility>

#include "display/line_renderer.h"
#include "display/ordered_document.h"
#include "sort/record_sort.h"
#include "threads/parallel.h"
#include "velmora/memory_budget.h"
#include "velmora/text.h"
#include "velmora/worker_budget.h"

namespace velmora::detail {
namespace {

// What the in-memory sort holds per record beside its texts: the record
// (32 bytes) twice while it is gathered into the sorted order, its key (24),
// rank and order (16), the slot of its kind (4), with room for the arrays'
// growth.
constexpr std::uint64_t kSortedBytesPerRecord = 160;
// What the spilled sort holds per record at most, while the runs are merged:
// its size, its rank and index, and its line. Beside them that step holds
// only its readers (an eighth of the budget), so these may take three
// quarters of it.
constexpr std::uint64_t kSpilledBytesPerRecord = 16;
// The records file is written and read in pieces of at most this.
constexpr std::size_t kLargestPiece = std::size_t{1} << 20;
// The least a buffer takes, however small the budget.
constexpr std::size_t kSmallestBuffer = 256;
constexpr std::size_t kRecordHeader = 4 * sizeof(uint32_t);

std::size_t share(std::uint64_t budget, std::uint64_t parts) {
  return static_cast<std::size_t>(
      std::max<std::uint64_t>(kSmallestBuffer, budget / std::max<std::uint64_t>(parts, 1)));
}

void putU32(std::string& out, uint32_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

uint32_t getU32(const char* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Items read in turn from bytes [begin, end) of a spill file, a buffer at
// a time.
class SpillReader {
 public:
  SpillReader(const SpillFile& file, std::uint64_t begin, std::uint64_t end, std::size_t buffer)
      : m_file(&file), m_at(begin), m_end(end), m_capacity(buffer) {}

  // True when n more bytes are there; they stay at data() until the next call.
  bool ensure(std::size_t n) {
    if (m_buffer.size() - m_pos >= n) {
      return true;
    }
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    const std::uint64_t left = m_end - m_at;
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(left, std::max(m_capacity, n) - m_buffer.size()));
    if (want > 0) {
      const std::size_t held = m_buffer.size();
      m_buffer.resize(held + want);
      m_file->readAt(m_at, m_buffer.data() + held, want);
      m_at += want;
    }
    return m_buffer.size() >= n;
  }
  const char* data() const { return m_buffer.data() + m_pos; }
  void skip(std::size_t n) { m_pos += n; }
  bool atEnd() const { return m_pos == m_buffer.size() && m_at == m_end; }

 private:
  const SpillFile* m_file;
  std::uint64_t m_at;
  std::uint64_t m_end;
  std::size_t m_capacity;
  std::string m_buffer;
  std::size_t m_pos = 0;
};

void corrupt() {
  throw SpillError("a spill file in the temporary folder reads back short");
}

// The distinct keys of one sorted run, in order, each with the indexes of
// its records.
struct RunCursor {
  SpillReader reader;
  std::string key;
  uint64_t prefix = 0;  // keyPrefix of key
  std::vector<uint32_t> indexes;

  bool next() {
    if (reader.atEnd()) {
      return false;
    }
    if (!reader.ensure(8)) {
      corrupt();
    }
    const uint32_t size = getU32(reader.data());
    const uint32_t count = getU32(reader.data() + 4);
    reader.skip(8);
    if (!reader.ensure(size + std::size_t{4} * count)) {
      corrupt();
    }
    key.assign(reader.data(), size);
    prefix = keyPrefix(key.data(), key.size());
    indexes.resize(count);
    std::memcpy(indexes.data(), reader.data() + size, std::size_t{4} * count);
    reader.skip(size + std::size_t{4} * count);
    return true;
  }
};

// Key order; equal keys of different runs take the same rank, in any order.
bool after(const RunCursor& a, const RunCursor& b) {
  if (a.prefix != b.prefix) {
    return a.prefix > b.prefix;
  }
  return compareBytes(a.key.data(), a.key.size(), b.key.data(), b.key.size()) > 0;
}

// Lines [first, first + views.size()) of the document.
struct BucketLines {
  std::size_t first;
  const std::vector<RecordView>* views;
  const RecordView& operator[](std::size_t k) const { return (*views)[k - first]; }
};

}  // namespace

void packRecord(std::string& out, const RecordView& record, uint32_t fileId) {
  putU32(out, static_cast<uint32_t>(record.Left.size()));
  putU32(out, static_cast<uint32_t>(record.Center.size()));
  putU32(out, static_cast<uint32_t>(record.Right.size()));
  putU32(out, fileId);
  out.append(record.Left).append(record.Center).append(record.Right);
}

void PackedRecords::add(const RecordView& record) {
  if (files.empty() || files.back() != record.FileName) {
    files.emplace_back(record.FileName);
  }
  const std::size_t before = bytes.size();
  packRecord(bytes, record, static_cast<uint32_t>(files.size() - 1));
  sizes.push_back(static_cast<uint32_t>(bytes.size() - before));
}

void PackedRecords::clear() {
  bytes.clear();
  sizes.clear();
  files.clear();
}

std::uint64_t sortedRecordsBytes(std::size_t records, std::uint64_t textBytes) {
  return 2 * textBytes + kSortedBytesPerRecord * records;
}

SpilledConcordance::SpilledConcordance(SortKeyRule rule, std::uint64_t budget)
    : m_rule(rule), m_budget(budget), m_records(std::in_place) {
  if (m_rule.sorts) {
    m_keys.emplace();
  }
}

uint32_t SpilledConcordance::fileIdOf(std::string_view name) {
  if (!m_files.empty() && m_files.back() == name) {
    return static_cast<uint32_t>(m_files.size() - 1);
  }
  const auto [at, added] =
      m_fileIds.try_emplace(std::string(name), static_cast<uint32_t>(m_files.size()));
  if (added) {
    m_files.emplace_back(name);
  }
  return at->second;
}

void SpilledConcordance::checkRoomFor(std::size_t text) const {
  if (text + kRecordHeader > m_budget) {
    throw std::runtime_error("a concordance line of " + memorySizeText(text) +
                             " does not fit in the memory budget (" + memorySizeText(m_budget) +
                             " of it for the concordance)");
  }
  if (kSpilledBytesPerRecord * (m_count + 1) > m_budget / 4 * 3 || m_count + 1 >= UINT32_MAX) {
    throw std::runtime_error("the memory budget (" + memorySizeText(m_budget) +
                             " of it for the concordance) is too small to sort more than " +
                             decimal(static_cast<long long>(m_count)) + " concordance lines");
  }
}

void SpilledConcordance::flushRecordsPast(std::size_t piece) {
  if (m_recordBuffer.size() >= piece) {
    m_records->append(m_recordBuffer.data(), m_recordBuffer.size());
    m_recordBuffer.clear();
  }
}

void SpilledConcordance::addKey(uint32_t index, std::string_view key) {
  if (!m_rule.sorts) {
    return;
  }
  m_runKeys.push_back({m_runText.size(), static_cast<uint32_t>(key.size()), index});
  m_runText += key;
  // The run's keys, their places and the keyed copy its sort makes.
  if (m_runText.size() + m_runKeys.size() * (sizeof(RunKey) + sizeof(KeyedIndex)) >=
      share(m_budget, 8)) {
    writeRun();
  }
}

void SpilledConcordance::add(const RecordView& record, std::string_view key) {
  const std::size_t text = record.Left.size() + record.Center.size() + record.Right.size();
  checkRoomFor(text);
  const auto index = static_cast<uint32_t>(m_count++);
  packRecord(m_recordBuffer, record, fileIdOf(record.FileName));
  m_sizes.push_back(static_cast<uint32_t>(kRecordHeader + text));
  flushRecordsPast(std::min(kLargestPiece, share(m_budget, 16)));
  addKey(index, key);
}

void SpilledConcordance::addPacked(PackedRecords& packed, std::string_view keysText,
                                   std::span<const std::pair<uint32_t, uint32_t>> keySpans) {
  std::vector<uint32_t> ids(packed.files.size());
  for (std::size_t f = 0; f < ids.size(); ++f) {
    ids[f] = fileIdOf(packed.files[f]);
  }
  const std::size_t piece = std::min(kLargestPiece, share(m_budget, 16));
  std::size_t at = 0;
  for (std::size_t k = 0; k < packed.sizes.size(); ++k) {
    const uint32_t size = packed.sizes[k];
    checkRoomFor(size - kRecordHeader);
    char* header = packed.bytes.data() + at;
    const uint32_t id = ids[getU32(header + 12)];
    std::memcpy(header + 12, &id, sizeof id);
    const auto index = static_cast<uint32_t>(m_count++);
    m_sizes.push_back(size);
    at += size;
    if (m_rule.sorts) {
      const auto& [keyAt, keySize] = keySpans[k];
      addKey(index, keysText.substr(keyAt, keySize));
    }
  }
  m_recordBuffer += packed.bytes;
  flushRecordsPast(piece);
  packed.clear();
}

void SpilledConcordance::writeRun() {
  if (m_runKeys.empty()) {
    return;
  }
  // Sorted on every core (in (key, index) order, one order whatever sort
  // makes it), then written a distinct key at a time: the contexts of a
  // frequent node repeat, and the merge then reads each once a run.
  const char* text = m_runText.data();
  std::vector<KeyedIndex> keys(m_runKeys.size());
  parallelFor(keys.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const RunKey& key = m_runKeys[k];
      keys[k] = keyedIndex(text + key.offset, key.size, key.index);
    }
  });
  sortRecordsInParallel(keys, [](const KeyedIndex& a, const KeyedIndex& b) {
    const int c = compareKeys(a, b);
    return c != 0 ? c : (a.index < b.index ? -1 : (a.index > b.index ? 1 : 0));
  });
  const std::uint64_t begin = m_keys->size();
  Run run{begin, 0, {}};
  std::string out;
  const std::size_t piece = std::min(kLargestPiece, share(m_budget, 16));
  // A few dozen marks a run, so that its merge splits into as many ranges.
  const std::size_t markSpacing = share(m_budget, 8 * 32);
  std::uint64_t written = 0;  // of the run, before out
  std::uint64_t nextMark = 0;
  // At most so many indexes an entry, so that a reader of the merge holds
  // little however many records share a key (an entry more has it again).
  constexpr std::size_t kMostIndexes = 1024;
  for (std::size_t k = 0; k < keys.size();) {
    std::size_t end = k + 1;
    while (end < keys.size() && end - k < kMostIndexes && compareKeys(keys[k], keys[end]) == 0) {
      ++end;
    }
    if (written + out.size() >= nextMark) {
      run.marks.push_back(
          {begin + written + out.size(), k, std::string(keys[k].data, keys[k].size)});
      nextMark = written + out.size() + markSpacing;
    }
    putU32(out, keys[k].size);
    putU32(out, static_cast<uint32_t>(end - k));
    out.append(keys[k].data, keys[k].size);
    for (; k < end; ++k) {
      putU32(out, keys[k].index);
    }
    if (out.size() >= piece) {
      m_keys->append(out.data(), out.size());
      written += out.size();
      out.clear();
    }
  }
  if (!out.empty()) {
    m_keys->append(out.data(), out.size());
  }
  run.end = m_keys->size();
  m_runs.push_back(std::move(run));
  m_runText.clear();
  m_runKeys.clear();
}

void SpilledConcordance::rankKeys(std::vector<uint64_t>& ranked) {
  // The ranges' first keys: marks evenly spaced among all runs' marks. A
  // rank need only keep the order of the keys (the quicksort over the ranks
  // compares them), so range r's ranks start at the records before it.
  std::vector<std::string_view> marks;
  for (const Run& run : m_runs) {
    for (const RunMark& mark : run.marks) {
      marks.emplace_back(mark.key);
    }
  }
  const auto less = [](std::string_view a, std::string_view b) {
    return compareBytes(a.data(), a.size(), b.data(), b.size()) < 0;
  };
  std::sort(marks.begin(), marks.end(), less);
  const std::size_t wanted = std::min<std::size_t>(workerBudget(), marks.size());
  std::vector<std::string_view> firsts;  // of ranges 1, 2, ...
  for (std::size_t r = 1; r < wanted; ++r) {
    const std::string_view key = marks[r * marks.size() / wanted];
    if (firsts.empty() ? less(marks.front(), key) : less(firsts.back(), key)) {
      firsts.push_back(key);
    }
  }
  const std::size_t ranges = firsts.size() + 1;
  const std::size_t runs = m_runs.size();
  const std::size_t buffer = share(m_budget / 8, runs * ranges);
  // cursors[r][j]: run j from the first entry of range r on; before[r][j]:
  // the run's records ahead of that entry.
  std::vector<std::vector<RunCursor>> cursors(ranges);
  std::vector<std::vector<std::uint64_t>> before(ranges, std::vector<std::uint64_t>(runs, 0));
  std::vector<std::vector<char>> live(ranges, std::vector<char>(runs, 0));
  const auto eachRange = [ranges](const auto& work) {
    parallelParts(ranges, static_cast<unsigned>(ranges),
                  [&work](unsigned, std::size_t begin, std::size_t end) {
                    for (std::size_t r = begin; r < end; ++r) {
                      work(r);
                    }
                  });
  };
  eachRange([&](std::size_t r) {
    for (std::size_t j = 0; j < runs; ++j) {
      const Run& run = m_runs[j];
      std::uint64_t from = run.begin;
      std::uint64_t records = 0;
      if (r > 0) {
        // The last mark below the range's first key; the entries up to the
        // key are skipped and counted.
        const std::string_view first = firsts[r - 1];
        const auto mark =
            std::partition_point(run.marks.begin(), run.marks.end(),
                                 [&](const RunMark& m) { return less(m.key, first); });
        if (mark != run.marks.begin()) {
          from = std::prev(mark)->offset;
          records = std::prev(mark)->recordsBefore;
        }
      }
      RunCursor& cursor = cursors[r].emplace_back(
          RunCursor{SpillReader(*m_keys, from, run.end, buffer), {}, 0, {}});
      bool more = cursor.next();
      while (more && r > 0 && less(cursor.key, firsts[r - 1])) {
        records += cursor.indexes.size();
        more = cursor.next();
      }
      before[r][j] = records;
      live[r][j] = more ? 1 : 0;
    }
  });
  eachRange([&](std::size_t r) {
    uint64_t rank = 0;
    for (std::size_t j = 0; j < runs; ++j) {
      rank += before[r][j];
    }
    const bool bounded = r + 1 < ranges;
    const std::string_view end = bounded ? firsts[r] : std::string_view();
    std::vector<RunCursor>& mine = cursors[r];
    const auto inRange = [&](const RunCursor& cursor) { return !bounded || less(cursor.key, end); };
    const auto later = [&mine](std::size_t a, std::size_t b) { return after(mine[a], mine[b]); };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later);
    for (std::size_t j = 0; j < runs; ++j) {
      if (live[r][j] != 0 && inRange(mine[j])) {
        heap.push(j);
      }
    }
    std::string previous;
    uint64_t previousPrefix = 0;
    bool first = true;
    while (!heap.empty()) {
      const std::size_t j = heap.top();
      heap.pop();
      RunCursor& cursor = mine[j];
      if (first || cursor.prefix != previousPrefix || cursor.key != previous) {
        rank += first ? 0 : 1;
        first = false;
        previous = cursor.key;
        previousPrefix = cursor.prefix;
      }
      for (const uint32_t index : cursor.indexes) {
        ranked[index] = (rank << 32) | index;
      }
      if (cursor.next() && inRange(cursor)) {
        heap.push(j);
      }
    }
  });
}

std::vector<uint32_t> SpilledConcordance::sortedOrder() {
  std::vector<uint32_t> order(m_count);
  if (!m_rule.sorts || m_count < 2) {
    for (std::size_t k = 0; k < m_count; ++k) {
      order[k] = static_cast<uint32_t>(k);
    }
    return order;
  }
  writeRun();
  // The merged runs rank the keys; the ranks, sorted as the record
  // quicksort sorts the keys they stand for, give its order.
  std::vector<uint64_t> ranked(m_count);
  rankKeys(ranked);
  m_keys.reset();
  m_runs.clear();
  sortRecordsInParallel(ranked, [](uint64_t a, uint64_t b) {
    const uint64_t x = a >> 32;
    const uint64_t y = b >> 32;
    return x < y ? -1 : (x > y ? 1 : 0);
  });
  for (std::size_t k = 0; k < m_count; ++k) {
    order[k] = static_cast<uint32_t>(ranked[k]);
  }
  return order;
}

void SpilledConcordance::flushRecords() {
  if (!m_recordBuffer.empty()) {
    m_records->append(m_recordBuffer.data(), m_recordBuffer.size());
    std::string().swap(m_recordBuffer);
  }
}

DisplayRecords SpilledConcordance::sampled(const std::vector<bool>& taken) {
  flushRecords();
  // The taken records' bytes, read in the order of the hits; then appended
  // in the sorted order.
  std::string held;
  std::vector<uint32_t> heldIndexes;
  std::vector<std::size_t> heldAt;
  {
    SpillReader reader(*m_records, 0, m_records->size(),
                       std::min(kLargestPiece, share(m_budget, 16)));
    for (std::size_t index = 0; index < m_count; ++index) {
      const std::size_t size = m_sizes[index];
      if (!reader.ensure(size)) {
        corrupt();
      }
      if (index < taken.size() && taken[index]) {
        heldIndexes.push_back(static_cast<uint32_t>(index));
        heldAt.push_back(held.size());
        held.append(reader.data(), size);
      }
      reader.skip(size);
    }
  }
  m_records.reset();
  std::vector<uint32_t>().swap(m_sizes);
  DisplayRecords::Appender sample;
  for (const uint32_t index : sortedOrder()) {
    const auto found = std::lower_bound(heldIndexes.begin(), heldIndexes.end(), index);
    if (found == heldIndexes.end() || *found != index) {
      continue;
    }
    const char* item = held.data() + heldAt[static_cast<std::size_t>(found - heldIndexes.begin())];
    const uint32_t left = getU32(item);
    const uint32_t center = getU32(item + 4);
    const uint32_t right = getU32(item + 8);
    const char* text = item + kRecordHeader;
    sample.add({text, left}, {text + left, center}, {text + left + center, right},
               m_files[getU32(item + 12)], static_cast<int32_t>(index));
  }
  return sample.take();
}

void SpilledConcordance::render(const TColumnWidths& widths, bool rightFlush,
                                const RenderSettings& settings, Progress& progress,
                                TLineLayout& layout) {
  flushRecords();
  const std::size_t n = m_count;
  std::vector<uint32_t> lineOf(n);
  // Buckets of consecutive lines, each of at most a share of the budget
  // (one line at least): starts[b] is the first line of bucket b.
  std::vector<std::size_t> starts;
  std::vector<std::uint64_t> bucketBytes;
  {
    const std::vector<uint32_t> order = sortedOrder();
    // Two buckets are held at once while the document is written.
    const std::size_t bucketShare = share(m_budget, 32);
    std::uint64_t bytes = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const uint32_t index = order[k];
      lineOf[index] = static_cast<uint32_t>(k);
      const std::uint64_t size = m_sizes[index] + sizeof(uint32_t);
      if (starts.empty() || (bytes > 0 && bytes + size > bucketShare)) {
        starts.push_back(k);
        bucketBytes.push_back(0);
        bytes = 0;
      }
      bytes += size;
      bucketBytes.back() += size;
    }
  }
  // Each record, with its line, dealt to the bucket of its line, by dealers
  // that each read a stretch of the records file. A bucket's records are
  // placed by their lines when it is read, so the order they come in is free.
  SpillFile bucketFile;
  std::mutex bucketFileMutex;  // guards bucketFile's appends and pieces
  std::vector<std::vector<std::pair<std::uint64_t, std::size_t>>> pieces(starts.size());
  {
    const std::size_t dealers =
        std::clamp<std::size_t>(n / kSmallestBuffer, 1, std::max(workerBudget(), 1u));
    std::vector<std::size_t> firstOf(dealers + 1, n);
    std::vector<std::uint64_t> offsetOf(dealers + 1, m_records->size());
    std::uint64_t offset = 0;
    for (std::size_t d = 0, index = 0; d < dealers; ++d) {
      firstOf[d] = n * d / dealers;
      for (; index < firstOf[d]; ++index) {
        offset += m_sizes[index];
      }
      offsetOf[d] = offset;
    }
    std::vector<uint32_t>().swap(m_sizes);
    const std::size_t bufferShare = share(m_budget / 8, starts.size() * dealers);
    const std::size_t readShare = std::min(kLargestPiece, share(m_budget / 16, dealers));
    const auto deal = [&](std::size_t d) {
      std::vector<std::string> buffers(starts.size());
      const auto flush = [&](std::size_t b) {
        std::string& buffer = buffers[b];
        const std::lock_guard lock(bucketFileMutex);
        pieces[b].emplace_back(bucketFile.append(buffer.data(), buffer.size()), buffer.size());
        buffer.clear();
      };
      SpillReader reader(*m_records, offsetOf[d], offsetOf[d + 1], readShare);
      for (std::size_t index = firstOf[d]; index < firstOf[d + 1]; ++index) {
        if (!reader.ensure(kRecordHeader)) {
          corrupt();
        }
        const char* header = reader.data();
        const std::size_t size =
            kRecordHeader + getU32(header) + getU32(header + 4) + getU32(header + 8);
        if (!reader.ensure(size)) {
          corrupt();
        }
        const uint32_t line = lineOf[index];
        const auto b = static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), std::size_t{line}) - starts.begin() - 1);
        std::string& buffer = buffers[b];
        putU32(buffer, line);
        buffer.append(reader.data(), size);
        reader.skip(size);
        if (buffer.size() >= bufferShare) {
          flush(b);
        }
      }
      for (std::size_t b = 0; b < buffers.size(); ++b) {
        if (!buffers[b].empty()) {
          flush(b);
        }
      }
    };
    parallelParts(dealers, static_cast<unsigned>(dealers),
                  [&deal](unsigned, std::size_t begin, std::size_t end) {
                    for (std::size_t d = begin; d < end; ++d) {
                      deal(d);
                    }
                  });
  }
  m_records.reset();
  std::vector<uint32_t>().swap(lineOf);

  std::string frame;
  appendDocumentOpening(frame, settings);
  settings.textSink(frame);
  progress.range(static_cast<int>(n));
  const bool steps = progress.followsLines();
  const int lines = static_cast<int>(n);
  // A bucket is read and laid out while the one before it is written
  // (two buckets held, an eighth of the budget); their storage is reused.
  struct LoadedBucket {
    std::string data;
    std::vector<RecordView> views;  // line first + k at k
  };
  LoadedBucket loaded[2];
  const auto firstLine = [&starts](std::size_t b) { return starts[b]; };
  const auto lineCount = [&starts, n](std::size_t b) {
    return (b + 1 < starts.size() ? starts[b + 1] : n) - starts[b];
  };
  const auto load = [&](std::size_t b, LoadedBucket& into) {
    const std::size_t first = firstLine(b);
    std::string& data = into.data;
    data.clear();
    data.reserve(static_cast<std::size_t>(bucketBytes[b]));
    for (const auto& [offset, size] : pieces[b]) {
      const std::size_t held = data.size();
      data.resize(held + size);
      bucketFile.readAt(offset, data.data() + held, size);
    }
    std::vector<std::pair<std::uint64_t, std::size_t>>().swap(pieces[b]);
    into.views.assign(lineCount(b), RecordView{});
    for (std::size_t at = 0; at < data.size();) {
      const char* item = data.data() + at;
      const uint32_t line = getU32(item);
      const uint32_t left = getU32(item + 4);
      const uint32_t center = getU32(item + 8);
      const uint32_t right = getU32(item + 12);
      const char* text = item + 4 + kRecordHeader;
      into.views[line - first] = {.Left = {text, left},
                                  .Center = {text + left, center},
                                  .Right = {text + left + center, right},
                                  .FileName = m_files[getU32(item + 16)],
                                  .HitIndex = static_cast<int32_t>(line)};
      at += 4 + kRecordHeader + left + center + right;
    }
  };
  load(0, loaded[0]);
  for (std::size_t b = 0; b < starts.size(); ++b) {
    const std::size_t first = firstLine(b);
    const std::size_t count = lineCount(b);
    const std::vector<RecordView>& views = loaded[b % 2].views;
    const auto write = [&] {
      const BucketLines bucketLines{first, &views};
      writeLinesInOrder(
          count, progress.yieldFn(),
          [&](std::size_t begin, std::size_t end, std::string& out) {
            LineRenderer(widths, settings, rightFlush, lines)
                .render(bucketLines, static_cast<int>(first + begin), static_cast<int>(first + end),
                        out, [](int) {});
          },
          settings.textSink,
          [&](std::size_t written) {
            const int done = static_cast<int>(first + written);
            if (steps) {
              progress.step(done, outputtingLineText(done, lines - done));
            }
            if (progress.yields()) {
              progress.yield();
            }
          });
    };
    if (b + 1 < starts.size()) {
      forkJoin([&] { load(b + 1, loaded[(b + 1) % 2]); }, write);
    } else {
      write();
      layout = LineRenderer(widths, settings, rightFlush, lines).layoutOf(views.back(), lines - 1);
    }
  }
  frame.clear();
  appendDocumentClosing(frame, settings);
  if (!frame.empty()) {
    settings.textSink(frame);
  }
  progress.step(lines, {});
}

}  // namespace velmora::detail
