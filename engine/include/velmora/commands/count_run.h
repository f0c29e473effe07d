// The Count command without its window: search (or, in Change Mode, take the
// engine's last hits), project, group and sort, and the texts the page shows
// afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/concordance_run.h"
#include "velmora/commands/search_run.h"
#include "velmora/group_hit_numbers.h"
#include "velmora/hit_receiver.h"
#include "velmora/projection.h"
#include "velmora/query.h"
#include "velmora/text_file.h"

namespace velmora {

struct CountSettings {
  ExpressionSettings expression;  // Default: neither "Literal" nor "POS"
  bool changeMode = false;        // Default: off; on regroups the engine's hits without searching
  DisplayModes modes{"POS", "POS", "POS"};  // Default: POS, POS, POS
  std::string sortType = "Freq.";           // Default: "Freq."
  bool caseSensitive = false;               // Default: off (the "Case" box)
  int leftSpan = 5;                         // Default: 5
  int rightSpan = 5;                        // Default: 5
  int* progressLine = nullptr;              // Default: none; the line searched is written here
  // Default: on, the engine keeps the hits (for the groups' hits to be shown
  // and for Change Mode). Off, each hit is keyed where it is found and let go.
  bool keepHits = true;
  // Default: none. Set, the saved list (countSaveText's bytes) is written
  // here and the groups are not held: with the sort "Freq." and the hits
  // not kept, each group's record is made only while its line is written.
  PieceSink saveTo;
  // Default: none. Given, every block of hits goes to it as found and
  // nothing is kept or grouped (a shard's partial, grouped at the merge).
  HitReceiver* receiver = nullptr;
};

struct CountRunResult {
  SearchRunResult search;      // the search's outcome; a failure leaves groups empty
  TArrResultStr groups;        // CountGroups, in display order, each with an empty HitList
  std::size_t groupCount = 0;  // the groups made, held in groups unless written to saveTo
  GroupHitNumbers groupHits;   // per group, its hits' numbers; none when the hits are not kept
  TColumnWidths widths;        // CountWidths
  std::size_t hitCount = 0;    // H: the hits grouped
  long long queryMs = 0;       // from the start to the end of the search
  long long outputMs = 0;      // projection, grouping and sorting
};

// Searches every path in order with typedExpression (trimmed, expanded and
// wrapped as the page does) unless changeMode is set, then groups the
// engine's hits. progress follows the search (runSearch) and also yields once
// per record of the projection and of the grouping.
CountRunResult runCount(TQuery& engine, const std::vector<std::string>& paths,
                        std::string_view typedExpression, const std::string& sepClass,
                        const CountSettings& settings, Progress& progress = noProgress());

// "    Hit(s): 3 / 12"
std::string countHitLabel(std::size_t groups, std::size_t hits);
// "Query Time: 0.5 secs.    Output Time: 0.016 secs.   3 / 12 hit(s)."
std::string countStatusText(long long queryMs, long long outputMs, std::size_t groups,
                            std::size_t hits);

}  // namespace velmora
