// A concordance whose sort keys were made where its hits were found (the
// projecting receiver's): the records ordered by those keys, and the
// rendering of records already in order.
#pragma once

#include <string>
#include <vector>

#include "sort/record_sort.h"
#include "velmora/display_records.h"
#include "velmora/progress.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"

namespace velmora::detail {

// The records of parts, numbered as DisplayRecords::joined numbers them, in
// the order that the record sort of their key rule gives: keys[k] is the key
// of record k (index k), as sort_keys.h makes it (lowered and reversed
// already). Gathered once, in sorted order, on every core; parts and keys
// end empty.
DisplayRecords joinedInKeyOrder(std::vector<DisplayRecords>&& parts, std::vector<KeyedIndex>& keys);

// RenderConcordance of records already in displayed order (rightFlush: the
// centre flush right, as "CENTER-R" shows it).
std::string renderSortedConcordance(bool rightFlush, const TColumnWidths& widths,
                                    DisplayRecords& records, TLineLayout& layout,
                                    const RenderSettings& settings, Progress& progress);

}  // namespace velmora::detail
