// The record quicksort, over any item type, and the byte key that the text
// sorts compare.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "sort/parallel_partition.h"
#include "threads/parallel.h"

namespace velmora::detail {

// Sorts items[lo..hi]. The pivot is a copy of the middle item taken before
// any exchange (a key value, not a position followed through the
// exchanges); items equal to it are exchanged. compare(a, b) answers
// negative, zero or positive.
//
// The two parts left after a partition are disjoint, so the order in which
// they are sorted does not change the result: the smaller part is sorted by
// recursion and the larger by the loop, which bounds the stack depth.
//
// The list quicksort of string_list.h follows its pivot entry through the
// exchanges instead of copying it; as that entry's key never changes, both
// make the same comparisons and exchanges and give the same order.

// One partition of items[lo..hi] (REQUIRES lo < hi); on return items[lo..j]
// and items[i..hi] remain to be sorted.
template <typename Item, typename Compare>
void partitionOnce(std::vector<Item>& items, long lo, long hi, const Compare& compare, long& i,
                   long& j) {
  using std::swap;
  i = lo;
  j = hi;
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
}

template <typename Item, typename Compare>
void recordQuickSort(std::vector<Item>& items, long lo, long hi, const Compare& compare) {
  while (lo < hi) {
    long i;
    long j;
    partitionOnce(items, lo, hi, compare, i, j);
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

// Ranges per worker that the parallel record sort makes: on a busy machine
// the system then moves the ranges of a worker held up to the others.
inline constexpr unsigned kSortRangesPerWorker = 4;

// recordQuickSort of items[lo..hi] as shares ranges sorted side by side,
// with the single-threaded result. A range of more than a share is split by
// one partition step, done by all of its workers together
// (parallel_partition.h) while it has more than one worker's shares, and
// the two parts are sorted side by side, each with shares in proportion
// to its size. The parts never overlap and each is sorted as
// recordQuickSort sorts it, so the order of this work does not matter.
// Splitting the workers keeps the steps that wait on each other few, one
// per halving of the workers.
template <typename Item, typename Compare>
void sortRecordRange(std::vector<Item>& items, long lo, long hi, unsigned shares,
                     const Compare& compare) {
  const auto size = static_cast<std::size_t>(hi - lo + 1);
  if (shares < 2 || size < kParallelMinimum) {
    recordQuickSort(items, lo, hi, compare);
    return;
  }
  long i = 0;
  long j = 0;
  const unsigned workers = shares / kSortRangesPerWorker;
  if (workers >= 2 && size >= kParallelPartitionMinimum) {
    const Item pivot = items[static_cast<std::size_t>((lo + hi) >> 1)];
    partitionInParallel(
        lo, hi, workers, [&](std::size_t k) { return compare(items[k], pivot); },
        [&](std::size_t a, std::size_t b) {
          using std::swap;
          swap(items[a], items[b]);
        },
        [] { return false; }, i, j);
  } else {
    partitionOnce(items, lo, hi, compare, i, j);
  }
  const long leftSize = lo < j ? j - lo + 1 : 0;
  const long rightSize = i < hi ? hi - i + 1 : 0;
  if (leftSize == 0 || rightSize == 0) {
    if (leftSize != 0) {
      sortRecordRange(items, lo, j, shares, compare);
    } else if (rightSize != 0) {
      sortRecordRange(items, i, hi, shares, compare);
    }
    return;
  }
  const auto share =
      static_cast<unsigned>((static_cast<double>(shares) * static_cast<double>(leftSize)) /
                                static_cast<double>(leftSize + rightSize) +
                            0.5);
  const unsigned leftShares = std::clamp(share, 1u, shares - 1);
  forkJoin([&] { sortRecordRange(items, lo, j, leftShares, compare); },
           [&] { sortRecordRange(items, i, hi, shares - leftShares, compare); });
}

// recordQuickSort of all items on the budget's workers.
template <typename Item, typename Compare>
void sortRecordsInParallel(std::vector<Item>& items, const Compare& compare) {
  if (items.size() > 1) {
    const unsigned workers = workerCount(items.size());
    sortRecordRange(items, 0, static_cast<long>(items.size()) - 1,
                    workers < 2 ? 1 : workers * kSortRangesPerWorker, compare);
  }
}

// A key text and the position of its record; the text lives in a buffer that
// outlasts the sort. prefix holds the key's first eight bytes, big-endian and
// zero-padded: when two prefixes differ they order the keys exactly as the
// whole texts do (a zero pad only meets a real byte where one key ends), so
// most comparisons never touch the texts.
//
// A key made by the default constructor is left unwritten: the key arrays of
// millions of records are then first touched by the workers that fill them,
// not zeroed on the calling thread beforehand.
struct KeyedIndex {
  KeyedIndex() {}  // NOLINT(modernize-use-equals-default): leaves the fields unwritten
  KeyedIndex(uint64_t prefix, const char* data, uint32_t size, uint32_t index)
      : prefix(prefix), data(data), size(size), index(index) {}

  uint64_t prefix;
  const char* data;
  uint32_t size;
  uint32_t index;
};

inline uint64_t keyPrefix(const char* data, std::size_t size) {
  uint64_t prefix = 0;
  const std::size_t n = size < 8 ? size : 8;
  for (std::size_t k = 0; k < n; ++k) {
    prefix |= static_cast<uint64_t>(static_cast<unsigned char>(data[k])) << (56 - 8 * k);
  }
  return prefix;
}

inline KeyedIndex keyedIndex(const char* data, std::size_t size, std::size_t index) {
  return {keyPrefix(data, size), data, static_cast<uint32_t>(size), static_cast<uint32_t>(index)};
}

inline unsigned char lowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The key of a text compared with its ASCII letters lowered, without a
// lowered copy of the text: only the prefix is lowered here, and
// compareFoldedKeys lowers the rest as it reads it.
inline KeyedIndex foldedKeyedIndex(const char* data, std::size_t size, std::size_t index) {
  uint64_t prefix = 0;
  const std::size_t n = size < 8 ? size : 8;
  for (std::size_t k = 0; k < n; ++k) {
    prefix |= static_cast<uint64_t>(lowerAscii(static_cast<unsigned char>(data[k])))
              << (56 - 8 * k);
  }
  return {prefix, data, static_cast<uint32_t>(size), static_cast<uint32_t>(index)};
}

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

// Unsigned bytes, a proper prefix first. Equal prefixes of two keys of at
// least eight bytes are equal first bytes, which the comparison skips.
inline int compareKeys(const KeyedIndex& a, const KeyedIndex& b) {
  if (a.prefix != b.prefix) {
    return a.prefix < b.prefix ? -1 : 1;
  }
  if (a.size >= 8 && b.size >= 8) {
    return compareBytes(a.data + 8, a.size - 8, b.data + 8, b.size - 8);
  }
  return compareBytes(a.data, a.size, b.data, b.size);
}

// compareKeys over the texts with their ASCII letters lowered: the order of
// lowered copies, for keys made by foldedKeyedIndex.
inline int compareFoldedKeys(const KeyedIndex& a, const KeyedIndex& b) {
  if (a.prefix != b.prefix) {
    return a.prefix < b.prefix ? -1 : 1;
  }
  const std::size_t from = a.size >= 8 && b.size >= 8 ? 8 : 0;
  const std::size_t n = a.size < b.size ? a.size : b.size;
  for (std::size_t k = from; k < n; ++k) {
    const unsigned char x = lowerAscii(static_cast<unsigned char>(a.data[k]));
    const unsigned char y = lowerAscii(static_cast<unsigned char>(b.data[k]));
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
}

}  // namespace velmora::detail
