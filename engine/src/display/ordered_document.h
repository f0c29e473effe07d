// A document of many lines written on every core and handed on in order:
// the rendered panes' saves and the CLI's outputs stream through it, holding
// only the blocks in flight.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "threads/ordered_blocks.h"
#include "threads/parallel.h"
#include "velmora/progress.h"

namespace velmora::detail {

// Lines per block of a document written out in order.
inline constexpr std::size_t kWrittenBlockLines = 8192;

// Lines [0, count) of a document, written by write(begin, end, out) in
// blocks on every core and given to sink(text) in order on the calling
// thread, which then runs blockDone(lines written so far) and yields while
// it waits: only the blocks in flight are held, not the document.
template <typename Write, typename Sink, typename BlockDone>
void writeLinesInOrder(std::size_t count, const YieldFn& yield, const Write& write,
                       const Sink& sink, const BlockDone& blockDone) {
  const std::size_t blocks = (count + kWrittenBlockLines - 1) / kWrittenBlockLines;
  // With one thread to work with and no window to keep answering, the
  // caller writes every block itself: no worker beside it.
  const unsigned budget = workerBudget();
  const unsigned workers = budget == 1 && !yield ? 0 : budget;
  const auto produce = [&](unsigned, std::size_t block, std::string& out) {
    write(block * kWrittenBlockLines, std::min(count, (block + 1) * kWrittenBlockLines), out);
  };
  const auto consume = [&](std::size_t block, std::string& text) {
    sink(std::string_view(text));
    blockDone(std::min(count, (block + 1) * kWrittenBlockLines));
    return true;
  };
  produceInOrder<std::string>(blocks, workers, blocksInFlight(workers), produce, consume, yield);
}

}  // namespace velmora::detail
