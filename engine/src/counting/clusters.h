// Cluster counting: cutting token lines into clusters of n tokens, counting
// equal entries, and the word-by-tag cross lists. Every sort here is the list
// quicksort (string_list.h), whose handling of ties fixes the order of equal
// counts in every list file.
#pragma once

#include <string>
#include <string_view>

#include "velmora/entry_list.h"
#include "velmora/progress.h"
#include "velmora/status.h"
#include "velmora/string_list.h"

namespace velmora {

// The sort text that orders by count; any other text orders alphabetically.
inline constexpr std::string_view kFreqOrder = "Freq.";

// Compare rules: negative when a sorts before b, zero, or positive. The list
// supplies the case sensitivity and the name-value separator.
//
// Whole entries byte by byte (unsigned), a proper prefix first; with the
// list's case sensitivity off, 'a'..'z' count as 'A'..'Z' ("_" sorts after
// every letter).
int CompareEntries(const TStringList& list, std::string_view a, std::string_view b);
// Counted lines by the whole number after the last separator; larger first.
int CompareByCount(const TStringList& list, std::string_view a, std::string_view b);
// Part lines by the whole number between the first and second separator;
// larger first.
int CompareByGroupCount(const TStringList& list, std::string_view a, std::string_view b);
// The text after the first "_" (the whole entry without one), by the locale
// collation without regard to case (collation.h).
int CompareByTag(const TStringList& list, std::string_view a, std::string_view b);

namespace TDisplay {

// Appends to output one entry per cluster of n consecutive tokens of line:
// a blank, the tokens as they stand (with the single whitespace character
// between them), a blank. A cluster never spans two or more whitespace
// characters. yield runs once per cluster. REQUIRES: n >= 1.
void CollectClusters(std::string_view line, int n, TStringList& output, const YieldFn& yield = {});
void CollectClusters(std::string_view line, int n, EntryList& output, const YieldFn& yield = {});

// Sorts entries (case sensitivity set to !foldCase, one empty end marker
// appended), appends one counted line per run of equal trimmed entries to
// output ("ENTRY SEP COUNT", the form left last in the run), then sorts all of
// output by count (sortType "Freq.") or alphabetically. Empty entries: nothing
// changes. yield runs once per entry.
void CountFrequencies(TStringList& entries, TStringList& output, std::string_view sortType,
                      bool foldCase, const YieldFn& yield = {});
// The same over a compact list; the counted lines are identical.
void CountFrequencies(EntryList& entries, TStringList& output, std::string_view sortType,
                      bool foldCase, const YieldFn& yield = {});
void CountFrequencies(EntryList& entries, EntryList& output, std::string_view sortType,
                      bool foldCase, const YieldFn& yield = {});

// The cross lists over word_TAG entries: wordFirst gives "WORD by POS"
// (key = text before the first "_"), otherwise "POS by WORD". Appends one
// part line per key ("KEY SEP COUNT\tPART (n) \tPART (n)") and sorts output by
// listOrder; the items of a group are ordered by groupOrder. entries end
// sorted with an empty end marker appended.
void CountByPart(TStringList& entries, TStringList& output, bool wordFirst,
                 std::string_view listOrder, std::string_view groupOrder, bool foldCase,
                 const YieldFn& yield = {});
void CountByPart(EntryList& entries, EntryList& output, bool wordFirst, std::string_view listOrder,
                 std::string_view groupOrder, bool foldCase, const YieldFn& yield = {});

// line with every match of pattern replaced by the literal replacement, then
// trimmed; foldCase makes the pattern ignore letter case. A pattern that is
// empty or does not compile gives kInvalidPattern and leaves out unchanged.
Status UnifySeparators(std::string_view line, std::string_view pattern,
                       std::string_view replacement, bool foldCase, std::string& out);

}  // namespace TDisplay
}  // namespace velmora
