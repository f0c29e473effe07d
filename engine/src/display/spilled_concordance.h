// A concordance whose display records do not fit in the memory budget: the
// records go to a spill file as they come, their sort keys in sorted runs,
// and the document is written from there in the order the in-memory record
// sort gives, ties included.
//
// The record quicksort's order of equal keys depends on every key, so it is
// found in memory over the keys' ranks (12 bytes a record): the runs of keys
// are merged once to rank them (in ranges of keys side by side), the ranks
// are sorted as the keys would be, and the records are then dealt by their
// place in that order into buckets that each fit in the budget (by several
// dealers), which are written out one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "display/sort_keys.h"
#include "memory/spill_file.h"
#include "velmora/display_records.h"
#include "velmora/progress.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"

namespace velmora::detail {

// What records of these sizes hold while they are sorted and rendered in
// memory: their texts, twice (the texts and the sort's key copies), and
// what the sort holds for each record beside its texts.
std::uint64_t sortedRecordsBytes(std::size_t records, std::uint64_t textBytes);

// Records packed as the records file holds them, on the thread that made
// them; a record's file is its place in files until the concordance
// numbers it.
struct PackedRecords {
  std::string bytes;
  std::vector<uint32_t> sizes;     // each record's bytes
  std::vector<std::string> files;  // a name again each time it changes

  void add(const RecordView& record);
  bool empty() const { return sizes.empty(); }
  void clear();
};

// Appends record as the records file holds it, its file numbered fileId.
void packRecord(std::string& out, const RecordView& record, uint32_t fileId);

class SpilledConcordance {
 public:
  // The records are sorted by rule; at most about budget bytes are held.
  // Throws SpillError when no spill file can be made.
  SpilledConcordance(SortKeyRule rule, std::uint64_t budget);

  // The next record, in the order of the hits, with its key under the rule
  // (makeSortKey's; not read when the rule does not sort). Throws
  // std::runtime_error when the record alone, or the 16 bytes a record that
  // the sort holds, pass the budget; SpillError when a spill file cannot be
  // written.
  void add(const RecordView& record, std::string_view key);
  // The records packed, in the order of the hits, each with its key at
  // keySpans[k] (offset, size) in keysText, as add() takes them one by
  // one; packed ends empty.
  void addPacked(PackedRecords& packed, std::string_view keysText,
                 std::span<const std::pair<uint32_t, uint32_t>> keySpans);
  std::size_t size() const { return m_count; }

  // Streams the document of the sorted records to settings.textSink as
  // RenderConcordance does (REQUIRES: a sink, size() > 0); layout is that
  // of the last line. Once only.
  void render(const TColumnWidths& widths, bool rightFlush, const RenderSettings& settings,
              Progress& progress, TLineLayout& layout);
  // The records of the hits taken (taken[k] for the record added k-th, one
  // flag a record), in the sorted order, each with its hit number k: a
  // sample that is held instead of rendered. Once only, instead of render().
  DisplayRecords sampled(const std::vector<bool>& taken);

 private:
  struct RunKey {
    std::size_t offset;  // in m_runText
    uint32_t size;
    uint32_t index;
  };
  // An entry of a run that a merge of a range of keys may start at: its
  // place in m_keys, the records of the run before it, its key.
  struct RunMark {
    std::uint64_t offset;
    std::uint64_t recordsBefore;
    std::string key;
  };
  struct Run {
    std::uint64_t begin;
    std::uint64_t end;
    std::vector<RunMark> marks;  // in key order, a few per run
  };

  uint32_t fileIdOf(std::string_view name);
  // Throws when a record of text bytes, or one record more, passes the budget.
  void checkRoomFor(std::size_t text) const;
  void flushRecordsPast(std::size_t piece);
  void addKey(uint32_t index, std::string_view key);
  void flushRecords();
  void writeRun();
  // The record sort's order: order[k] is the index of the record on line k.
  std::vector<uint32_t> sortedOrder();
  // ranked[index] := (rank << 32) | index for every record, the ranks in
  // the order of the keys, equal for equal keys: the runs merged in ranges
  // of keys side by side.
  void rankKeys(std::vector<uint64_t>& ranked);

  SortKeyRule m_rule;
  std::uint64_t m_budget;
  std::size_t m_count = 0;
  std::vector<uint32_t> m_sizes;  // each record's bytes in the records file
  std::vector<std::string> m_files;
  std::unordered_map<std::string, uint32_t> m_fileIds;

  std::optional<SpillFile> m_records;  // the records in the order of the hits
  std::string m_recordBuffer;          // not yet written to m_records
  std::optional<SpillFile> m_keys;     // the sorted runs of keys
  std::vector<Run> m_runs;
  std::string m_runText;  // the keys of the run being gathered
  std::vector<RunKey> m_runKeys;
};

}  // namespace velmora::detail
