/*
 * Checks the helpers that split work over threads: fixed parts, items taken in turn, a forked
 * pair, a task run while the caller yields, and a parallel quicksort. The callbacks report through
 * locals captured by reference, which the tests read only after the helper returns, so each helper
 * must have finished its threads by then, also when something throws. Flags shared with running
 * threads are atomic; plain variables are written from one thread at a time. The last tests cover
 * the choice of the worker count and the order of keys compared without regard to ASCII case.
 */
#include "threads/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sort/record_sort.h"

namespace velmora {
namespace {

using Yield = std::function<void()>;

// Carries a number so that a test can tell which of several failures reached the caller, not just
// that one did.
struct PartFailed : std::runtime_error {
  explicit PartFailed(unsigned part) : std::runtime_error("part failed"), part(part) {}
  unsigned part;
};

// A part that throws (std::bad_alloc under a memory limit) leaves every
// other part to finish, and the first failing part's exception reaches the
// caller; before, the threads were left joinable and the process aborted.
TEST(ParallelParts, JoinsEveryPartAndRethrowsTheFirstFailure) {
  struct Case {
    std::vector<unsigned> failing;
    unsigned expected;
  };
  // First means the lowest part number, not the earliest in time: with parts 2 and 5 failing, 2 is
  // expected even if 5 happens to throw sooner.
  const Case cases[] = {{{0}, 0}, {{3}, 3}, {{2, 5}, 2}, {{0, 1, 2, 3, 4, 5, 6, 7}, 0}};
  for (const Case& c : cases) {
    std::atomic<int> done{0};
    try {
      parallelParts(800, 8, [&](unsigned part, std::size_t, std::size_t) {
        for (const unsigned failing : c.failing) {
          if (part == failing) {
            throw PartFailed(part);
          }
        }
        ++done;
      });
      ADD_FAILURE() << "no exception";
    } catch (const PartFailed& e) {
      EXPECT_EQ(c.expected, e.part);
    }
    // Only parts that do not throw reach the increment, so failing parts 2 and 5 leave 8 - 2 = 6,
    // and eight failures leave 0.
    EXPECT_EQ(static_cast<int>(8 - c.failing.size()), done.load());
  }
}

TEST(ParallelParts, CoversTheRangeInConsecutiveParts) {
  // 1001 items in 7 parts make 143 each. The counters are plain ints, which is sound only because
  // no two parts may share an index; an overlap would show as 2 and a gap as 0.
  std::vector<int> seen(1001, 0);
  parallelParts(seen.size(), 7, [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      ++seen[i];
    }
  });
  EXPECT_EQ(std::vector<int>(seen.size(), 1), seen);
}

// Every item is taken exactly once, each taker in increasing order with its
// own state, whatever the number of takers (more takers than items too).
TEST(TakeInTurn, TakesEveryItemOnceWithOneStatePerThread) {
  for (const auto& [count, workers] :
       {std::pair<std::size_t, unsigned>{0, 4}, {1, 4}, {3, 8}, {1000, 1}, {1000, 7}}) {
    SCOPED_TRACE(std::to_string(count) + " items, " + std::to_string(workers) + " workers");
    std::vector<std::atomic<int>> taken(count);
    std::atomic<unsigned> states{0};
    std::atomic<bool> inOrder{true};
    struct Taker {
      // Item 0 is a valid first item and equals the initial value of last, so the check needs any
      // to tell a fresh taker from one that has already had item 0.
      std::size_t last = 0;
      bool any = false;
    };
    takeInTurn(
        count, workers,
        [&] {
          ++states;
          return Taker{};
        },
        [&](Taker& taker, std::size_t item) {
          if (taker.any && item <= taker.last) {
            inOrder = false;
          }
          taker = {item, true};
          ++taken[item];
        });
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(1, taken[i].load()) << i;
    }
    EXPECT_TRUE(inOrder.load());
    // At most one state per thread that can be of use: 3 items with 8 workers allow 3 states, 1000
    // items with 7 workers allow 7. With no items one state is still allowed, hence the outer max.
    EXPECT_LE(states.load(), std::max<std::size_t>(1, std::min<std::size_t>(count, workers)));
  }
}

// The caller's yield runs while the other parts finish, and an exception of
// the yield itself leaves only once they have.
TEST(ParallelParts, YieldsWhileTheOthersFinishAndJoinsWhenTheYieldThrows) {
  std::atomic<bool> release{false};
  int yields = 0;
  // Part 0 returns at once while the others spin until the flag is set. Only the yield sets it, so
  // a call that never yielded would hang here instead of failing.
  const auto work = [&](unsigned part, std::size_t, std::size_t) {
    while (part != 0 && !release) {
      std::this_thread::yield();
    }
  };
  parallelParts(4, 4, work, Yield([&] {
                  if (++yields == 3) {
                    release = true;
                  }
                }));
  EXPECT_GE(yields, 3);

  // The flag must be lowered again, because work holds it by reference and would otherwise let the
  // parts through before the yield has run.
  release = false;
  std::atomic<int> finished{0};
  EXPECT_THROW(parallelParts(
                   4, 4,
                   [&](unsigned part, std::size_t begin, std::size_t end) {
                     work(part, begin, end);
                     ++finished;
                   },
                   Yield([&] {
                     // Set before the throw: parts 1 to 3 are still spinning, and the call cannot
                     // join them until they see the flag.
                     release = true;
                     throw PartFailed(99);
                   })),
               PartFailed);
  EXPECT_EQ(4, finished.load());
}

TEST(ForkJoin, RethrowsTheLeftFailureFirstAfterBoth) {
  std::atomic<int> done{0};
  try {
    // The comma operator counts the side before it throws, so a total of 2 shows that both sides
    // ran although each failed.
    forkJoin([&] { ++done, throw PartFailed(0); }, [&] { ++done, throw PartFailed(1); });
    ADD_FAILURE() << "no exception";
  } catch (const PartFailed& e) {
    EXPECT_EQ(0u, e.part);
  }
  EXPECT_EQ(2, done.load());
}

// A task handed to a worker is seen by the caller's yield however quickly it
// ends; one run on the calling thread (small, or no yield) yields never.
TEST(RunWhileYielding, YieldsAtOnceWhenTheTaskRunsOnAWorker) {
  // The two sizes sit on either side of the threshold: kParallelMinimum itself goes to a worker,
  // one item fewer stays on the calling thread.
  for (const std::size_t items : {kParallelMinimum, kParallelMinimum - 1}) {
    int yields = 0;
    std::thread::id ranOn;
    runWhileYielding(items, Yield([&] { ++yields; }), [&] { ranOn = std::this_thread::get_id(); });
    const bool onWorker = ranOn != std::this_thread::get_id();
    EXPECT_EQ(items >= kParallelMinimum, onWorker) << items;
    EXPECT_EQ(onWorker, yields > 0) << items;
  }
}

TEST(RunWhileYielding, CarriesTheTaskFailureToTheCaller) {
  EXPECT_THROW(runWhileYielding(kParallelMinimum, Yield([] {}), [] { throw PartFailed(0); }),
               PartFailed);
  // Here the task does not throw, so the PartFailed can only come from the yield. A count of 1
  // shows that the yield is not called again once it has thrown, even though the task still has to
  // finish.
  int yields = 0;
  std::atomic<bool> release{false};
  EXPECT_THROW(runWhileYielding(kParallelMinimum, Yield([&] {
                                  ++yields;
                                  release = true;
                                  throw PartFailed(1);
                                }),
                                [&] {
                                  while (!release) {
                                    std::this_thread::yield();
                                  }
                                }),
               PartFailed);
  EXPECT_EQ(1, yields);
}

// Items with many ties, ordered by the key alone: every depth gives the
// order of the single-threaded quicksort, the positions of equal keys
// included.
TEST(SortRangesInParallel, EveryDepthGivesTheSingleThreadedOrder) {
  struct Item {
    // Only the key is compared. The position records where the item started, so it reveals a
    // different order among equal keys, which the keys alone would hide.
    int key;
    int position;
  };
  std::mt19937 rng(3);
  std::vector<Item> items(300000);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With 300000 items and 1000 possible keys, about 300 items share each key. Keys stay within 0
    // to 999, so the subtraction in compare cannot overflow.
    items[i] = {static_cast<int>(rng() % 1000), static_cast<int>(i)};
  }
  const auto compare = [](const Item& a, const Item& b) { return a.key - b.key; };
  std::vector<Item> single = items;
  // Bounds are inclusive, hence size - 1. This result is the reference for every depth below.
  detail::recordQuickSort(single, 0, static_cast<long>(single.size()) - 1, compare);
  for (const int depth : {1, 2, 3, 6}) {
    std::vector<Item> sorted = items;
    sortRangesInParallel(
        0, static_cast<long>(sorted.size()) - 1, depth,
        [&](long lo, long hi, long& i, long& j) {
          detail::partitionOnce(sorted, lo, hi, compare, i, j);
        },
        [&](long lo, long hi) { detail::recordQuickSort(sorted, lo, hi, compare); });
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      ASSERT_EQ(single[k].position, sorted[k].position) << "depth " << depth << " at " << k;
    }
  }
}

TEST(SortRangesInParallel, AFailingComparisonReachesTheCaller) {
  std::vector<int> items(200000);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // 7919 has no common factor with 200000, so this gives each value from 0 to 199999 once, in a
    // scattered order without any random generator.
    items[i] = static_cast<int>((i * 7919) % items.size());
  }
  std::atomic<long> comparisons{0};
  const auto compare = [&](int a, int b) {
    // The counter is atomic because several threads compare at once, and testing for equality
    // makes exactly one comparison throw. Sorting 200000 items takes roughly n log2 n, or 3.5
    // million comparisons, so the millionth falls while the work is under way; a much smaller
    // input might never reach it.
    if (++comparisons == 1000000) {
      throw std::bad_alloc();
    }
    return a - b;
  };
  EXPECT_THROW(sortRangesInParallel(
                   0, static_cast<long>(items.size()) - 1, 4,
                   [&](long lo, long hi, long& i, long& j) {
                     detail::partitionOnce(items, lo, hi, compare, i, j);
                   },
                   [&](long lo, long hi) { detail::recordQuickSort(items, lo, hi, compare); }),
               std::bad_alloc);
}

TEST(WorkerBudget, TakesADecimalCountOrTheCores) {
  struct Case {
    const char* setting;
    unsigned cores;
    unsigned expected;
    bool ignored = false;  // a value set that is not a number from 1
  };
  const Case cases[] = {
      {nullptr, 12, 12},
      {nullptr, 0, 1},
      {"", 6, 6},
      {"3", 6, 3},
      {"1", 6, 1},
      {"0", 6, 6, true},
      {"-2", 6, 6, true},
      {"4x", 6, 6, true},
      {"abc", 6, 6, true},
      {" 4", 6, 6, true},
      {"0x4", 6, 6, true},
      {"1000", 6, kMaxWorkers},
      {"99999999999999999999", 6, kMaxWorkers},
      {nullptr, 500, kMaxWorkers},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the case passes only if the function writes
    // the flag both when it ignores a setting and when it does not.
    bool ignored = !c.ignored;
    EXPECT_EQ(c.expected, detail::workerBudgetFrom(c.setting, c.cores, &ignored))
        << (c.setting != nullptr ? c.setting : "(unset)") << " " << c.cores;
    EXPECT_EQ(c.ignored, ignored) << (c.setting != nullptr ? c.setting : "(unset)");
  }
}

// The default counts the cores the process may run on, as taskset or a
// container's cpuset leaves them.
TEST(WorkerBudget, CountsTheCoresOfTheThreadsAffinity) {
  cpu_set_t saved;
  ASSERT_EQ(0, ::sched_getaffinity(0, sizeof saved, &saved));
  int first = 0;
  // The lowest core of the saved mask is used because core 0 may not be allowed to this thread,
  // and asking for a core outside the allowed set can fail.
  while (!CPU_ISSET(first, &saved)) {
    ++first;
  }
  EXPECT_EQ(static_cast<unsigned>(CPU_COUNT(&saved)), detail::availableCores());
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(0, ::sched_setaffinity(0, sizeof one, &one));
  // EXPECT rather than ASSERT, so that a failure does not skip the restoring call below and leave
  // later tests, and the threads they start, on one core.
  EXPECT_EQ(1u, detail::availableCores());
  ASSERT_EQ(0, ::sched_setaffinity(0, sizeof saved, &saved));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A key compared folded orders as the lowered copy does, whatever the case,
// length or bytes, across the eight-byte prefix.
TEST(FoldedKeys, OrderAsTheLoweredCopies) {
  const std::vector<std::string> texts = {"",
                                          "a",
                                          "A",
                                          "NN1 IO AT",
                                          "nn1 io at",
                                          "NN1 IO AT ",
                                          "NN1 IO",
                                          "Nn1 io At NN1",
                                          "nn1 io at nn0",
                                          "ABCDEFGH",
                                          "abcdefgh",
                                          "abcdefghI",
                                          "ABCDEFGHi",
                                          "[]^_`",
                                          "\xC3\x89t\xC3\xA9",
                                          "Z{"};
  const auto lowered = [](std::string text) {
    for (char& c : text) {
      // Only A to Z change. The bytes from "[" to "`" lie between the two cases, so the direction
      // matters: "[" (0x5B) sorts before "a" (0x61) but would sort after "A" (0x41). Bytes above
      // 0x7F stay as they are.
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c + ('a' - 'A'));
      }
    }
    return text;
  };
  // Only the direction of a comparison is compared, as the two functions may return numbers of
  // different size.
  const auto sign = [](int r) { return (r > 0) - (r < 0); };
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const std::string la = lowered(a);
      const std::string lb = lowered(b);
      const int expected = sign(detail::compareKeys(detail::keyedIndex(la.data(), la.size(), 0),
                                                    detail::keyedIndex(lb.data(), lb.size(), 1)));
      EXPECT_EQ(expected,
                sign(detail::compareFoldedKeys(detail::foldedKeyedIndex(a.data(), a.size(), 0),
                                               detail::foldedKeyedIndex(b.data(), b.size(), 1))))
          << "[" << a << "] [" << b << "]";
    }
  }
}

}  // namespace
}  // namespace velmora
