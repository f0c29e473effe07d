// The grouping of collocates on numbers: the group lines of one collocate
// table, in the table's order, made from the held slots without writing an
// entry "TEXT###HIT" or sorting them, on every worker.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/collocate_slots.h"
#include "velmora/progress.h"

namespace velmora {

// The collocate a slot token gives in one table (the whole token, its word
// part or its tag part).
using CollocateKeyOf = std::function<std::string_view(std::string_view token)>;

// Sets lines to the group lines that grouping the entries "KEY###HIT" of the
// first leftSpan left and rightSpan right slots of every hit with
// GroupKeyedHits gives, sorted as CollocateTable::sortLines(ignoreCase)
// sorts them; spans beyond the held slots are cut to them. False, with lines
// untouched, where that cannot be made this way (a collation other than
// byte order, a key holding a byte up to the blank, an empty key last): the
// caller groups the entries themselves.
bool groupSlotCollocates(const CollocateSlots& slots, const CollocateKeyOf& keyOf, int leftSpan,
                         int rightSpan, bool ignoreCase, std::vector<std::string>& lines,
                         const YieldFn& yield = {});

// The numbers 0..count-1 with their decimals in descending byte order
// ("9", "89", "88", ..., "10", "1", "0" for 90).
std::vector<uint32_t> descendingDecimalOrder(std::size_t count);

}  // namespace velmora
