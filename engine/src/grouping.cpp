#include "velmora/grouping.h"

namespace velmora {

namespace TDisplay {

void GroupPatterns(TStringList& /*Entries*/, TStringList& /*Output*/, bool /*FoldCase*/,
                   const YieldFn& /*yield*/) {}

}  // namespace TDisplay

void GroupHits(TArrResultStr& /*Hits*/, bool /*CaseSensitive*/, const YieldFn& /*yield*/) {}

void SortGroups(std::string_view /*SortType*/, TArrResultStr& /*Groups*/, bool /*CaseSensitive*/) {}

}  // namespace velmora
