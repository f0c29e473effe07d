// The pattern keys of a run of hits, as the threads that find the hits make
// them, and the order the grouping gives keys.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "counting/key_table.h"
#include "velmora/projection.h"

namespace velmora::detail {

// The keys of a run of consecutive hits, numbered within the run.
struct KeyedHits {
  KeyTable table;
  TColumnWidths widths;            // the widest projected texts of the run
  std::vector<uint32_t> keyOfHit;  // per hit of the run, its key in table
};

// How the grouping orders two keys that hold no "#" (wordCompare of "A#"
// and "B#"); 0: they are one group.
int compareGroupKeys(std::string_view a, std::string_view b, bool fold);

// The numbers of keys in that order, sorted on every core.
std::vector<uint32_t> groupKeyOrder(const std::vector<std::string_view>& keys, bool fold);

}  // namespace velmora::detail
