// The few threads the counting of a whole corpus spreads its independent
// work over. Work that fixes an order (the quicksort's ties) stays exactly
// as a single thread would do it: only disjoint ranges run side by side.
#pragma once

#include <algorithm>
#include <cstddef>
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

}  // namespace velmora
