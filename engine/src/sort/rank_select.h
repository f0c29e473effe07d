// Chosen positions of the list quicksort's result over items that carry a
// rank and a payload, without sorting the rest. A counted list needs only
// the last item of each run of equal ranks (the spelling the line shows),
// so the sort follows only the ranges that hold such a position, stops at
// a range of one rank (whose arrangement follows from its size alone), and
// partitions the large ranges with every worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// Afterwards items[w], for each w in wanted (ascending, each below
// items.size()), is the item that listQuickSort, comparing item >> shift
// alone, leaves at w; the other positions hold the remaining items in no
// fixed order. parallelFrom: the smallest range that every worker of the
// budget partitions together (tests set it low); 0: chosen by the size.
void rankSelect(std::vector<uint32_t>& items, unsigned shift,
                const std::vector<std::size_t>& wanted, std::size_t parallelFrom = 0);
void rankSelect(std::vector<uint64_t>& items, unsigned shift,
                const std::vector<std::size_t>& wanted, std::size_t parallelFrom = 0);

// The relative position, in a range of size items that all compare equal,
// of the item that the list quicksort leaves at relative position at: the
// partition of such a range reverses it, leaves a middle item in place when
// the size is odd, and the halves are sorted in turn.
std::size_t equalRangeOrigin(std::size_t size, std::size_t at);

}  // namespace velmora
