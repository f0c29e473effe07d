// The orders in which the list quicksort leaves a list under the compare
// rules of the counting code, computed for lists of millions of entries.
// The quicksort's result depends only on the answers of its comparisons, so
// it is run on small integer ranks that answer exactly as the entries would;
// the permutation is the one the literal sort of the entries gives.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

// order[i] is the index of the entry that the sort leaves at position i.
using SortOrder = std::vector<uint32_t>;

// listQuickSort with CompareEntries: whole entries byte by byte, 'a'..'z'
// counted as 'A'..'Z' unless caseSensitive. sortedRanks (optional) receives
// for each position a number that is equal for neighbours exactly when they
// compare equal.
SortOrder entrySortOrder(const std::vector<std::string_view>& entries, bool caseSensitive,
                         std::vector<uint32_t>* sortedRanks = nullptr);

// listQuickSort with CompareByTag: the text after the first "_" (the whole
// entry without one) under the locale collation, case ignored.
SortOrder tagSortOrder(const std::vector<std::string_view>& entries);

// listQuickSort of numbers, the larger first (CompareByCount and
// CompareByGroupCount once the counts are read).
SortOrder countSortOrder(const std::vector<long long>& counts);

// The text CompareByTag compares.
std::string_view tagKey(std::string_view entry);

}  // namespace velmora
