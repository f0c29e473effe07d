// Keyword lists without their window: the items of a target corpus against
// a reference corpus (or a frequency list), each scored by the figures of
// keywords/keyword_measures.h. The items are counted as the length-1
// frequency lists count them (header lines left out), and the counts are
// held: a second run that changes only what is listed or how it is scored
// (filters, sort, confidence, correction, lambda) reuses them.
//
// Sizes: N1 and N2 are the tokens counted on each side, stop-listed items
// included; the stop list and the minimum frequency choose the rows listed,
// never the sizes. A list's size is the sum of its frequencies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/progress.h"
#include "velmora/status.h"

namespace velmora {

enum class KeywordItemType { kWord, kPos, kWordAndPos };
// "WORD", "POS", "WORD and POS": the frequency lists' type names.
std::string_view keywordItemTypeName(KeywordItemType type);
bool parseKeywordItemType(std::string_view name, KeywordItemType& type);

// The columns of the table, in order; their names head the saved table.
enum class KeywordColumn {
  kRank,
  kItem,
  kTargetFrequency,
  kTargetPerMillion,
  kReferenceFrequency,
  kReferencePerMillion,
  kG2,
  kP,
  kLogRatio,
  kLRC,
  kPercentDiff,
  kSimpleMaths,
  kTargetRange,
  kTargetDP,
  kReferenceRange,
  kReferenceDP,
};
inline constexpr int kKeywordColumnCount = 16;
// "rank", "item", "f_target", ... "DP_reference".
std::string_view keywordColumnName(KeywordColumn column);
// Every column but "rank" sorts; false for any other name.
bool parseKeywordSortColumn(std::string_view name, KeywordColumn& column);

// Where the minimum frequency is asked for: on one side, on both, or on
// either (so that at 1 every item of either side is listed).
enum class MinFrequencySide { kEither, kTarget, kReference, kBoth };
// "either", "target", "reference", "both".
bool parseMinFrequencySide(std::string_view name, MinFrequencySide& side);

struct KeywordSettings {
  // What is counted; a change counts again.
  std::vector<std::string> target;     // the target's corpus files, in order
  std::vector<std::string> reference;  // the reference's corpus files; empty: referenceList
  std::string referenceList;           // a length-1 list file, or lines of item TAB frequency
  std::string sepClass;                // BuildSeparatorClass of both sides; empty: raw data
  KeywordItemType type = KeywordItemType::kWord;  // Default: WORD

  // What is listed and how it is scored; a change reuses the counts.
  int minFrequency = 1;                                         // Default: 1
  MinFrequencySide minFrequencyIn = MinFrequencySide::kEither;  // Default: either side
  bool useStopList = true;                                      // Default: the stop list applies
  std::string stopExpression;                // searched without regard to case in each item
  KeywordColumn sort = KeywordColumn::kLRC;  // Default: LRC, descending
  double confidence = 0.95;                  // of LRC's interval, two-sided; Default: 0.95
  bool bonferroni = true;                    // the error shared among the rows listed; Default: on
  double lambda = 1;                         // Simple Maths' constant, > 0; Default: 1
};

// One row. Undefined figures are empty: %DIFF where the reference lacks the
// item, the reference's range and DP for a list, DP of a side without the
// item.
struct KeywordRow {
  std::string_view item;  // valid while the result's counts live
  std::uint64_t targetFrequency = 0;
  std::uint64_t referenceFrequency = 0;
  double targetPerMillion = 0;
  double referencePerMillion = 0;
  double g2 = 0;  // negative when the item is rarer in the target
  double p = 1;
  double logRatio = 0;
  double lrc = 0;
  std::optional<double> percentDiff;
  double simpleMaths = 1;
  std::uint32_t targetRange = 0;  // target files holding the item
  std::optional<double> targetDP;
  std::optional<std::uint32_t> referenceRange;
  std::optional<double> referenceDP;
};

class KeywordCountTable;  // the held counts (engine-private)

struct KeywordResult {
  Status status;  // a failure leaves the rest empty
  std::shared_ptr<const KeywordCountTable> counts;
  KeywordSettings counted;            // the settings the counts were made with
  std::uint64_t targetTokens = 0;     // N1
  std::uint64_t referenceTokens = 0;  // N2
  std::uint32_t targetFiles = 0;
  std::uint32_t referenceFiles = 0;  // 0 for a list
  bool referenceIsList = false;
  std::vector<KeywordRow> rows;  // in the order of settings.sort
};

// Counts both sides (or takes previous's counts when it holds counts made
// with the same counting settings) and lists the rows. Fails on a target or
// reference file that cannot be read, a list line that is not ITEM TAB
// FREQUENCY (nor a WORD and POS list's WORD TAB TAG TAB FREQUENCY), a
// reference that names the target's files, a side without tokens, a stop
// expression that does not compile, or a confidence outside (0, 1) or a
// lambda not above 0.
KeywordResult runKeywords(const KeywordSettings& settings, Progress& progress = noProgress(),
                          const KeywordResult* previous = nullptr);

// True when both lists name the same files (as a set, after resolving
// links and relative names).
bool namesSameFiles(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Orders rows by column, descending (empty figures last), ties by item in
// byte (code point) order; the table's own order after a header click.
void sortKeywordRows(std::vector<KeywordRow>& rows, KeywordColumn column);

// The text of one cell: frequencies as integers, per million with 2
// decimals, p as "%.3e", the other figures with 4, ranges as "k/files",
// undefined figures empty; the rank is index + 1.
std::string keywordCell(const KeywordResult& result, std::size_t index, KeywordColumn column);

// The saved table: the header line of column names, one line per row in
// order, then "#" and the name=value fields N_target, N_reference, rows,
// sort, confidence, correction, lambda, type; TAB-separated, each line ended
// by LF.
std::string keywordTableText(const KeywordResult& result, const KeywordSettings& settings);

}  // namespace velmora
