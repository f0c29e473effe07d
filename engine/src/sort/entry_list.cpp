/*
 * Entries lie end to end in one text arena, each described by an offset and a length at the same
 * index of two arrays. addBytes stores text and returns its offset, which addSpan then turns into
 * an entry. Reordering moves only these numbers, never the text.
 */
#include "velmora/entry_list.h"

#include <utility>

#include "threads/parallel.h"

namespace velmora {

void EntryList::add(std::string_view entry) {
  addSpan(addBytes(entry), entry.size());
}

std::size_t EntryList::addBytes(std::string_view bytes) {
  const std::size_t offset = m_arena.size();
  m_arena.append(bytes);
  return offset;
}

void EntryList::addSpan(std::size_t offset, std::size_t length) {
  m_offsets.push_back(offset);
  m_lengths.push_back(static_cast<uint32_t>(length));
}

void EntryList::append(const EntryList& other) {
  // Taken before the arena grows: with 10 bytes held, the other list's offset 3 becomes 13.
  const std::size_t base = m_arena.size();
  m_arena.append(other.m_arena);
  m_offsets.reserve(m_offsets.size() + other.m_offsets.size());
  for (const uint64_t offset : other.m_offsets) {
    m_offsets.push_back(base + offset);
  }
  m_lengths.insert(m_lengths.end(), other.m_lengths.begin(), other.m_lengths.end());
}

void EntryList::clear() {
  m_arena.clear();
  m_offsets.clear();
  m_lengths.clear();
}

void EntryList::reserve(std::size_t entries, std::size_t bytes) {
  m_offsets.reserve(entries);
  m_lengths.reserve(entries);
  m_arena.reserve(bytes);
}

void EntryList::permute(const std::vector<uint32_t>& order) {
  // Position i takes the span of old entry order[i], so {2, 0, 1} puts the third entry first;
  // separate arrays keep the old spans readable meanwhile.
  std::vector<uint64_t> offsets(order.size());
  std::vector<uint32_t> lengths(order.size());
  parallelFor(order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      offsets[i] = m_offsets[order[i]];
      lengths[i] = m_lengths[order[i]];
    }
  });
  m_offsets.swap(offsets);
  m_lengths.swap(lengths);
}

TStringList EntryList::toStringList() const {
  TStringList list;
  list.caseSensitive = caseSensitive;
  list.nameValueSeparator = nameValueSeparator;
  list.entries.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) {
    // Copies the text out of the arena.
    list.add(std::string((*this)[i]));
  }
  return list;
}

}  // namespace velmora
