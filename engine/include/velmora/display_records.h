// The display records of a concordance held compactly: the projected texts
// of each record (left, centre, right) side by side in arenas that the
// projection fills on every core, and a record of 32 bytes that refers to
// them. Reading record k gives a view with the fields of the display record
// (TResultStr: Left, Center, Right, FileName, HitIndex) without copying.
// Sorting moves the 32-byte records only.
//
// Copies share the arenas, which live as long as any copy refers to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/index_iterator.h"
#include "velmora/tokens.h"

namespace velmora {

struct RecordView {
  std::string_view Left;
  std::string_view Center;
  std::string_view Right;
  std::string_view FileName;
  int32_t HitIndex = 0;

  // The record with its own strings.
  TResultStr record() const;

  bool operator==(const RecordView&) const = default;
};

class DisplayRecords {
 public:
  DisplayRecords();
  // Records given as TResultStr (tests, records made elsewhere): their
  // texts are copied in.
  DisplayRecords(const TArrResultStr& records);  // NOLINT(google-explicit-constructor)
  DisplayRecords(const DisplayRecords&);
  DisplayRecords(DisplayRecords&&) noexcept;
  DisplayRecords& operator=(const DisplayRecords&);
  DisplayRecords& operator=(DisplayRecords&&) noexcept;
  ~DisplayRecords();

  std::size_t size() const { return m_refs.size(); }
  bool empty() const { return m_refs.empty(); }
  RecordView operator[](std::size_t k) const;
  RecordView back() const { return (*this)[m_refs.size() - 1]; }
  void clear();

  // Makes count records in parts written side by side: writer(part,
  // begin) for each part, whose add calls give records begin, begin + 1,
  // ... in order; take() once every part is written.
  class Builder;
  // Records made one at a time, their number not known beforehand.
  class Appender;

  // Appends other's records, their HitIndex raised by hitOffset, sharing
  // its texts; other ends empty.
  void append(DisplayRecords&& other, int32_t hitOffset);
  // The records of parts one after the other, each part's HitIndex raised
  // by the number of records before it, sharing their texts; copied on
  // every core. parts ends empty.
  static DisplayRecords joined(std::vector<DisplayRecords>&& parts);

  // Every record with its own strings.
  TArrResultStr records() const;

  // The records whose HitIndex keep accepts, in their order, sharing the
  // texts (a sample or a category of a concordance).
  DisplayRecords keptWhere(const std::function<bool(int32_t hitIndex)>& keep) const;

  // Equal when every record reads the same.
  bool operator==(const DisplayRecords& other) const;

  using const_iterator = IndexIterator<DisplayRecords, RecordView>;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_refs.size()}; }

  // Left unwritten when made: whoever makes one fills every field, so the
  // arrays of millions of records are first touched on the cores that fill
  // them, not zeroed beforehand on one.
  struct Ref {
    Ref() {}                  // NOLINT(modernize-use-equals-default)
    const char* text;         // the left text, then centre and right
    const std::string* file;  // held by an arena
    uint32_t leftSize;
    uint32_t centerSize;
    uint32_t rightSize;
    int32_t hitIndex;
  };
  struct Arena;  // the texts and file names of one part

  // The records' order changed by the engine's sorts: position k receives
  // the record at lo + order[k].index.
  template <typename Key>
  friend void applyRecordOrder(DisplayRecords& records, std::size_t lo,
                               const std::vector<Key>& order);
  // The records of parts, numbered one after the other as joined() numbers
  // them, in order: position k receives record order[k].index; parts ends
  // empty.
  template <typename Key>
  friend DisplayRecords joinRecordsInOrder(std::vector<DisplayRecords>&& parts,
                                           const std::vector<Key>& order);

 private:
  std::vector<Ref> m_refs;
  std::vector<std::shared_ptr<const Arena>> m_arenas;
};

// One part's records while they are written.
class DisplayRecords::Builder {
 public:
  class Writer {
   public:
    // The next record of the part: its texts and file name are copied.
    void add(std::string_view left, std::string_view center, std::string_view right,
             std::string_view fileName, int32_t hitIndex);

   private:
    friend class Builder;
    Writer(Arena& arena, Ref* refs) : m_arena(arena), m_refs(refs) {}
    Arena& m_arena;
    Ref* m_refs;
    std::size_t m_count = 0;
  };

  Builder(std::size_t count, unsigned parts);
  // A writer of part, whose records start at begin. A part may have
  // several writers in turn (one per run of records), all used by one
  // thread at a time.
  Writer writer(unsigned part, std::size_t begin);
  // The records, once every writer is done.
  DisplayRecords take();

 private:
  std::vector<Ref> m_refs;
  std::vector<std::shared_ptr<Arena>> m_arenas;
};

class DisplayRecords::Appender {
 public:
  Appender();
  // The next record: its texts and file name are copied.
  void add(std::string_view left, std::string_view center, std::string_view right,
           std::string_view fileName, int32_t hitIndex);
  std::size_t size() const { return m_refs.size(); }
  // The records added; the appender starts afresh.
  DisplayRecords take();

 private:
  std::vector<Ref> m_refs;
  std::shared_ptr<Arena> m_arena;
};

}  // namespace velmora
