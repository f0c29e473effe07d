// The hits of a search held compactly: each hit refers by offsets to the
// text of its line, and every line that has hits is held once, in an arena,
// however many hits it has. A hit costs 32 bytes beyond that text, its place
// in its file included. Reading
// a hit gives a view whose Left, Center, Right and FileName are the texts of
// the hit record (TResultStr) without copying them.
//
// Copies of a list share its text, and its hits until one of the copies
// changes: a copy costs nothing until then (and 32 bytes per hit when it
// does), and the text lives as long as any list that refers to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/blocked_vector.h"
#include "velmora/index_iterator.h"
#include "velmora/tokens.h"

namespace velmora {

// One hit as its record's texts, valid while the list it came from (or the
// line it was cut from) lives.
struct HitView {
  std::string_view Left;
  std::string_view Center;
  std::string_view Right;
  std::string_view FileName;

  // The hit as a record with its own strings.
  TResultStr record() const;
};

// Where a hit's texts stand in the line it was found in (byte offsets).
struct HitPieces {
  uint32_t leftBegin = 0;
  uint32_t leftSize = 0;
  uint32_t centerBegin = 0;
  uint32_t centerSize = 0;
  uint32_t rightBegin = 0;
  uint32_t rightSize = 0;
};

// Where a hit's node stands in its file: the index of its line in the file
// and the number of tokens of that line before the node, as the line is
// searched (trimmed and, for raw data, normalised; pad tokens not counted).
struct HitPlace {
  std::size_t line = 0;
  std::size_t nodeToken = 0;

  bool operator==(const HitPlace&) const = default;
};

// The view of pieces cut from line.
HitView viewOf(std::string_view line, const HitPieces& pieces, std::string_view fileName);

class HitList {
 public:
  HitList();
  // Hits given as records (drill-downs, tests): their texts are copied in.
  HitList(const TArrResultStr& records);  // NOLINT(google-explicit-constructor)
  HitList(const HitList&);
  HitList(HitList&&) noexcept;
  HitList& operator=(const HitList&);
  HitList& operator=(HitList&&) noexcept;
  ~HitList();

  std::size_t size() const { return m_refs ? m_refs->hits.size() : 0; }
  bool empty() const { return size() == 0; }
  HitView operator[](std::size_t i) const;

  // Drops every hit and this list's hold on their text (which goes when no
  // copy holds it either).
  void clear();
  void swap(HitList& other) noexcept;
  // Lets go of the hits before i and of the text only they refer to, for a
  // list read once from the front; they must not be read again. Does
  // nothing to the text when a copy shares it or hits were taken from other
  // lists.
  void releaseBefore(std::size_t i);

  // Appends the hits found in one line: the part of line that they cover is
  // copied in once, and each hit refers to it.
  void addLine(std::string_view line, std::span<const HitPieces> pieces, std::string_view fileName);
  // Appends one hit, copying its texts in.
  void push_back(const TResultStr& hit);
  void push_back(const HitView& hit);
  // Appends hit i of from, sharing from's text.
  void appendFrom(const HitList& from, std::size_t i);
  // Appends every hit of other in order, taking over its text.
  void append(HitList&& other);

  // Moves the text into one chunk of its exact size, for a list that is
  // complete (a block of a search handed on). Does nothing when a copy
  // shares the text or hits were taken from other lists.
  void compact();

  // Every hit as a record with its own strings.
  TArrResultStr records() const;

  // Where hit i stands in its file; none for a hit given as a record, or
  // one past the lines a place can tell (2^32 - 1). A hit taken from
  // another list keeps its place.
  std::optional<HitPlace> placeOf(std::size_t i) const;
  // Gives the hits from first on the places, one per hit in order.
  // REQUIRES: first + places.size() <= size().
  void setPlaces(std::size_t first, std::span<const HitPlace> places);

  using const_iterator = IndexIterator<HitList, HitView>;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  struct Text;  // the arena: chunks of line text and the file names

 private:
  // The pieces stand in order in the text: the left at text, the centre
  // centerGap bytes after the left's end, the right rightGap bytes after
  // the centre's end (an empty piece stands where the one before it ends).
  static constexpr uint32_t kNoLine = UINT32_MAX;
  struct Ref {
    const char* text = nullptr;  // where the hit's left piece starts
    uint32_t leftSize = 0;
    uint32_t centerSize = 0;
    uint32_t rightSize = 0;
    uint16_t centerGap = 0;
    uint16_t rightGap = 0;
    uint32_t line = kNoLine;  // the place, when the search told it
    uint32_t nodeToken = 0;
  };
  static_assert(sizeof(Ref) <= 32, "a held hit costs 32 bytes beside its text");
  // Hits from firstHit on, up to the next run's first, were found in file.
  struct FileRun {
    std::size_t firstHit = 0;
    const std::string* file = nullptr;  // held by a Text
  };
  struct Refs {
    BlockedVector<Ref> hits;
    std::vector<FileRun> files;  // a run for each change of file, in hit order
    void push_back(const Ref& ref, const std::string* file);
    const std::string& fileOf(std::size_t i) const;
  };

  Text& ownText();
  // The hits to change: this list's alone, copied first when a copy shares them.
  Refs& ownRefs();
  const std::string* fileNamed(std::string_view fileName);
  void holdTextsOf(const HitList& from);

  std::shared_ptr<Refs>
      m_refs;  // null: no hits; past its small first block, never moved as it grows
  std::shared_ptr<Text> m_own;                  // where this list copies text to
  std::vector<std::shared_ptr<Text>> m_shared;  // texts of hits taken from other lists
};

}  // namespace velmora
