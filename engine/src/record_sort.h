// The record quicksort, over any item type, and the byte key that the text
// sorts compare.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::detail {

// Sorts items[lo..hi]. The pivot is a copy of the middle item taken before
// any exchange (a key value, not a position followed through the
// exchanges); items equal to it are exchanged. compare(a, b) answers
// negative, zero or positive.
//
// The two parts left after a partition are disjoint, so the order in which
// they are sorted does not change the result: the smaller part is sorted by
// recursion and the larger by the loop, which bounds the stack depth.
template <typename Item, typename Compare>
void recordQuickSort(std::vector<Item>& items, long lo, long hi, const Compare& compare) {
  using std::swap;
  while (lo < hi) {
    long i = lo;
    long j = hi;
    const Item pivot = items[static_cast<std::size_t>((lo + hi) >> 1)];
    do {
      while (compare(items[static_cast<std::size_t>(i)], pivot) < 0) {
        ++i;
      }
      while (compare(items[static_cast<std::size_t>(j)], pivot) > 0) {
        --j;
      }
      if (i <= j) {
        if (i != j) {
          swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) {
        recordQuickSort(items, lo, j, compare);
      }
      lo = i;
    } else {
      if (i < hi) {
        recordQuickSort(items, i, hi, compare);
      }
      hi = j;
    }
  }
}

// A key text and the position of its record; the text lives in a buffer that
// outlasts the sort.
struct KeyedIndex {
  const char* data;
  uint32_t size;
  uint32_t index;
};

inline int compareBytes(const char* a, std::size_t aSize, const char* b, std::size_t bSize) {
  const std::size_t n = aSize < bSize ? aSize : bSize;
  if (n != 0) {
    const int r = std::memcmp(a, b, n);
    if (r != 0) {
      return r;
    }
  }
  return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

inline int compareKeys(const KeyedIndex& a, const KeyedIndex& b) {
  return compareBytes(a.data, a.size, b.data, b.size);
}

}  // namespace velmora::detail
