// The record quicksort of text keys over their ranks: where many keys
// repeat (the contexts of a frequent node), each distinct key is sorted
// once and every key stands for its rank, so that the sort compares
// integers and moves eight bytes instead of reading texts.
#pragma once

#include <cstdint>
#include <vector>

#include "sort/record_sort.h"

namespace velmora::detail {

// When few of the keys are distinct, gives in the low 32 bits of ranked[k]
// the index of the key that sortRecordsInParallel(keys, compareKeys)
// leaves at position k, and returns true: ranks compare as the keys they
// stand for, so the sort makes the same comparisons with the same answers
// and the same exchanges. Otherwise returns false (ranked is then cleared).
bool rankedOrder(const std::vector<KeyedIndex>& keys, std::vector<uint64_t>& ranked);

}  // namespace velmora::detail
