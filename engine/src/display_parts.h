// Per-record work of the display routines spread over the workers of
// parallel.h, with the caller's yield kept on the calling thread.
#pragma once

#include <cstddef>

#include "parallel.h"
#include "velmora/progress.h"

namespace velmora::detail {

inline unsigned displayPartCount(std::size_t records) {
  return workerCount(records);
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

}  // namespace velmora::detail
