// Per-record work of the display routines spread over the counting's few
// threads (parallel.h), with the caller's yield kept on the calling thread
// and run once per record.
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
// work runs before each of its records) and the others with none; then the
// calling thread runs yield once for every record of the other parts, so
// count times in all.
template <typename Work>
void runInParts(std::size_t count, unsigned parts, const YieldFn& yield, Work&& work) {
  const YieldFn none;
  parallelParts(count, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    if (part != 0) {
      work(part, begin, end, none);
      return;
    }
    work(0u, begin, end, yield);
    if (yield) {
      for (std::size_t k = end; k < count; ++k) {
        yield();
      }
    }
  });
}

}  // namespace velmora::detail
