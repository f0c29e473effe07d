// Per-record work of the display routines spread over the workers of
// parallel.h, with the caller's yield kept on the calling thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "ordered_blocks.h"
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

// Lines per block of a document written out in order, and the blocks in
// flight per worker.
inline constexpr std::size_t kWrittenBlockLines = 8192;
inline constexpr std::size_t kWrittenBlocksPerWorker = 2;

// Lines [0, count) of a document, written by write(begin, end, out) in
// blocks on every core and given to sink(text) in order on the calling
// thread, which then runs blockDone(lines written so far) and yields while
// it waits: only the blocks in flight are held, not the document.
template <typename Write, typename Sink, typename BlockDone>
void writeLinesInOrder(std::size_t count, const YieldFn& yield, const Write& write,
                       const Sink& sink, const BlockDone& blockDone) {
  const std::size_t blocks = (count + kWrittenBlockLines - 1) / kWrittenBlockLines;
  const unsigned workers = workerBudget();
  const auto produce = [&](unsigned, std::size_t block, std::string& out) {
    write(block * kWrittenBlockLines, std::min(count, (block + 1) * kWrittenBlockLines), out);
  };
  const auto consume = [&](std::size_t block, std::string& text) {
    sink(std::string_view(text));
    blockDone(std::min(count, (block + 1) * kWrittenBlockLines));
    return true;
  };
  produceInOrder<std::string>(blocks, workers, kWrittenBlocksPerWorker * workers, produce, consume,
                              yield);
}

}  // namespace velmora::detail
