// The collocate table as the Colligate page shows it: one row of ten cell
// texts per collocate, the minimum-value filter that decides which rows are
// shown, the column sort, the row numbers, the summary label, the rewrite
// of a merged row, and the tab-separated file that saves the table as shown.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/measures.h"
#include "velmora/param_info.h"
#include "velmora/progress.h"
#include "velmora/stat.h"
#include "velmora/status.h"

namespace velmora {

inline constexpr std::size_t kCollocateColumns = 10;
// The column captions, in column order.
inline constexpr std::array<std::string_view, kCollocateColumns> kCollocateCaptions = {
    "NO",  "Collocate", "f(c)",    "f(n,c)",  "MI",
    "MI3", "Z-Score",   "T-Score", "Log-log", "Log-likelihood"};

// The texts of the minimum-value selector: "None" shows every row.
inline constexpr std::string_view kMinFilterNone = "None";
inline constexpr std::array<std::string_view, 9> kMinFilterTexts = {
    "None",        "Min f(c)",    "Min f(n,c)",        "Min MI", "Min MI3", "Min Z-Score",
    "Min T-Score", "Min Log-log", "Min Log-Likelihood"};

// One table row: column 0 a blank and the row number, column 1 the
// collocate and a blank, 2 and 3 f(c) and f(n,c), 4 to 9 the score cells.
struct CollocateRow {
  std::array<std::string, kCollocateColumns> cells;

  bool operator==(const CollocateRow&) const = default;
};
using CollocateRows = std::vector<CollocateRow>;

// True when row reaches params.MinValue in the column that params.MinFilter
// names (the stored, rounded scores); never for a text that names none.
bool PassesMinFilter(const TParamInfo& params, const TStatResult& row);

// The rows of results that pass the filter (all when it is "None"),
// numbered from 1 in the order of results. yield runs once per result.
CollocateRows ShowCollocates(const TStatResultArr& results, const TParamInfo& params,
                             const YieldFn& yield = {});

// The column sort's comparison of two rows in sortColumn (1 to 9): number
// columns compare as texts left-padded with "0" to 12 characters ("0" taken
// as "0.0000"), all columns ignoring the case of ASCII letters; descending
// when sortClicks is odd. Negative, zero or positive.
int lsvColligateCompare(const CollocateRow& row1, const CollocateRow& row2, int sortColumn,
                        int sortClicks);
// Sorts the rows by lsvColligateCompare, equal rows keeping their order, and
// renumbers them. Column 0 defines no order: the rows stay as they are.
void sortCollocateRows(CollocateRows& rows, int sortColumn, int sortClicks);
// Row i gets the column-0 text " " + (i + 1).
void RenumberRows(CollocateRows& rows);

// "N = 100000   Span = 8   f(n) = 200   57 hits"
std::string collocateInfoText(const TStatCounts& counts, std::size_t rowCount);
// "0.2340 seconds used!" for 234 milliseconds.
std::string elapsedText(long long milliseconds);
// "2 collocates left out: no corpus frequency" for the lines of a table
// that made no row (see TStat::LeftOutCollocates); empty for 0.
std::string leftOutCollocatesText(std::size_t count);

// Rewrites row index for a merged collocate: name and a blank, the summed
// f(c) and f(n,c), and the six scores of counts unrounded ("0.0000" format,
// "0" for zero). False, with the rows unchanged, when there is no such row.
bool UpdateMergedRow(CollocateRows& rows, std::size_t index, std::string_view name,
                     const TStatCounts& counts);

// The saved table: the captions each followed by TAB, with "N\tSpan\tF(n)\t"
// after the second; then per row its cells each followed by TAB, with N,
// Span and f(n) of counts before the f(c) cell; every line ended by CR LF.
std::string collocateFileText(const CollocateRows& rows, const TStatCounts& counts);
// Writes collocateFileText to fileName, the file a user chose, through a
// temporary file, so that a failed write leaves any earlier file as it was.
Status WriteCollocateTable(const std::string& fileName, const CollocateRows& rows,
                           const TStatCounts& counts);

}  // namespace velmora
