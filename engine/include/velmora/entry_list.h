// A string list held compactly: every entry is a span of one byte arena, so a
// corpus of millions of tokens costs its bytes plus 12 bytes per entry
// instead of one heap string each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/string_list.h"

namespace velmora {

class EntryList {
 public:
  bool caseSensitive = false;     // read by the alphabetical compare rule
  char nameValueSeparator = '=';  // between an entry's text and its count

  std::size_t size() const { return m_offsets.size(); }
  bool empty() const { return m_offsets.empty(); }
  // The view is valid until the next add, addBytes or clear (the arena may
  // move); indexes stay valid across adds.
  std::string_view operator[](std::size_t i) const {
    return std::string_view(m_arena).substr(m_offsets[i], m_lengths[i]);
  }

  // Copies entry into the arena.
  void add(std::string_view entry);
  // Appends bytes to the arena without making an entry; returns their offset,
  // so that several entries can share them through addSpan.
  std::size_t addBytes(std::string_view bytes);
  // An entry made of arena bytes [offset, offset + length).
  void addSpan(std::size_t offset, std::size_t length);

  // Appends the entries of other, copying their bytes.
  void append(const EntryList& other);

  void clear();
  void reserve(std::size_t entries, std::size_t bytes);
  // Reorders the entries: entry i becomes the former entry order[i].
  // REQUIRES: order is a permutation of 0 .. size()-1.
  void permute(const std::vector<uint32_t>& order);

  const std::string& arena() const { return m_arena; }
  TStringList toStringList() const;

 private:
  std::string m_arena;
  std::vector<uint64_t> m_offsets;
  std::vector<uint32_t> m_lengths;
};

}  // namespace velmora
