// Per-record work of the display routines spread over a few threads, with
// the caller's yield kept on the calling thread and run once per record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "velmora/query.h"

namespace velmora::detail {

// Below this many records everything runs on the calling thread.
inline constexpr std::size_t kDisplayPartMinimum = 1 << 15;

inline unsigned displayPartCount(std::size_t records) {
  if (records < kDisplayPartMinimum) {
    return 1;
  }
  return std::min(std::max(1u, std::thread::hardware_concurrency()), 8u);
}

// Calls work(part, begin, end) for parts consecutive ranges covering
// [0, count), part 0 on the calling thread. yield runs on the calling thread
// before each record of part 0 (work calls it there through the yield it is
// given) and then once for every other record, so count times in all.
template <typename Work>
void runInParts(std::size_t count, unsigned parts, const YieldFn& yield, Work&& work) {
  if (parts <= 1) {
    work(0u, std::size_t{0}, count, yield);
    return;
  }
  const YieldFn none;
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  for (unsigned part = 1; part < parts; ++part) {
    threads.emplace_back(
        [&, part] { work(part, count * part / parts, count * (part + 1) / parts, none); });
  }
  work(0u, std::size_t{0}, count / parts, yield);
  if (yield) {
    for (std::size_t k = count / parts; k < count; ++k) {
      yield();
    }
  }
  for (auto& thread : threads) {
    thread.join();
  }
}

}  // namespace velmora::detail
