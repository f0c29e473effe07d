/*
 * Keeps display records compactly: a record's three texts lie end to end in an arena, and a small
 * reference holds their place, sizes, file name and hit number. A Builder hands out writers that
 * fill a part's arena through add(); done() must then run on each writer before take() moves
 * references and arenas into the result. Reading goes through operator[], whose views point into
 * the arenas and must not outlive them.
 */
#include "velmora/display_records.h"

#include <algorithm>

namespace velmora {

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
  writer.done();
  *this = builder.take();
}

// Only the start of the left text is stored, the others follow from the sizes: with sizes 2, 3 and
// 1, the center starts at text + 2 and the right at text + 5. k is not checked.
RecordView DisplayRecords::operator[](std::size_t k) const {
  const Ref& ref = m_refs[k];
  return {.Left = {ref.text, ref.leftSize},
          .Center = {ref.text + ref.leftSize, ref.centerSize},
          .Right = {ref.text + ref.leftSize + ref.centerSize, ref.rightSize},
          .FileName = *ref.file,
          .HitIndex = ref.hitIndex};
}

void DisplayRecords::clear() {
  // The swap gives the storage back, which clear() on the vector would keep.
  std::vector<Ref>().swap(m_refs);
  m_arenas.clear();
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
  for (std::size_t k = 0; k < size(); ++k) {
    if ((*this)[k] != other[k]) {
      return false;
    }
  }
  return true;
}

// The references get their full count here, so writers of separate ranges fill them in place
// without the vector moving.
DisplayRecords::Builder::Builder(std::size_t count, unsigned parts)
    : m_refs(count), m_arenas(std::max(parts, 1u)) {
  for (auto& arena : m_arenas) {
    arena = std::make_shared<Arena>();
  }
}

DisplayRecords::Builder::Writer DisplayRecords::Builder::writer(unsigned part, std::size_t begin) {
  return Writer(*m_arenas[part], m_refs.data() + begin);
}

DisplayRecords DisplayRecords::Builder::take() {
  DisplayRecords records;
  records.m_refs = std::move(m_refs);
  for (auto& arena : m_arenas) {
    // An arena that took a record has at least one file name, even if the texts were empty, so
    // only arenas no reference points to are dropped.
    if (!arena->text.empty() || !arena->files.empty()) {
      records.m_arenas.push_back(std::move(arena));
    }
  }
  m_arenas.clear();
  return records;
}

void DisplayRecords::Builder::Writer::add(std::string_view left, std::string_view center,
                                          std::string_view right, std::string_view fileName,
                                          int32_t hitIndex) {
  Ref& ref = m_refs[m_offsets.size()];
  // An offset, not a pointer, since the appends below may move the arena's text.
  m_offsets.push_back(m_arena.text.size());
  m_arena.text += left;
  m_arena.text += center;
  m_arena.text += right;
  // Records come file after file: the last name is almost always the one.
  if (m_arena.files.empty() || *m_arena.files.back() != fileName) {
    // Each name has its own allocation, so ref.file stays valid when the vector of names grows.
    m_arena.files.push_back(std::make_unique<const std::string>(fileName));
  }
  ref.file = m_arena.files.back().get();
  ref.leftSize = static_cast<uint32_t>(left.size());
  ref.centerSize = static_cast<uint32_t>(center.size());
  ref.rightSize = static_cast<uint32_t>(right.size());
  ref.hitIndex = hitIndex;
}

void DisplayRecords::Builder::Writer::done() {
  // Shrinking may move the text, so it comes before base is read.
  m_arena.text.shrink_to_fit();
  const char* base = m_arena.text.data();
  for (std::size_t k = 0; k < m_offsets.size(); ++k) {
    m_refs[k].text = base + m_offsets[k];
  }
  std::vector<std::size_t>().swap(m_offsets);
}

}  // namespace velmora
