// How the engine's threads share the machine with a window: the calling
// thread's own work while it yields, the workers' priority, and the mapped
// blocks kept for reuse.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/ordered_document.h"
#include "threads/ordered_blocks.h"
#include "threads/parallel.h"
#include "velmora/mapped_allocator.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

int ownNiceness() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// A window's thread only consumes and yields: a block's work cannot yield,
// so a block produced there would freeze the window for its whole length.
// Without a yield the caller still helps; with no worker at all (one part)
// it produces every block itself.
// With one thread to work with, a document is written on the calling
// thread alone: no worker is started beside it.
TEST(WriteLinesInOrder, ABudgetOfOneStartsNoThread) {
  setWorkerBudget(1);
  std::set<std::thread::id> writers;
  std::string document;
  detail::writeLinesInOrder(
      3 * detail::kWrittenBlockLines, nullptr,
      [&](std::size_t begin, std::size_t end, std::string& out) {
        writers.insert(std::this_thread::get_id());
        out = std::to_string(begin) + "-" + std::to_string(end) + " ";
      },
      [&](std::string_view text) { document += text; }, [](std::size_t) {});
  setWorkerBudget(0);
  EXPECT_EQ(std::set<std::thread::id>{std::this_thread::get_id()}, writers);
  const std::string n = std::to_string(detail::kWrittenBlockLines);
  const std::string n2 = std::to_string(2 * detail::kWrittenBlockLines);
  const std::string n3 = std::to_string(3 * detail::kWrittenBlockLines);
  EXPECT_EQ("0-" + n + " " + n + "-" + n2 + " " + n2 + "-" + n3 + " ", document);
}

TEST(ProduceInOrder, TheYieldingCallerProducesNoBlockWhileWorkersRun) {
  for (const bool yields : {true, false}) {
    for (const unsigned workers : {1u, 2u, 8u}) {
      std::mutex mutex;
      std::vector<unsigned> producers;
      std::vector<std::size_t> consumed;
      const std::function<void()> yield = yields ? std::function<void()>([] {}) : nullptr;
      produceInOrder<std::size_t>(
          64, workers, 4,
          [&](unsigned worker, std::size_t block, std::size_t& result) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard lock(mutex);
            producers.push_back(worker);
            result = block;
          },
          [&](std::size_t block, std::size_t& result) {
            EXPECT_EQ(block, result);
            consumed.push_back(block);
            return true;
          },
          yield);
      ASSERT_EQ(64u, consumed.size());
      for (std::size_t i = 0; i < consumed.size(); ++i) {
        EXPECT_EQ(i, consumed[i]);
      }
      if (yields) {
        for (const unsigned worker : producers) {
          EXPECT_LT(worker, workers) << "the calling thread produced a block";
        }
      }
    }
  }
}

// Every part runs once, on a thread of its own, whether the calling thread
// starts them all or (with background workers) one that starts the rest.
void expectEveryPartOnceOnItsOwnThread() {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::vector<int> runs(12, 0);
  parallelParts(12, 12, [&](unsigned part, std::size_t, std::size_t) {
    std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
    ++runs[part];
  });
  EXPECT_EQ(std::vector<int>(12, 1), runs);
  EXPECT_EQ(12u, threads.size());
}

TEST(ParallelParts, EveryPartRunsOnceOnAThreadOfItsOwn) {
  expectEveryPartOnceOnItsOwnThread();
}

TEST(MappedPages, AGivenBackBlockServesTheNextOfItsSizeUpToTheBound) {
  const std::size_t bytes = std::size_t{2} << 20;
  const std::size_t keptBefore = detail::keptMappedBytes();
  void* first = detail::takeMappedPages(bytes);
  std::memset(first, 7, bytes);
  detail::giveMappedPages(first, bytes);
  EXPECT_EQ(keptBefore + bytes, detail::keptMappedBytes());
  void* again = detail::takeMappedPages(bytes);
  EXPECT_EQ(first, again);
  EXPECT_EQ(keptBefore, detail::keptMappedBytes());
  // A block of another size is mapped anew.
  void* other = detail::takeMappedPages(bytes + 4096);
  EXPECT_EQ(keptBefore, detail::keptMappedBytes());
  detail::giveMappedPages(other, bytes + 4096);
  detail::giveMappedPages(again, bytes);

  // More than the bound given back at once: only the bound's worth is kept.
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < 2 * detail::kKeptPagesBytes / bytes; ++i) {
    blocks.push_back(detail::takeMappedPages(bytes));
  }
  for (void* block : blocks) {
    detail::giveMappedPages(block, bytes);
  }
  EXPECT_LE(detail::keptMappedBytes(), detail::kKeptPagesBytes);
  EXPECT_GT(detail::keptMappedBytes(), detail::kKeptPagesBytes - bytes - 4096);
}

// Last, as the setting holds for the rest of the process.
TEST(BackgroundWorkers, WorkersRunBelowTheCallingThread) {
  const int caller = ownNiceness();
  std::atomic<int> lowest{100};
  const auto note = [&](unsigned, std::size_t, std::size_t) {
    int seen = lowest.load();
    const int own = ownNiceness();
    while (own < seen && !lowest.compare_exchange_weak(seen, own)) {
    }
  };
  parallelParts(4, 4, note);
  EXPECT_EQ(caller, lowest.load()) << "off by default";

  setBackgroundWorkers(true);
  std::atomic<int> workerLowest{100};
  std::atomic<int> callerSeen{-100};
  const auto noteWorkers = [&](unsigned part, std::size_t, std::size_t) {
    if (part == 0) {
      callerSeen = ownNiceness();
      return;
    }
    int seen = workerLowest.load();
    const int own = ownNiceness();
    while (own < seen && !workerLowest.compare_exchange_weak(seen, own)) {
    }
  };
  parallelParts(6, 6, noteWorkers);
  EXPECT_EQ(caller, callerSeen.load());
  // A caller already at the workers' niceness or beyond (a run under nice)
  // leaves them where they are: lowering a thread is never asked.
  if (caller < 5) {
    EXPECT_GT(workerLowest.load(), caller);
  } else {
    EXPECT_EQ(caller, workerLowest.load());
  }
  EXPECT_EQ(caller, ownNiceness());
  expectEveryPartOnceOnItsOwnThread();
}

}  // namespace
}  // namespace velmora
