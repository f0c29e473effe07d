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

// The group lines of one grouping without their hit lists: each line's
// "KEY\tCOUNT\t", and what makes its hit list when it is asked for.
struct SlotGroups {
  std::vector<std::string> heads;      // in table order
  std::vector<uint32_t> classOfLine;   // the class whose entries made each line
  std::vector<uint32_t> classOfToken;  // each slot token's class
  int leftSpan = 0;
  int rightSpan = 0;
};

// Sets groups to the group lines that grouping the entries "KEY###HIT" of
// the first leftSpan left and rightSpan right slots of every hit with
// groupKeyedHits gives, sorted as CollocateTable::sortLines(ignoreCase)
// sorts them; spans beyond the held slots are cut to them. False, with
// groups untouched, where that cannot be made this way (a collation other
// than byte order, a key holding a byte up to the blank, an empty key last):
// the caller groups the entries themselves. Tallied slots give the same
// lines, or false also where the spans are not those held or where only the
// sort of every entry decides a key: then the hits must be cut into rows.
bool groupSlotCollocates(const CollocateSlots& slots, const CollocateKeyOf& keyOf, int leftSpan,
                         int rightSpan, bool ignoreCase, SlotGroups& groups,
                         const YieldFn& yield = {});

// The hit list of line of groups, "HIT,HIT,...,": the distinct hits whose
// slots within the spans hold the line's class, in descending byte order of
// their decimals. Reads every hit's slots, on every worker.
std::string slotGroupHits(const CollocateSlots& slots, const SlotGroups& groups, std::size_t line);
// Every line of groups whole, heads and hit lists, made in two passes over
// the hits. Empties groups.heads.
std::vector<std::string> slotGroupLines(const CollocateSlots& slots, SlotGroups& groups,
                                        const YieldFn& yield = {});

}  // namespace velmora
