// The parallel record quicksort against the single-threaded one: the
// partition step by every worker against partitionOnce, the whole sort
// with 1, 2 and many workers, and the sort over key ranks against the sort
// of the keys.
#include "sort/record_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sort/key_ranks.h"
#include "sort/parallel_partition.h"
#include "velmora/worker_budget.h"

namespace velmora::detail {
namespace {

// The key alone decides the order, while position records where the item started. Equality covers
// both fields, so comparing two results also catches items of equal key that were exchanged
// differently.
struct Item {
  int key;
  int position;
  bool operator==(const Item&) const = default;
};

// Leaves position out on purpose: breaking ties by it would hide how the partition moves equal
// items.
int compareItems(const Item& a, const Item& b) {
  return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
}

// Items in shapes that steer the partition differently: random over few or
// many keys, all equal, two keys, sorted, reversed, and runs of one key.
std::vector<Item> itemsOf(const std::string& shape, std::size_t size, std::mt19937& random) {
  std::vector<Item> items(size);
  for (std::size_t k = 0; k < size; ++k) {
    int key;
    if (shape == "equal") {
      key = 5;
    } else if (shape == "two") {
      key = static_cast<int>(random() % 2);
    } else if (shape == "sorted") {
      key = static_cast<int>(k / 3);
    } else if (shape == "reversed") {
      key = static_cast<int>((size - k) / 2);
    } else if (shape == "runs") {
      // Keys run 0, 1, 2 in stretches of 40 and return to 0 at index 120, so sizes up to 40 hold
      // one key only.
      key = static_cast<int>((k / 40) % 3);
    } else {
      // The shape "many" has no branch of its own and lands here with 100000 possible keys,
      // against 4 for "few".
      key = static_cast<int>(random() % (shape == "few" ? 4 : 100000));
    }
    items[k] = {key, static_cast<int>(k)};
  }
  return items;
}

const char* const kShapes[] = {"few", "many", "equal", "two", "sorted", "reversed", "runs"};

TEST(PartitionInParallel, LeavesWhatTheSingleThreadedStepLeaves) {
  std::mt19937 random(7);
  for (const std::string shape : kShapes) {
    for (const std::size_t size : {2, 3, 4, 5, 16, 17, 33, 100, 1000, 20000}) {
      const std::vector<Item> input = itemsOf(shape, size, random);
      // The whole range and a range within the items.
      const std::pair<long, long> ranges[] = {{0, static_cast<long>(size) - 1},
                                              {1, static_cast<long>(size) - 2}};
      for (const auto& [lo, hi] : ranges) {
        // The inner range is empty or a single item for sizes 2 and 3: size 3 gives [1, 1]. Size 4
        // is the first to use it, with [1, 2].
        if (lo >= hi) {
          continue;
        }
        std::vector<Item> expected = input;
        long ei = 0;
        long ej = 0;
        // Besides reordering the items, the step reports where its two scans stopped; both ends
        // must match as well as the items.
        partitionOnce(expected, lo, hi, compareItems, ei, ej);
        // The budgets go past the smallest ranges, as with 16 workers over two items.
        for (const unsigned workers : {1u, 2u, 3u, 16u}) {
          std::vector<Item> items = input;
          // A copy, not a reference: the exchanges may move the middle item, and every side must
          // still be judged against the same value.
          const Item pivot = items[static_cast<std::size_t>((lo + hi) >> 1)];
          long i = 0;
          long j = 0;
          const auto side = [&](std::size_t k) { return compareItems(items[k], pivot); };
          const auto exchange = [&](std::size_t a, std::size_t b) {
            std::swap(items[a], items[b]);
          };
          // Answering false lets the partition go ahead even when every item equals the pivot, so
          // the "equal" shape is compared with partitionOnce too. The next test answers true
          // instead.
          const auto notAllEqual = [] { return false; };
          for (const PivotSides sides : {PivotSides::kRemembered, PivotSides::kComparedAgain}) {
            // The callbacks hold items by reference, so putting the input back here gives each
            // mode the same start without making them anew.
            items = input;
            if (sides == PivotSides::kRemembered) {
              partitionInParallel<PivotSides::kRemembered>(lo, hi, workers, side, exchange,
                                                           notAllEqual, i, j);
            } else {
              partitionInParallel<PivotSides::kComparedAgain>(lo, hi, workers, side, exchange,
                                                              notAllEqual, i, j);
            }
            const std::string what = shape + " x" + std::to_string(size) + " [" +
                                     std::to_string(lo) + ", " + std::to_string(hi) + "], " +
                                     std::to_string(workers) + " workers" +
                                     (sides == PivotSides::kRemembered ? "" : ", compared again");
            ASSERT_EQ(ei, i) << what;
            ASSERT_EQ(ej, j) << what;
            ASSERT_EQ(expected, items) << what;
          }
        }
      }
    }
  }
}

// When the callback answers true, the call returns false and must have moved nothing. The callback
// counts its calls while answering, since ++asked > 0 is true from the first one, and the count
// shows it was asked exactly once. The pivot is read from the untouched copy at 49, the middle of
// 0 to 99.
TEST(PartitionInParallel, LeavesARangeOfEqualItemsToTheCallerWhenAsked) {
  std::vector<Item> items(100, Item{3, 0});
  for (std::size_t k = 0; k < items.size(); ++k) {
    items[k].position = static_cast<int>(k);
  }
  const std::vector<Item> before = items;
  long i = -1;
  long j = -1;
  int asked = 0;
  EXPECT_FALSE(partitionInParallel(
      0, 99, 4, [&](std::size_t k) { return compareItems(items[k], before[49]); },
      [&](std::size_t a, std::size_t b) { std::swap(items[a], items[b]); },
      [&] { return ++asked > 0; }, i, j));
  EXPECT_EQ(1, asked);
  EXPECT_EQ(before, items);
}

// Large enough that the upper ranges are partitioned by several workers.
TEST(SortRecordsInParallel, GivesTheSingleThreadedOrderForAnyWorkers) {
  std::mt19937 random(5);
  for (const std::string shape : {"few", "many", "equal", "runs"}) {
    const std::vector<Item> input = itemsOf(shape, 3 * kParallelPartitionMinimum + 11, random);
    std::vector<Item> expected = input;
    // The upper bound is inclusive, hence the size less one.
    recordQuickSort(expected, 0, static_cast<long>(expected.size()) - 1, compareItems);
    for (const unsigned workers : {1u, 2u, 5u, 16u}) {
      setWorkerBudget(workers);
      std::vector<Item> items = input;
      sortRecordsInParallel(items, compareItems);
      ASSERT_TRUE(expected == items) << shape << ", " << workers << " workers";
    }
  }
  setWorkerBudget(0);
}

std::vector<KeyedIndex> keysOf(const std::vector<std::string>& texts) {
  std::vector<KeyedIndex> keys(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    keys[k] = keyedIndex(texts[k].data(), texts[k].size(), k);
  }
  return keys;
}

// Takes the keys by value, so the caller's stay in their first order for rankedOrder. The result
// lists, for each sorted place, the index that keysOf gave the key.
std::vector<uint32_t> orderBySortingKeys(std::vector<KeyedIndex> keys) {
  sortRecordsInParallel(keys, compareKeys);
  std::vector<uint32_t> order(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    order[k] = keys[k].index;
  }
  return order;
}

// Texts over a few words, so that keys repeat, share their first eight
// bytes, or are prefixes of each other, some shorter than eight bytes.
TEST(RankedOrder, GivesTheOrderOfSortingTheKeys) {
  const char* const words[] = {"the", "lord", "of", "thee", "a", "and", "th", "lordship"};
  std::mt19937 random(9);
  for (const unsigned workers : {1u, 2u, 16u}) {
    setWorkerBudget(workers);
    for (const std::size_t size :
         {std::size_t{2}, std::size_t{1000}, 2 * kParallelPartitionMinimum}) {
      std::vector<std::string> texts(size);
      for (auto& text : texts) {
        // Zero to three words, so a text may be empty. That makes 1 + 8 + 64 + 512 = 585 possible
        // texts, and 1000 keys or more must therefore repeat some of them, which tests the order
        // among equal keys.
        const std::size_t n = random() % 4;
        for (std::size_t w = 0; w < n; ++w) {
          text += words[random() % 8];
          text += w + 1 < n ? " " : "";
        }
      }
      const std::vector<KeyedIndex> keys = keysOf(texts);
      std::vector<uint64_t> ranked;
      ASSERT_TRUE(rankedOrder(keys, ranked));
      std::vector<uint32_t> order(size);
      for (std::size_t k = 0; k < size; ++k) {
        // The cast keeps the low 32 bits, where the key's index is expected, and drops the upper
        // half.
        order[k] = static_cast<uint32_t>(ranked[k]);
      }
      ASSERT_EQ(orderBySortingKeys(keys), order) << size << " keys, " << workers << " workers";
    }
  }
  setWorkerBudget(0);
}

// More kinds than the first table holds: the kinds are found again in a
// larger one.
TEST(RankedOrder, OutgrowsItsFirstTable) {
  std::vector<std::string> texts(200000);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // 7919 shares no factor with 50000, so the remainders run through all 50000 values before
    // repeating: 0, 7919, 15838 and so on. Each kind thus occurs four times, with its copies 50000
    // places apart.
    texts[k] = "kind " + std::to_string((k * 7919) % 50000);
  }
  const std::vector<KeyedIndex> keys = keysOf(texts);
  std::vector<uint64_t> ranked;
  ASSERT_TRUE(rankedOrder(keys, ranked));
  std::vector<uint32_t> order(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    order[k] = static_cast<uint32_t>(ranked[k]);
  }
  EXPECT_EQ(orderBySortingKeys(keys), order);
}

// Here all 1200000 texts differ. Declining means returning false with the output left empty, so a
// caller must check the result before reading an order from it.
TEST(RankedOrder, DeclinesWhenTooManyKeysDiffer) {
  std::vector<std::string> texts(1200000);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    texts[k] = "key " + std::to_string(k);
  }
  std::vector<uint64_t> ranked;
  EXPECT_FALSE(rankedOrder(keysOf(texts), ranked));
  EXPECT_TRUE(ranked.empty());
}

}  // namespace
}  // namespace velmora::detail
