/*
 * Checks a selection that settles only the wanted positions against a full listQuickSort of the
 * same items. Each generated rank is packed above its starting index, so items with equal ranks
 * still differ and a tie placed otherwise than by the full sort shows up. The worker budget is
 * shared state, set before each round of shapes and put back to 0 at the end. A second test holds
 * the arithmetic for ranges of equal items against the permutation that sorting them really gives.
 */
#include "sort/rank_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "velmora/string_list.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

// Ranks in a few shapes that steer the quicksort differently: random over
// few or many keys, one key, sorted, reversed, and runs of one key.
std::vector<uint32_t> ranksOf(const std::string& shape, std::size_t size, std::mt19937& random) {
  std::vector<uint32_t> ranks(size);
  for (std::size_t k = 0; k < size; ++k) {
    if (shape == "one") {
      ranks[k] = 7;
    } else if (shape == "sorted") {
      ranks[k] = static_cast<uint32_t>(k / 3);
    } else if (shape == "reversed") {
      ranks[k] = static_cast<uint32_t>((size - k) / 2);
    } else if (shape == "runs") {
      // Key 0 returns at index 200, so size 300 has separated runs of one key, while sizes up to
      // 17 are a single key.
      ranks[k] = static_cast<uint32_t>((k / 50) % 4);
    } else {
      const uint32_t keys = shape == "few" ? 3 : 900;
      ranks[k] = static_cast<uint32_t>(random() % keys);
    }
  }
  return ranks;
}

// The last position of each run of equal ranks once sorted: the positions
// a counted list reads.
std::vector<std::size_t> runEnds(std::vector<uint32_t> ranks) {
  // Sorts its own copy, so the caller's ranks keep their order. Ranks 7, 3, 7 become 3, 7, 7 and
  // give the ends 0 and 2.
  std::sort(ranks.begin(), ranks.end());
  std::vector<std::size_t> ends;
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    if (k + 1 == ranks.size() || ranks[k] != ranks[k + 1]) {
      ends.push_back(k);
    }
  }
  return ends;
}

template <typename T>
void expectSelected(const std::vector<uint32_t>& ranks, unsigned shift,
                    const std::vector<std::size_t>& wanted, std::size_t parallelFrom,
                    const std::string& what) {
  std::vector<T> items(ranks.size());
  for (std::size_t k = 0; k < ranks.size(); ++k) {
    // The index must fit below the shift: with 13 bits it may reach 8191, and the largest here is
    // 4098.
    items[k] = (static_cast<T>(ranks[k]) << shift) | static_cast<T>(k);
  }
  std::vector<T> sorted = items;
  listQuickSort(sorted, [shift](T a, T b) {
    const T ka = a >> shift;
    const T kb = b >> shift;
    // T is unsigned, so the order comes from comparisons; a difference would wrap for the smaller
    // key.
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
  });
  rankSelect(items, shift, wanted, parallelFrom);
  for (const std::size_t w : wanted) {
    ASSERT_EQ(items[w], sorted[w]) << what << ", position " << w;
  }
}

TEST(RankSelect, GivesTheListQuicksortsItemsAtTheWantedPositions) {
  std::mt19937 random(11);
  for (const unsigned workers : {1u, 2u, 7u}) {
    setWorkerBudget(workers);
    for (const std::string shape : {"few", "many", "one", "sorted", "reversed", "runs"}) {
      for (const std::size_t size :
           {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5},
            std::size_t{17}, std::size_t{300}, std::size_t{4099}}) {
        const std::vector<uint32_t> ranks = ranksOf(shape, size, random);
        std::vector<std::size_t> every(size);
        for (std::size_t k = 0; k < size; ++k) {
          every[k] = k;
        }
        std::vector<std::size_t> some;
        for (std::size_t k = 0; k < size; ++k) {
          if (random() % 9 == 0) {
            // May stay empty for small sizes, and then no position is compared.
            some.push_back(k);
          }
        }
        // 0: the sizes' own choice (one worker's sort here); else ranges
        // down to a few items partitioned by every worker.
        for (const std::size_t parallelFrom :
             {std::size_t{0}, std::max<std::size_t>(2, size / 8)}) {
          const std::string what = shape + " x" + std::to_string(size) + ", " +
                                   std::to_string(workers) + " workers from " +
                                   std::to_string(parallelFrom);
          expectSelected<uint32_t>(ranks, 13, every, parallelFrom, what + ", every");
          expectSelected<uint32_t>(ranks, 13, runEnds(ranks), parallelFrom, what + ", run ends");
          expectSelected<uint64_t>(ranks, 32, some, parallelFrom, what + ", some");
        }
      }
    }
  }
  // A failed ASSERT in expectSelected leaves only that helper, so this reset is still reached.
  setWorkerBudget(0);
}

TEST(RankSelect, EqualRangeOriginFollowsTheSortOfEqualItems) {
  // Four equal items a, b, c, d come out c, d, a, b.
  EXPECT_EQ(equalRangeOrigin(4, 0), 2u);
  EXPECT_EQ(equalRangeOrigin(4, 3), 1u);
  for (std::size_t size = 1; size < 70; ++size) {
    std::vector<std::size_t> items(size);
    for (std::size_t k = 0; k < size; ++k) {
      items[k] = k;
    }
    // With every comparison a tie, the moves depend on the size alone, and items[at] ends up
    // holding the starting index of what landed there.
    listQuickSort(items, [](std::size_t, std::size_t) { return 0; });
    for (std::size_t at = 0; at < size; ++at) {
      ASSERT_EQ(equalRangeOrigin(size, at), items[at]) << "size " << size << ", at " << at;
    }
  }
}

}  // namespace
}  // namespace velmora
