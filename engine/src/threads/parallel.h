// Every thread the engine starts comes from here. Work that fixes an order
// (the quicksorts' ties) stays exactly as a single thread would do it: only
// disjoint ranges run side by side, so results are byte for byte the same
// for any number of workers.
//
// Every helper joins each thread it started on every way out: when a part
// throws (std::bad_alloc under a memory limit), the others finish, and the
// first exception, in part order, is rethrown on the calling thread. A
// thread that cannot be started runs its part on the calling thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "velmora/progress.h"
#include "velmora/worker_budget.h"

namespace velmora {

// Below this many items (records, entries, lines) the work runs on the
// calling thread, and a sort range below it is sorted by one thread.
inline constexpr std::size_t kParallelMinimum = 1 << 16;

// The most workers any step uses, whatever VELMORA_THREADS says.
inline constexpr unsigned kMaxWorkers = 64;

// workerBudget() and setWorkerBudget() are in velmora/worker_budget.h.

namespace detail {
// The budget for a VELMORA_THREADS value (null when unset) and a count of
// cores (0 when unknown); ignored, when given, tells whether a value was set
// that is not a number from 1.
unsigned workerBudgetFrom(const char* setting, unsigned cores, bool* ignored = nullptr);
// The cores the calling thread may run on (0 when unknown).
unsigned availableCores();
}  // namespace detail

// The workers for a step over items: one below kParallelMinimum, else the
// budget.
inline unsigned workerCount(std::size_t items) {
  return items < kParallelMinimum ? 1 : workerBudget();
}

// The depth of the parallel quicksorts: the smallest whose 2^depth ranges
// give every worker two, so that uneven partitions still keep them busy.
inline int parallelSortDepth(std::size_t items) {
  const unsigned workers = workerCount(items);
  if (workers <= 1) {
    return 0;
  }
  int depth = 1;
  while ((1u << (depth - 1)) < workers) {
    ++depth;
  }
  return depth;
}

namespace detail {

// Called first on every thread the engine starts: with background workers
// set (worker_budget.h), lowers the thread's scheduling priority.
void enterWorker() noexcept;

// Threads started for one parallel step. Each runs its task under a catch
// that keeps the task's exception in the task's slot; join() waits for all
// of them and rethrows the first kept exception by slot. The destructor
// joins too, so no way out leaves a joinable thread.
//
// Any thread of the group may start more of its threads (parallelParts has
// one start the rest), so the group counts its tasks rather than reading
// its list of threads while they may still be added to.
class ThreadGroup {
 public:
  explicit ThreadGroup(std::size_t slots) : m_errors(slots) { m_threads.reserve(slots); }
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  ~ThreadGroup() { joinAll(); }

  // Runs a copy of task for slot on a new thread, or task itself here when
  // no thread can be started. At most one start per slot.
  template <typename Task>
  void start(std::size_t slot, Task& task) noexcept {
    {
      std::lock_guard lock(m_mutex);
      ++m_started;
    }
    try {
      std::thread thread([this, slot, task]() mutable {
        enterWorker();
        run(slot, task);
        finishOne();
      });
      std::lock_guard lock(m_mutex);
      m_threads.push_back(std::move(thread));  // within the reserved slots: no throw
    } catch (...) {
      run(slot, task);
      finishOne();
    }
  }

  // Runs task for slot on the calling thread, keeping its exception.
  template <typename Task>
  void run(std::size_t slot, Task& task) noexcept {
    try {
      task();
    } catch (...) {
      m_errors[slot] = std::current_exception();
    }
  }

  // Waits for every started thread, calling yield (when set) about every
  // 20 ms meanwhile, then rethrows the first kept exception. An exception
  // of yield itself leaves after the threads are joined.
  template <typename Yield>
  void join(const Yield& yield) {
    if constexpr (!std::is_same_v<Yield, std::nullptr_t>) {
      waitYielding(yield);
    }
    joinAll();
    for (const std::exception_ptr& error : m_errors) {
      if (error) {
        std::rethrow_exception(error);
      }
    }
  }

  void join() { join(nullptr); }

 private:
  // Every task started has finished: no thread is still being added.
  bool allFinished() const { return m_finished == m_started; }

  void finishOne() noexcept {
    std::lock_guard lock(m_mutex);
    ++m_finished;
    m_changed.notify_all();
  }

  template <typename Yield>
  void waitYielding(const Yield& yield) {
    if (yield) {
      std::unique_lock lock(m_mutex);
      while (
          !m_changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return allFinished(); })) {
        lock.unlock();
        yield();
        lock.lock();
      }
    }
  }

  void joinAll() noexcept {
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return allFinished(); });
    }
    for (std::thread& thread : m_threads) {
      if (thread.joinable()) {
        thread.join();
      }
    }
  }

  std::vector<std::exception_ptr> m_errors;
  std::vector<std::thread> m_threads;  // under m_mutex while tasks run
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::size_t m_started = 0;   // tasks handed to start(); under m_mutex
  std::size_t m_finished = 0;  // of those, the tasks done; under m_mutex
};

}  // namespace detail

// Runs left on another thread and right on the calling one; returns when
// both are done, rethrowing left's exception first. With a yield, the
// calling thread calls it about every 20 ms once right is done while left
// still runs, so that a window waiting on left keeps painting.
template <typename Left, typename Right, typename Yield>
void forkJoin(Left&& left, Right&& right, const Yield& yield) {
  detail::ThreadGroup group(2);
  group.start(0, left);
  group.run(1, right);
  group.join(yield);
}

template <typename Left, typename Right>
void forkJoin(Left&& left, Right&& right) {
  forkJoin(left, right, nullptr);
}

// Calls work(part, begin, end) for parts consecutive ranges covering
// [0, count), each on its own thread, part 0 on the calling one. When
// yield is set, the calling thread calls it about every 20 ms after its
// own part while the others finish (part 0 may yield per item itself).
template <typename Work, typename Yield = std::nullptr_t>
void parallelParts(std::size_t count, unsigned parts, Work&& work, const Yield& yield = nullptr) {
  if (parts <= 1) {
    work(0u, std::size_t{0}, count);
    return;
  }
  const auto bound = [&](unsigned part) { return count * part / parts; };
  struct Part {
    std::remove_reference_t<Work>* work;
    unsigned part;
    std::size_t begin;
    std::size_t end;
    void operator()() const { (*work)(part, begin, end); }
  };
  detail::ThreadGroup group(parts);
  // With background workers (a window's), the calling thread starts one
  // thread, and that one starts the others. Starting a thread maps its
  // stack, and while other workers map and unmap memory each start can
  // wait tens of milliseconds for the process's memory lock: a window's
  // thread must not wait for all of them. Elsewhere the calling thread
  // starts them all, which gets a step's parts going sooner.
  const auto startFrom = [&](unsigned from) {
    for (unsigned part = from; part < parts; ++part) {
      Part task{&work, part, bound(part), bound(part + 1)};
      group.start(part, task);
    }
  };
  if (backgroundWorkers()) {
    const auto startRest = [&] {
      startFrom(2);
      Part second{&work, 1u, bound(1), bound(2)};
      group.run(1, second);
    };
    group.start(1, startRest);
  } else {
    startFrom(1);
  }
  Part first{&work, 0u, 0, bound(1)};
  group.run(0, first);
  group.join(yield);
}

template <typename Work>
void parallelFor(std::size_t count, Work&& work) {
  parallelParts(count, workerCount(count),
                [&](unsigned, std::size_t begin, std::size_t end) { work(begin, end); });
}

// The parallel quicksort of items[lo..hi] (inclusive): split(lo, hi, i, j)
// rearranges the range so that [lo..j] and [i..hi] remain to be sorted
// apart, sort(lo, hi) sorts a range on one thread. Down to depth levels,
// the left range is sorted on another thread while the right one is sorted
// here. As the two never overlap and each is sorted by the same procedure,
// the result is the single-threaded one, ties included.
template <typename Split, typename Sort>
void sortRangesInParallel(long lo, long hi, int depth, const Split& split, const Sort& sort) {
  if (depth <= 0 || hi - lo < static_cast<long>(kParallelMinimum)) {
    sort(lo, hi);
    return;
  }
  long i;
  long j;
  split(lo, hi, i, j);
  const auto left = [&] { sortRangesInParallel(lo, j, depth - 1, split, sort); };
  const auto right = [&] { sortRangesInParallel(i, hi, depth - 1, split, sort); };
  if (lo < j && i < hi) {
    forkJoin(left, right);
  } else if (lo < j) {
    left();
  } else if (i < hi) {
    right();
  }
}

// Calls work(part, begin, end, yield) for parts consecutive ranges covering
// [0, count), part 0 on the calling thread with the caller's yield (which
// work runs before each of its records) and the others with none; the
// calling thread then yields about every 20 ms until the others are done.
// So the yield comes at least once per part-count records.
template <typename Work>
void runInParts(std::size_t count, unsigned parts, const YieldFn& yield, Work&& work) {
  const YieldFn none;
  parallelParts(
      count, parts,
      [&](unsigned part, std::size_t begin, std::size_t end) {
        work(part, begin, end, part == 0 ? yield : none);
      },
      yield);
}

// Items [first, count) handed out one at a time to whichever thread asks
// first, rather than a fixed share each, so that a worker held up (on a busy
// machine, waiting for its time slice) holds up no one else.
class ItemsInTurn {
 public:
  explicit ItemsInTurn(std::size_t count, std::size_t first = 0) : m_next(first), m_count(count) {}
  ItemsInTurn(const ItemsInTurn&) = delete;
  ItemsInTurn& operator=(const ItemsInTurn&) = delete;

  // Sets item to the next one not handed out yet; false when none is left.
  bool take(std::size_t& item) {
    item = m_next.fetch_add(1, std::memory_order_relaxed);
    return item < m_count;
  }

 private:
  std::atomic<std::size_t> m_next;  // the next item to hand out; shared by every taker
  const std::size_t m_count;
};

// Calls work(state, item) for every item of [0, count) on up to workers
// threads (the calling one among them) taking the items in turn, with one
// state per thread made by makeState() on that thread.
template <typename MakeState, typename Work>
void takeInTurn(std::size_t count, unsigned workers, const MakeState& makeState, const Work& work) {
  ItemsInTurn items(count);
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(workers, count));
  parallelParts(threads, threads, [&](unsigned, std::size_t, std::size_t) {
    auto state = makeState();
    for (std::size_t item = 0; items.take(item);) {
      work(state, item);
    }
  });
}

// takeInTurn with no state: work(item).
template <typename Work>
void takeInTurn(std::size_t count, unsigned workers, const Work& work) {
  takeInTurn(
      count, workers, [] { return nullptr; },
      [&](std::nullptr_t, std::size_t item) { work(item); });
}

// Runs task on a worker thread while the calling thread yields at once and
// then about every 20 ms, so that a long step that cannot yield itself (a sort of millions
// of records) leaves a window painting. The task's result is the same as
// when it runs inline, which it does for small inputs or without a yield.
template <typename Yield, typename Task>
void runWhileYielding(std::size_t items, const Yield& yield, Task&& task) {
  if (!yield || items < kParallelMinimum) {
    task();
    return;
  }
  const auto run = [&task] { task(); };
  detail::ThreadGroup group(1);
  group.start(0, run);
  // Once as soon as the task is handed on, however fast it turns out to be:
  // a window paints the step it just named before the first 20 ms pass. An
  // exception of the yield leaves through the group, which joins the task.
  yield();
  group.join(yield);
}

}  // namespace velmora
