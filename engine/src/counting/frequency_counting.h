// The counting of CountFrequencies and CountByPart over plain views, for
// callers that hold their entries in their own arenas and need no list
// left sorted behind (the frequency-list run).
#pragma once

#include <string_view>
#include <vector>

#include "velmora/entry_list.h"
#include "velmora/progress.h"

namespace velmora {

// As TDisplay::CountFrequencies with entries as the list (whose case
// sensitivity becomes !foldCase); the views themselves stay as they are.
void countEntryViews(const std::vector<std::string_view>& entries, EntryList& output,
                     std::string_view sortType, bool foldCase, const YieldFn& yield);

// As TDisplay::CountByPart over a list whose case sensitivity is off.
void countPartEntryViews(const std::vector<std::string_view>& entries, EntryList& output,
                         bool wordFirst, std::string_view listOrder, std::string_view groupOrder,
                         bool foldCase, const YieldFn& yield);

// Sorts counted lines ("ENTRY SEP COUNT") as CountFrequencies sorts its
// output: by count for sortType "Freq.", else alphabetically.
void sortCountedLines(EntryList& lines, std::string_view sortType);

}  // namespace velmora
