#include "velmora/blocked_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// Rows written in one reserve keep their place and their values while later
// reserves add blocks, for widths that do and do not divide a block, and
// rows released from the front leave the rest readable.
TEST(BlockedRows, RowsStayPutAsBlocksAreAddedAndReleased) {
  constexpr std::size_t kRows = 3 * BlockedRows<uint32_t>::kBlockRows + 5;
  for (const std::size_t width : {1u, 7u, 10u}) {
    SCOPED_TRACE(width);
    BlockedRows<uint32_t> rows(width);
    const auto fill = [&](std::size_t from, std::size_t to) {
      for (std::size_t r = from; r < to; ++r) {
        for (std::size_t k = 0; k < width; ++k) {
          rows.row(r)[k] = static_cast<uint32_t>(r * width + k);
        }
      }
    };
    rows.reserve(kRows / 2, false);
    fill(0, kRows / 2);
    const uint32_t* firstRow = rows.row(0);
    const uint32_t* lastRow = rows.row(kRows / 2 - 1);
    rows.reserve(kRows, true);
    EXPECT_EQ(kRows, rows.capacity());
    fill(kRows / 2, kRows);
    EXPECT_EQ(firstRow, rows.row(0));
    EXPECT_EQ(lastRow, rows.row(kRows / 2 - 1));
    rows.releaseBefore(BlockedRows<uint32_t>::kBlockRows + 1);
    for (std::size_t r = BlockedRows<uint32_t>::kBlockRows; r < kRows; ++r) {
      for (std::size_t k = 0; k < width; ++k) {
        ASSERT_EQ(r * width + k, rows.row(r)[k]) << r << " " << k;
      }
    }
  }
}

// A list grown an item at a time starts with a small first block that
// doubles, its items copied, up to a whole block; a reserve with exact
// grows it to just what is asked. Every item keeps its value throughout.
TEST(BlockedRows, TheFirstBlockGrowsToAWholeOneKeepingItsRows) {
  constexpr std::size_t kBlock = BlockedRows<uint32_t>::kBlockRows;
  BlockedRows<uint32_t> rows(3);
  for (std::size_t r = 0; r < kBlock + 10; ++r) {
    rows.reserve(r + 1, false);
    rows.row(r)[0] = static_cast<uint32_t>(r);
    rows.row(r)[2] = static_cast<uint32_t>(r + 7);
    if (r == 0) {
      EXPECT_GT(kBlock, rows.capacity()) << "a first block of one item is small";
    }
  }
  for (std::size_t r = 0; r < kBlock + 10; ++r) {
    ASSERT_EQ(r, rows.row(r)[0]) << r;
    ASSERT_EQ(r + 7, rows.row(r)[2]) << r;
  }
  BlockedRows<uint32_t> exact(1);
  exact.reserve(1, false);
  exact.row(0)[0] = 5;
  exact.reserve(1000, true);
  EXPECT_EQ(1000u, exact.capacity());
  EXPECT_EQ(5u, exact.row(0)[0]);
}

TEST(BlockedVector, CopiesAndSwapsKeepEveryItem) {
  BlockedVector<uint64_t> items;
  constexpr std::size_t kItems = 2 * BlockedVector<uint64_t>::kBlockSize + 3;
  for (std::size_t i = 0; i < kItems; ++i) {
    items.push_back(i * 3);
  }
  BlockedVector<uint64_t> copy = items;
  BlockedVector<uint64_t> other;
  other.push_back(7);
  other.swap(items);
  ASSERT_EQ(kItems, copy.size());
  ASSERT_EQ(kItems, other.size());
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(7u, items[0]);
  for (std::size_t i = 0; i < kItems; ++i) {
    ASSERT_EQ(i * 3, copy[i]);
    ASSERT_EQ(i * 3, other[i]);
  }
  BlockedVector<uint64_t> moved = std::move(other);
  EXPECT_TRUE(other.empty());  // NOLINT(bugprone-use-after-move): moved from is empty
  ASSERT_EQ(kItems, moved.size());
  EXPECT_EQ((kItems - 1) * 3, moved[kItems - 1]);
  copy.clear();
  EXPECT_TRUE(copy.empty());
  copy.push_back(1);
  EXPECT_EQ(1u, copy[0]);
}

}  // namespace
}  // namespace velmora
