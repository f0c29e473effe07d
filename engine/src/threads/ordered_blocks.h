// Blocks of work done side by side and taken in order: workers produce the
// results of blocks 0, 1, 2, ... as they come free, while the calling thread
// consumes each result in block order as soon as it and every block before
// it are done. So what the consumer sees, and the order it sees it in, is
// what one thread working block after block would give, whatever the
// number of workers; and the results held at once are bounded by twice the
// window of blocks in flight (a consumed result is let go by the worker
// that takes the block a window later), not by the whole input.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "threads/parallel.h"

namespace velmora {

// Blocks in flight per worker, unless a caller has its reason for another
// number: enough to keep every worker busy while the calling thread takes
// the blocks in order, few enough that the results held at once stay small.
inline constexpr std::size_t kBlocksInFlightPerWorker = 2;

// The default window of produceInOrder for workers (a calling thread that
// produces alone, with no workers, counts as one).
inline std::size_t blocksInFlight(unsigned workers) {
  return kBlocksInFlightPerWorker * std::max(workers, 1u);
}

// produce(worker, block, result) fills a default-constructed result for
// block on worker number worker (0 to workers - 1; workers itself is the
// calling thread, which produces a block itself when its turn comes and no
// worker has taken it, but only when no worker thread could be started if
// it yields: a window's thread does not run a block's work, which cannot
// yield); consume(block,
// result) runs on the calling thread, in block order, and returns false to
// stop (no later block is consumed, and workers take no new block). At most
// window blocks past the last consumed one are produced ahead. While the
// consumer waits, it calls yield (when set) about every 20 ms. An exception
// of produce reaches the caller when its block's turn comes, after the
// blocks before it were consumed; one of consume stops the workers and
// leaves at once. Every thread is joined on every way out.
template <typename Result, typename Produce, typename Consume, typename Yield>
void produceInOrder(std::size_t blocks, unsigned workers, std::size_t window,
                    const Produce& produce, const Consume& consume, const Yield& yield) {
  // Each hand-over wakes only the thread that waits for it: a worker that
  // finishes the block the consumer waits for wakes the consumer, and a
  // consumer that makes room in the window wakes one worker waiting for
  // room. So a block costs no wake-up at all while neither side waits, and
  // never one of every thread.
  struct Slot {
    Result result;
    std::exception_ptr error;
    bool done = false;  // under mutex
  };
  std::vector<Slot> slots(blocks);
  std::mutex mutex;                  // guards every counter and flag below and each slot's done
  std::condition_variable slotDone;  // the consumer waits here for slot awaited
  std::condition_variable room;      // workers wait here for a block to claim
  std::size_t claimed = 0;           // blocks handed to a worker
  std::size_t consumed = 0;          // blocks the consumer is past
  std::size_t awaited = blocks;      // the slot the consumer sleeps on; blocks when awake
  unsigned waitingForRoom = 0;       // workers asleep on room
  bool stop = false;

  const std::thread::id caller = std::this_thread::get_id();
  unsigned workersOnCaller = 0;  // workers that could not be started
  const auto produceSlot = [&](unsigned worker, std::size_t block) {
    Slot& slot = slots[block];
    try {
      produce(worker, block, slot.result);
    } catch (...) {
      slot.error = std::current_exception();
    }
    bool wake = false;
    {
      std::lock_guard lock(mutex);
      slot.done = true;
      wake = awaited == block;
    }
    if (wake) {
      slotDone.notify_one();
    }
  };
  const auto work = [&](unsigned worker) {
    if (std::this_thread::get_id() == caller) {
      ++workersOnCaller;  // a worker that could not be started
      return;
    }
    for (;;) {
      std::size_t block = 0;
      {
        std::unique_lock lock(mutex);
        while (!stop && claimed < blocks && claimed >= consumed + window) {
          ++waitingForRoom;
          room.wait(lock);
          --waitingForRoom;
        }
        if (stop || claimed >= blocks) {
          return;
        }
        block = claimed++;
      }
      if (block >= window) {
        // The block a window back is consumed: its result is let go here,
        // so that the consumer spends no time on freeing what workers made.
        // Moved out and destroyed, not assigned an empty value: a string
        // assigned an empty one keeps its buffer.
        [[maybe_unused]] Result gone = std::move(slots[block - window].result);
      }
      produceSlot(worker, block);
    }
  };
  const auto take = [&] {
    // The workers were all started, or ran here, before the first take.
    const bool callerProduces = !yield || workersOnCaller == workers;
    for (std::size_t block = 0; block < blocks; ++block) {
      Slot& slot = slots[block];
      {
        std::unique_lock lock(mutex);
        if (callerProduces && !slot.done && claimed == block) {
          ++claimed;
          lock.unlock();
          produceSlot(workers, block);
          lock.lock();
        }
        while (!slot.done) {
          awaited = block;
          if (yield) {
            if (!slotDone.wait_for(lock, std::chrono::milliseconds(20),
                                   [&] { return slot.done; })) {
              awaited = blocks;
              lock.unlock();
              yield();
              lock.lock();
            }
          } else {
            slotDone.wait(lock, [&] { return slot.done; });
          }
        }
        awaited = blocks;
      }
      if (slot.error) {
        std::rethrow_exception(slot.error);
      }
      const bool more = consume(block, slot.result);
      bool wake = false;
      {
        std::lock_guard lock(mutex);
        consumed = block + 1;
        wake = waitingForRoom > 0;
      }
      // One more block fits in the window: one worker may claim it.
      if (wake) {
        room.notify_one();
      }
      if (!more) {
        return;
      }
    }
  };
  const auto halt = [&] {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    room.notify_all();
  };
  // Part 0, on the calling thread, consumes; the others are the workers.
  parallelParts(workers + 1, workers + 1, [&](unsigned part, std::size_t, std::size_t) {
    if (part != 0) {
      work(part - 1);
      return;
    }
    try {
      take();
    } catch (...) {
      halt();
      throw;
    }
    halt();
  });
}

}  // namespace velmora
