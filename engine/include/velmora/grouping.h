// Pattern grouping: keyed entries become counted group lines, projected hits
// become group records (one per distinct left/centre/right pattern), and the
// group records are put in the order chosen on the Count page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/hit_list.h"
#include "velmora/progress.h"
#include "velmora/projection.h"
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

// The entries "TEXT###HIT" of a grouping of collocates, held as numbers: each
// distinct TEXT once, each entry its text's number and its hit number. No
// TEXT may hold "#".
struct KeyedHitList {
  struct Entry {
    uint32_t text = 0;
    uint32_t hit = 0;
  };
  std::vector<Entry> entries;
  std::vector<std::string> texts;

  void add(std::string_view text, uint32_t hit);
  // Entry i as the string list would hold it.
  std::string entryText(std::size_t i) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> m_ids;
};

// Appends to Output exactly the lines GroupPatterns appends for the entries
// written out, the ties of the list quicksort included, and sorts Entries
// (not its texts) as GroupPatterns sorts the strings. yield runs once per
// entry.
void groupKeyedHits(KeyedHitList& Entries, TStringList& Output, bool FoldCase,
                    const YieldFn& yield = {});

// Replaces the projected hits (each with HitIndex set) by their group
// records, in the order GroupPatterns emits them. A TAB inside a context is
// white space: it is grouped, and shown, as a blank.
void GroupHits(TArrResultStr& Hits, bool CaseSensitive, const YieldFn& yield = {});

// ProjectHits followed by GroupHits, without the display records between
// them: the same groups and the same widths, yield running as often.
void projectAndGroupHits(std::string_view LeftMode, std::string_view CenterMode,
                         std::string_view RightMode, const HitList& Source, TArrResultStr& Groups,
                         TColumnWidths& Widths, std::string_view SepClass, bool CaseSensitive,
                         const YieldFn& yield = {});

// The hit numbers a group's HitList carries ("9,10,1," gives 9, 10, 1), in
// its order: the list is split at each ",", the empty piece after the last
// comma is none, and a piece that is not a decimal number that fits is
// passed over.
std::vector<std::size_t> hitNumbers(std::string_view hitList);

// True when SortGroups sorts by "Freq." under SortType.
bool sortsByFreq(std::string_view SortType);

// Sorts the groups by "Freq.", "LEFT-R", "CENTER-L", "CENTER-R" or "RIGHT-L";
// any other text leaves the order unchanged.
void SortGroups(std::string_view SortType, TArrResultStr& Groups, bool CaseSensitive);

}  // namespace velmora
