// The few threads the counting of a whole corpus spreads its independent
// work over. Work that fixes an order (the quicksort's ties) stays exactly
// as a single thread would do it: only disjoint ranges run side by side.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

namespace velmora {

// Below this many items the work runs on the calling thread.
inline constexpr std::size_t kParallelMinimum = 1 << 16;

inline unsigned workerCount(std::size_t items) {
  if (items < kParallelMinimum) {
    return 1;
  }
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  return std::min(hardware, 8u);
}

// Calls work(part, begin, end) for parts consecutive ranges covering
// [0, count), each on its own thread (the first on the calling one).
template <typename Work>
void parallelParts(std::size_t count, unsigned parts, Work&& work) {
  if (parts <= 1) {
    work(0u, std::size_t{0}, count);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  for (unsigned part = 1; part < parts; ++part) {
    threads.emplace_back(
        [&, part] { work(part, count * part / parts, count * (part + 1) / parts); });
  }
  work(0u, std::size_t{0}, count / parts);
  for (auto& thread : threads) {
    thread.join();
  }
}

template <typename Work>
void parallelFor(std::size_t count, Work&& work) {
  parallelParts(count, workerCount(count),
                [&](unsigned, std::size_t begin, std::size_t end) { work(begin, end); });
}

// Runs task on a worker thread while the calling thread yields every 20 ms,
// so that a long step that cannot yield itself (a sort of millions of
// records) leaves a window painting. The task's result is the same as when
// it runs inline, which it does for small inputs or without a yield.
template <typename Yield, typename Task>
void runWhileYielding(std::size_t items, const Yield& yield, Task&& task) {
  if (!yield || items < kParallelMinimum) {
    task();
    return;
  }
  std::packaged_task<void()> work(std::forward<Task>(task));
  std::future<void> done = work.get_future();
  std::thread worker(std::move(work));
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    yield();
  }
  worker.join();
  done.get();
}

}  // namespace velmora
