// Growing arrays kept in blocks of fixed size: growing never moves what is
// there once the first block is whole (until then it doubles, so that a
// short list is small), so a list of tens of millions of small records grows without
// holding its old and its new storage at once (as a vector does when it
// doubles), and its memory is what it holds plus at most one block. A
// block's pages are touched only as its items are written, by whichever
// thread writes them; large blocks are pages of their own, given back to the
// system when let go, whichever thread made them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "velmora/mapped_allocator.h"

namespace velmora {

// Rows of width items each (width fixed at run time) in blocks of
// kBlockRows rows, so that a row never straddles two blocks. The rows are
// raw storage until written: reserve leaves them unwritten, so that workers
// filling rows side by side take their pages side by side.
template <typename T>
class BlockedRows {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "rows are raw storage until written");

 public:
  static constexpr std::size_t kBlockBits = 16;
  static constexpr std::size_t kBlockRows = std::size_t{1} << kBlockBits;

  explicit BlockedRows(std::size_t width = 1) : m_width(width) {}
  BlockedRows(const BlockedRows&) = delete;
  BlockedRows& operator=(const BlockedRows&) = delete;
  BlockedRows(BlockedRows&& other) noexcept { swap(other); }
  BlockedRows& operator=(BlockedRows&& other) noexcept {
    BlockedRows(std::move(other)).swap(*this);
    return *this;
  }
  ~BlockedRows() { reset(m_width); }

  std::size_t width() const { return m_width; }
  // The rows the blocks were made for, written or not.
  std::size_t capacity() const { return m_capacity; }

  // REQUIRES: i < capacity(), and i's block not released.
  T* row(std::size_t i) { return m_blocks[i >> kBlockBits].items + (i & kRowMask) * m_width; }
  const T* row(std::size_t i) const {
    return m_blocks[i >> kBlockBits].items + (i & kRowMask) * m_width;
  }

  // Blocks for at least rows rows: whole blocks, or with exact the last new
  // one holding just up to rows (and then no later reserve may ask for more).
  // The first block starts small and doubles, its rows copied, up to a
  // whole one: a list of a few rows (the hits of one small file) takes a
  // few heap bytes, not a whole block of mapped pages. So the rows of the
  // first block may move until it is whole.
  void reserve(std::size_t rows, bool exact) {
    if (m_capacity < rows && m_blocks.size() == 1 && m_capacity < kBlockRows) {
      growFirstBlock(std::min(kBlockRows, exact ? rows : std::max(rows, 2 * m_capacity)));
    }
    if (m_capacity < rows && m_blocks.empty() && !exact) {
      growFirstBlock(std::min(kBlockRows, std::max(rows, kFirstBlockRows)));
    }
    while (m_capacity < rows) {
      const std::size_t count = exact ? std::min(kBlockRows, rows - m_capacity) : kBlockRows;
      m_blocks.reserve(m_blocks.size() + 1);  // so that the push below cannot throw
      m_blocks.push_back({MappedAllocator<T>().allocate(count * m_width), count * m_width});
      m_capacity += count;
    }
  }
  // Gives back the blocks that hold only rows before i, which must not be
  // read again (a list read once from the front).
  void releaseBefore(std::size_t i) {
    for (std::size_t block = 0; block < m_blocks.size() && (block + 1) * kBlockRows <= i; ++block) {
      give(m_blocks[block]);
    }
  }
  // Gives every block back; the rows are then width items wide.
  void reset(std::size_t width) {
    for (Block& block : m_blocks) {
      give(block);
    }
    m_blocks.clear();
    m_capacity = 0;
    m_width = width;
  }
  void swap(BlockedRows& other) noexcept {
    m_blocks.swap(other.m_blocks);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_width, other.m_width);
  }

 private:
  static constexpr std::size_t kRowMask = kBlockRows - 1;
  static constexpr std::size_t kFirstBlockRows = 64;

  // The first block made, or made larger, to hold count rows (at most a
  // whole block), the rows it held copied.
  void growFirstBlock(std::size_t count) {
    Block grown{MappedAllocator<T>().allocate(count * m_width), count * m_width};
    if (!m_blocks.empty()) {
      std::copy(m_blocks[0].items, m_blocks[0].items + m_blocks[0].count, grown.items);
      give(m_blocks[0]);
      m_blocks[0] = grown;
    } else {
      try {
        m_blocks.push_back(grown);
      } catch (...) {
        give(grown);
        throw;
      }
    }
    m_capacity = count;
  }

  struct Block {
    T* items = nullptr;  // null once given back
    std::size_t count = 0;
  };

  static void give(Block& block) noexcept {
    if (block.items != nullptr) {
      MappedAllocator<T>().deallocate(block.items, block.count);
      block = Block{};
    }
  }

  std::vector<Block> m_blocks;
  std::size_t m_capacity = 0;
  std::size_t m_width = 1;
};

// A list appended at its end, in rows of one item.
template <typename T>
class BlockedVector {
 public:
  static constexpr std::size_t kBlockBits = BlockedRows<T>::kBlockBits;
  static constexpr std::size_t kBlockSize = BlockedRows<T>::kBlockRows;

  BlockedVector() = default;
  BlockedVector(const BlockedVector& other) { append(other); }
  // A list moved from is empty.
  BlockedVector(BlockedVector&& other) noexcept { swap(other); }
  BlockedVector& operator=(const BlockedVector& other) {
    if (this != &other) {
      clear();
      append(other);
    }
    return *this;
  }
  BlockedVector& operator=(BlockedVector&& other) noexcept {
    BlockedVector(std::move(other)).swap(*this);
    return *this;
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T& operator[](std::size_t i) { return *m_items.row(i); }
  const T& operator[](std::size_t i) const { return *m_items.row(i); }

  void push_back(const T& item) {
    m_items.reserve(m_size + 1, false);
    *m_items.row(m_size) = item;
    ++m_size;
  }
  void append(const BlockedVector& other) {
    for (std::size_t i = 0; i < other.m_size; ++i) {
      push_back(other[i]);
    }
  }
  // Gives back the blocks that hold only items before i, which must not be
  // read again (a list read once from the front).
  void releaseBefore(std::size_t i) { m_items.releaseBefore(i); }
  // Drops every item and gives the blocks back.
  void clear() {
    m_items.reset(1);
    m_size = 0;
  }
  void swap(BlockedVector& other) noexcept {
    m_items.swap(other.m_items);
    std::swap(m_size, other.m_size);
  }

 private:
  BlockedRows<T> m_items;
  std::size_t m_size = 0;
};

}  // namespace velmora
