/*
 * Holds display records as small Refs that point into shared arenas, where each record's three
 * texts lie side by side. Copying or filtering a set copies only Refs and shares the arenas, and
 * the text lives until the last set that holds its arena is gone. Sets are filled by a Builder
 * when the count is known, or by an Appender when it is not, and are then merged by append or
 * joined, which move arenas without touching the text.
 */
#include "velmora/display_records.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "memory/text_chunks.h"
#include "threads/parallel.h"

namespace velmora {

struct DisplayRecords::Arena : TextChunks {};

TResultStr RecordView::record() const {
  TResultStr out;
  out.Left = Left;
  out.Center = Center;
  out.Right = Right;
  out.FileName = FileName;
  out.HitIndex = HitIndex;
  return out;
}

DisplayRecords::DisplayRecords() = default;
// A copy has its own Refs but shares the arenas, so the pointers in both sets stay valid whichever
// is destroyed first.
DisplayRecords::DisplayRecords(const DisplayRecords&) = default;
DisplayRecords::DisplayRecords(DisplayRecords&&) noexcept = default;
DisplayRecords& DisplayRecords::operator=(const DisplayRecords&) = default;
DisplayRecords& DisplayRecords::operator=(DisplayRecords&&) noexcept = default;
DisplayRecords::~DisplayRecords() = default;

DisplayRecords::DisplayRecords(const TArrResultStr& records) {
  Builder builder(records.size(), 1);
  Builder::Writer writer = builder.writer(0, 0);
  for (const TResultStr& record : records) {
    writer.add(record.Left, record.Center, record.Right, record.FileName, record.HitIndex);
  }
  *this = builder.take();
}

// The borders are found by adding sizes: with a left text of 3 bytes and a centre of 4, the right
// one starts at byte 7. The views point into the arena and must not outlive it. k is not checked.
RecordView DisplayRecords::operator[](std::size_t k) const {
  const Ref& ref = m_refs[k];
  return {.Left = {ref.text, ref.leftSize},
          .Center = {ref.text + ref.leftSize, ref.centerSize},
          .Right = {ref.text + ref.leftSize + ref.centerSize, ref.rightSize},
          .FileName = *ref.file,
          .HitIndex = ref.hitIndex};
}

void DisplayRecords::clear() {
  // Swapping with an empty vector gives the memory back, whereas clear alone would keep the
  // capacity.
  std::vector<Ref>().swap(m_refs);
  m_arenas.clear();
}

// The hit indexes stay as they were and are not renumbered. All arenas are kept, even if few
// records remain.
DisplayRecords DisplayRecords::keptWhere(const std::function<bool(int32_t hitIndex)>& keep) const {
  DisplayRecords out;
  out.m_arenas = m_arenas;
  for (const Ref& ref : m_refs) {
    if (keep(ref.hitIndex)) {
      out.m_refs.push_back(ref);
    }
  }
  return out;
}

TArrResultStr DisplayRecords::records() const {
  TArrResultStr out;
  out.reserve(m_refs.size());
  for (std::size_t k = 0; k < m_refs.size(); ++k) {
    out.push_back((*this)[k].record());
  }
  return out;
}

bool DisplayRecords::operator==(const DisplayRecords& other) const {
  if (size() != other.size()) {
    return false;
  }
  // Goes through the views, because the Refs of equal records in different arenas hold different
  // addresses.
  for (std::size_t k = 0; k < size(); ++k) {
    if ((*this)[k] != other[k]) {
      return false;
    }
  }
  return true;
}

// The Refs get their full number at once, so the vector never grows and the raw pointers given to
// writers stay valid. Each part has its own arena, so parts that fill separate ranges share
// nothing they write to.
DisplayRecords::Builder::Builder(std::size_t count, unsigned parts)
    : m_refs(count), m_arenas(std::max(parts, 1u)) {
  for (auto& arena : m_arenas) {
    arena = std::make_shared<Arena>();
  }
}

// begin is the first record the part fills. The ranges must not overlap and must stay within the
// count, as neither is checked: two parts of 10 records could begin at 0 and 5.
DisplayRecords::Builder::Writer DisplayRecords::Builder::writer(unsigned part, std::size_t begin) {
  return Writer(*m_arenas[part], m_refs.data() + begin);
}

DisplayRecords DisplayRecords::Builder::take() {
  DisplayRecords records;
  records.m_refs = std::move(m_refs);
  for (auto& arena : m_arenas) {
    // Records whose texts are all empty may still point to a file name, so an arena with files but
    // no chunks has to be kept.
    if (!arena->chunks.empty() || !arena->files.empty()) {
      records.m_arenas.push_back(std::move(arena));
    }
  }
  // No arenas are left after this, so writer must not be called again.
  m_arenas.clear();
  return records;
}

namespace {

// Fills ref with its texts, copied side by side into one chunk of arena.
void fillRef(DisplayRecords::Arena& arena, DisplayRecords::Ref& ref, std::string_view left,
             std::string_view center, std::string_view right, std::string_view fileName,
             int32_t hitIndex);

}  // namespace

void DisplayRecords::Builder::Writer::add(std::string_view left, std::string_view center,
                                          std::string_view right, std::string_view fileName,
                                          int32_t hitIndex) {
  fillRef(m_arena, m_refs[m_count++], left, center, right, fileName, hitIndex);
}

DisplayRecords::Appender::Appender() : m_arena(std::make_shared<Arena>()) {}

void DisplayRecords::Appender::add(std::string_view left, std::string_view center,
                                   std::string_view right, std::string_view fileName,
                                   int32_t hitIndex) {
  // The Refs may move as the vector grows, which is harmless since nothing points to them; they
  // point only into the arena.
  fillRef(*m_arena, m_refs.emplace_back(), left, center, right, fileName, hitIndex);
}

DisplayRecords DisplayRecords::Appender::take() {
  // A small file's block writes a few hundred bytes into its first chunk:
  // they move into a chunk of their exact size, so that the many blocks of
  // small files in flight hold their text and not whole chunks.
  Arena& arena = *m_arena;
  if (arena.chunks.size() == 1 && arena.room != 0) {
    // At least one byte, for records whose texts are all empty.
    PageChunk exact(std::max<std::size_t>(arena.used[0], 1));
    const char* from = arena.chunks[0].get();
    std::memcpy(exact.get(), from, arena.used[0]);
    for (Ref& ref : m_refs) {
      // Keeps each text's distance from the chunk's start: one at byte 120 is again at byte 120.
      // This must happen before the old chunk is replaced, while from still points into it.
      ref.text = exact.get() + (ref.text - from);
    }
    arena.chunks[0] = std::move(exact);
    // The new chunk is full, so the arena must not count the old one's free bytes as its own.
    arena.room = 0;
  }
  DisplayRecords records;
  // Leaves an empty list, and below a new arena, so the Appender can be filled again.
  records.m_refs = std::exchange(m_refs, {});
  if (!records.m_refs.empty()) {
    records.m_arenas.push_back(std::exchange(m_arena, std::make_shared<Arena>()));
  }
  return records;
}

// Adds hitOffset only to the records taken over: with 100, the hits 0 to 2 become 100 to 102. The
// other set is left empty.
void DisplayRecords::append(DisplayRecords&& other, int32_t hitOffset) {
  const std::size_t from = m_refs.size();
  m_refs.insert(m_refs.end(), other.m_refs.begin(), other.m_refs.end());
  for (std::size_t k = from; k < m_refs.size(); ++k) {
    m_refs[k].hitIndex += hitOffset;
  }
  for (auto& arena : other.m_arenas) {
    m_arenas.push_back(std::move(arena));
  }
  other.clear();
}

DisplayRecords DisplayRecords::joined(std::vector<DisplayRecords>&& parts) {
  // Running totals: parts of 3, 0 and 4 records give 0, 3, 3, 7, so part p fills the records from
  // starts[p] up to starts[p + 1].
  std::vector<std::size_t> starts(parts.size() + 1, 0);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    starts[p + 1] = starts[p] + parts[p].size();
  }
  DisplayRecords out;
  out.m_refs.resize(starts.back());
  // Shared out by records, not by parts: a few large parts or many small
  // ones keep every core as busy.
  parallelFor(starts.back(), [&](std::size_t begin, std::size_t end) {
    // Finds the part that holds record begin. In the example, begin = 3 finds 7 as the first
    // larger total and steps back to part 2, passing over the empty part 1.
    auto p = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), begin) -
                                      starts.begin() - 1);
    for (std::size_t k = begin; k < end; ++p) {
      const std::size_t stop = std::min(end, starts[p + 1]);
      const Ref* from = parts[p].m_refs.data() + (k - starts[p]);
      // Hit indexes that count from 0 within their part come out counting through the whole: in
      // the example, part 2 has 3 added.
      const auto offset = static_cast<int32_t>(starts[p]);
      for (; k < stop; ++k, ++from) {
        Ref& to = out.m_refs[k];
        to = *from;
        to.hitIndex += offset;
      }
    }
  });
  // Refs hold addresses and not arena numbers, so the order of the arenas does not matter.
  for (DisplayRecords& part : parts) {
    for (auto& arena : part.m_arenas) {
      out.m_arenas.push_back(std::move(arena));
    }
  }
  parts.clear();
  return out;
}

namespace {

void fillRef(DisplayRecords::Arena& arena, DisplayRecords::Ref& ref, std::string_view left,
             std::string_view center, std::string_view right, std::string_view fileName,
             int32_t hitIndex) {
  // The three texts side by side in one chunk.
  char* text = arena.take(left.size() + center.size() + right.size());
  // Must be stored before text is moved on by the copies.
  ref.text = text;
  // copy returns the end of what it wrote, so the next text follows without a gap, as operator[]
  // expects.
  text = std::copy(left.begin(), left.end(), text);
  text = std::copy(center.begin(), center.end(), text);
  std::copy(right.begin(), right.end(), text);
  ref.file = arena.intern(fileName);
  // Sizes are kept in 32 bits, so a single text must be shorter than 4 GiB.
  ref.leftSize = static_cast<uint32_t>(left.size());
  ref.centerSize = static_cast<uint32_t>(center.size());
  ref.rightSize = static_cast<uint32_t>(right.size());
  ref.hitIndex = hitIndex;
}

}  // namespace

}  // namespace velmora
