// Pattern grouping: keyed entries become counted group lines, projected hits
// become group records (one per distinct left/centre/right pattern), and the
// group records are put in the order chosen on the Count page.
#pragma once

#include <string_view>

#include "velmora/projection.h"
#include "velmora/query.h"
#include "velmora/string_list.h"
#include "velmora/tokens.h"

namespace velmora {

// Stands in for an empty left or right context while hits are grouped, so
// that every key has three non-empty fields.
inline constexpr std::string_view kGroupPlaceholder = "-_-";

namespace TDisplay {

// Entries are "KEY###PAYLOAD" (split at the last "###", trimmed first). Sorts
// Entries in place with the list quicksort (its caseSensitive set to
// !foldCase), appends one empty end marker, and appends to Output one line
// "KEY\tCOUNT\tPAYLOADS" per run of equal keys; PAYLOADS lists each distinct
// payload once, newest first, each followed by ",". An empty Entries changes
// nothing. yield runs once per entry.
void GroupPatterns(TStringList& Entries, TStringList& Output, bool FoldCase,
                   const YieldFn& yield = {});

}  // namespace TDisplay

// Replaces the projected hits (each with HitIndex set) by their group
// records, in the order GroupPatterns emits them.
void GroupHits(TArrResultStr& Hits, bool CaseSensitive, const YieldFn& yield = {});

// ProjectHits followed by GroupHits, without the display records between
// them: the same groups and the same widths, yield running as often.
void ProjectAndGroupHits(std::string_view LeftMode, std::string_view CenterMode,
                         std::string_view RightMode, const TArrResultStr& Source,
                         TArrResultStr& Groups, TColumnWidths& Widths, std::string_view SepClass,
                         bool CaseSensitive, const YieldFn& yield = {});

// Sorts the groups by "Freq.", "LEFT-R", "CENTER-L", "CENTER-R" or "RIGHT-L";
// any other text leaves the order unchanged.
void SortGroups(std::string_view SortType, TArrResultStr& Groups, bool CaseSensitive);

}  // namespace velmora
