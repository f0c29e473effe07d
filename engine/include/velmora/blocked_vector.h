// A growing array kept in blocks of fixed size: appending never moves what
// is there, so a list of tens of millions of small records grows without
// holding its old and its new storage at once (as a vector does when it
// doubles), and its memory is what it holds plus at most one block. Large
// blocks are pages of their own, given back to the system when let go,
// whichever thread made them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "velmora/mapped_allocator.h"

namespace velmora {

template <typename T>
class BlockedVector {
 public:
  static constexpr std::size_t kBlockBits = 16;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;

  BlockedVector() = default;
  BlockedVector(const BlockedVector& other) { append(other); }
  BlockedVector(BlockedVector&&) noexcept = default;
  BlockedVector& operator=(const BlockedVector& other) {
    if (this != &other) {
      clear();
      append(other);
    }
    return *this;
  }
  BlockedVector& operator=(BlockedVector&&) noexcept = default;

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T& operator[](std::size_t i) { return m_blocks[i >> kBlockBits][i & (kBlockSize - 1)]; }
  const T& operator[](std::size_t i) const {
    return m_blocks[i >> kBlockBits][i & (kBlockSize - 1)];
  }

  void push_back(const T& item) {
    if ((m_size & (kBlockSize - 1)) == 0 && (m_size >> kBlockBits) == m_blocks.size()) {
      // Reserved, not filled: a block's pages are touched only as items
      // arrive, so a list of a few items costs a page, not a block.
      m_blocks.emplace_back();
      m_blocks.back().reserve(kBlockSize);
    }
    m_blocks.back().push_back(item);
    ++m_size;
  }
  void append(const BlockedVector& other) {
    for (std::size_t i = 0; i < other.m_size; ++i) {
      push_back(other[i]);
    }
  }
  // Gives back the blocks that hold only items before i, which must not be
  // read again (a list read once from the front).
  void releaseBefore(std::size_t i) {
    for (std::size_t block = 0; block < m_blocks.size() && (block + 1) * kBlockSize <= i; ++block) {
      MappedVector<T>().swap(m_blocks[block]);
    }
  }
  // Drops every item and gives the blocks back.
  void clear() {
    m_blocks.clear();
    m_size = 0;
  }
  void swap(BlockedVector& other) noexcept {
    m_blocks.swap(other.m_blocks);
    std::swap(m_size, other.m_size);
  }

 private:
  std::vector<MappedVector<T>> m_blocks;
  std::size_t m_size = 0;
};

}  // namespace velmora
