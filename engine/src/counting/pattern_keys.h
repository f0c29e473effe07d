// The Count page's grouping on interned keys: every hit projected once to
// its pattern key "LEFT\tCENTER\tRIGHT" (the placeholder for an empty
// context), each distinct key held once, and the groups made from the keys'
// ids, so that no per-hit entry text is built or compared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/hit_list.h"
#include "velmora/progress.h"
#include "velmora/projection.h"
#include "velmora/tokens.h"

namespace velmora::detail {

struct PatternKeys {
  std::vector<std::string> keys;   // each distinct key once, as written
  std::vector<uint32_t> keyOfHit;  // per source hit, the index of its key
  bool anyHoldsHash = false;       // a key holds "#"
};

// The keys of the hits projected by the modes under sepClass, and the widths
// ProjectHits gives. yield runs once per hit.
PatternKeys projectPatternKeys(std::string_view leftMode, std::string_view centerMode,
                               std::string_view rightMode, const HitList& source,
                               TColumnWidths& widths, std::string_view sepClass,
                               const YieldFn& yield);

// The group records GroupHits makes from the entries "KEY###i" of hits i,
// in its order. yield runs once per hit.
// REQUIRES: !keys.anyHoldsHash (only then do the entries order as their
// keys and then their hit numbers do).
TArrResultStr groupPatternKeys(const PatternKeys& keys, bool caseSensitive, const YieldFn& yield);

}  // namespace velmora::detail
