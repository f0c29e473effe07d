// The rows of a keyword table scored from held counts: the filters (minimum
// frequency, stop list; an item on neither side never listed), every
// figure of keyword_measures.h, the Bonferroni share over the rows listed,
// and the order.
#pragma once

#include <vector>

#include "keywords/keyword_count_table.h"
#include "velmora/commands/keywords_run.h"
#include "velmora/status.h"

namespace velmora {

// Fails when the stop expression does not compile or a search of it is
// cut short by a limit.
Status scoreKeywords(const KeywordCountTable& counts, const KeywordSettings& settings,
                     std::vector<KeywordRow>& rows);

}  // namespace velmora
