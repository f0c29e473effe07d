/*
 * Turns collocate statistics into rows of text cells, and those rows into a sorted table, a status
 * line or a tab-separated file. ShowCollocates builds the rows, sortCollocateRows orders them, and
 * UpdateMergedRow refills one row from new counts. Sorting and file output work on the cell texts,
 * not on the numbers behind them, so the sort depends on how the cells were formatted. Cell 0
 * holds a row's position and has to be written again whenever the order changes.
 */
#include "velmora/collocate_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "threads/parallel.h"

#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

constexpr std::size_t kSortWidth = 12;

// Byte comparison with 'a'..'z' taken as 'A'..'Z'.
int compareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    const int x = fold(static_cast<unsigned char>(a[i]));
    const int y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) {
      return x - y;
    }
  }
  // When one text begins the other, the shorter comes first: "art" before "arts".
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

// A number cell as the sort reads it: "0" as "0.0000", then left-padded with
// "0" to twelve characters, so that texts with four decimals sort as numbers.
std::string sortKey(const std::string& cell) {
  // Without the zeros "12.2500" would come before "3.5000", since '1' < '3'. Padded they are
  // "0000012.2500" and "0000003.5000", and byte order is numeric order.
  std::string key = cell == "0" ? std::string("0.0000") : cell;
  if (key.size() < kSortWidth) {
    key.insert(0, kSortWidth - key.size(), '0');
  }
  return key;
}

}  // namespace

bool PassesMinFilter(const TParamInfo& params, const TStatResult& row) {
  const std::string_view filter = params.MinFilter;
  const long double min = params.MinValue;
  if (filter == "Min f(c)") {
    return row.Fc >= min;
  }
  if (filter == "Min f(n,c)") {
    return row.Fnc >= min;
  }
  if (filter == "Min MI") {
    return row.MI >= min;
  }
  if (filter == "Min MI3") {
    return row.MI3 >= min;
  }
  if (filter == "Min Z-Score") {
    return row.ZScore >= min;
  }
  if (filter == "Min T-Score") {
    return row.TScore >= min;
  }
  if (filter == "Min Log-log") {
    return row.LogLog >= min;
  }
  if (filter == "Min Log-Likelihood") {
    return row.LogLikelihood >= min;
  }
  return false;
}

CollocateRows ShowCollocates(const TStatResultArr& results, const TParamInfo& params,
                             const YieldFn& yield) {
  // The cells are written side by side; the rows that pass are then
  // numbered in order.
  const bool filtered = params.MinFilter != kMinFilterNone;
  const std::size_t count = results.size();
  std::vector<CollocateRow> made(count);
  // One byte per row rather than std::vector<bool>, whose neighbouring elements can share a byte
  // and so must not be written by different threads at once.
  std::vector<unsigned char> shown(count, 0);
  runInParts(count, workerCount(count), yield,
             [&](unsigned, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               for (std::size_t i = begin; i < end; ++i) {
                 if (partYield) {
                   partYield();
                 }
                 const TStatResult& r = results[i];
                 if (filtered && !PassesMinFilter(params, r)) {
                   continue;
                 }
                 shown[i] = 1;
                 CollocateRow& row = made[i];
                 row.cells[1] = r.Collocate + " ";
                 row.cells[2] = decimal(r.Fc);
                 row.cells[3] = decimal(r.Fnc);
                 row.cells[4] = formatScore(r.MI);
                 row.cells[5] = formatScore(r.MI3);
                 row.cells[6] = formatScore(r.ZScore);
                 row.cells[7] = formatScore(r.TScore);
                 row.cells[8] = formatScore(r.LogLog);
                 row.cells[9] = formatScore(r.LogLikelihood);
               }
             });
  CollocateRows rows;
  rows.reserve(static_cast<std::size_t>(std::count(shown.begin(), shown.end(), 1)));
  for (std::size_t i = 0; i < count; ++i) {
    if (shown[i] != 0) {
      // rows.size() is the number of rows kept so far, so the numbering has no gaps: if only
      // results 0 and 2 pass, they are numbered 1 and 2.
      made[i].cells[0] = " " + decimal(static_cast<long long>(rows.size() + 1));
      rows.push_back(std::move(made[i]));
    }
  }
  return rows;
}

// Column 1 is compared as text, columns 2 and up by their sortKey. Column 0 and columns out of
// range make all rows equal.
int lsvColligateCompare(const CollocateRow& row1, const CollocateRow& row2, int sortColumn,
                        int sortClicks) {
  if (sortColumn < 1 || sortColumn >= static_cast<int>(kCollocateColumns)) {
    return 0;
  }
  const auto column = static_cast<std::size_t>(sortColumn);
  std::string a = row1.cells[column];
  std::string b = row2.cells[column];
  if (sortColumn >= 2) {
    a = sortKey(a);
    b = sortKey(b);
  }
  // An odd click count sorts downwards. Swapping the arguments keeps 0 for equal cells, so ties
  // behave alike in both directions.
  return sortClicks % 2 != 0 ? compareText(b, a) : compareText(a, b);
}

void sortCollocateRows(CollocateRows& rows, int sortColumn, int sortClicks) {
  if (sortColumn >= 1 && sortColumn < static_cast<int>(kCollocateColumns)) {
    // Stable, so rows that tie in this column keep the order the previous sort gave them.
    std::stable_sort(rows.begin(), rows.end(), [&](const CollocateRow& a, const CollocateRow& b) {
      return lsvColligateCompare(a, b, sortColumn, sortClicks) < 0;
    });
  }
  RenumberRows(rows);
}

void RenumberRows(CollocateRows& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].cells[0] = " " + decimal(static_cast<long long>(i + 1));
  }
}

std::string collocateInfoText(const TStatCounts& counts, std::size_t rowCount) {
  return "N = " + decimal(counts.N) + "   Span = " + decimal(counts.Span) +
         "   f(n) = " + decimal(counts.Fn) + "   " + decimal(static_cast<long long>(rowCount)) +
         " hits";
}

// 1234 milliseconds give "1.2340 seconds used!".
std::string elapsedText(long long milliseconds) {
  return fmt::format("{:.4f}", static_cast<double>(milliseconds) / 1000.0) + " seconds used!";
}

std::string leftOutCollocatesText(std::size_t count) {
  if (count == 0) {
    return {};
  }
  return decimal(static_cast<long long>(count)) + (count == 1 ? " collocate" : " collocates") +
         " left out: no corpus frequency";
}

// Scores can't be added up when rows merge, so each is computed afresh from the merged counts. The
// row keeps its place and its number in cell 0, and no minimum filter is applied, so the caller
// sorts again if the order matters. An index past the end changes nothing and returns false.
bool UpdateMergedRow(CollocateRows& rows, std::size_t index, std::string_view name,
                     const TStatCounts& counts) {
  if (index >= rows.size()) {
    return false;
  }
  CollocateRow& row = rows[index];
  row.cells[1] = std::string(name) + " ";
  row.cells[2] = decimal(counts.Fc);
  row.cells[3] = decimal(counts.Fnc);
  row.cells[4] = formatScore(CalcMI(counts));
  row.cells[5] = formatScore(CalcMI3(counts));
  row.cells[6] = formatScore(CalcZScore(counts));
  row.cells[7] = formatScore(CalcTScore(counts));
  row.cells[8] = formatScore(CalcLogLog(counts));
  row.cells[9] = formatScore(CalcLogLikelihood(counts));
  return true;
}

std::string collocateFileText(const CollocateRows& rows, const TStatCounts& counts) {
  const std::string runCounts =
      decimal(counts.N) + "\t" + decimal(counts.Span) + "\t" + decimal(counts.Fn) + "\t";
  std::string out;
  for (std::size_t column = 0; column < kCollocateColumns; ++column) {
    out += kCollocateCaptions[column];
    out += '\t';
    // The run's three counts stand between columns 1 and 2: the header adds their captions after
    // column 1, the rows add their values before column 2. Change both places together, or
    // captions and values no longer line up.
    if (column == 1) {
      out += "N\tSpan\tF(n)\t";
    }
  }
  out += "\r\n";
  for (const CollocateRow& row : rows) {
    for (std::size_t column = 0; column < kCollocateColumns; ++column) {
      if (column == 2) {
        out += runCounts;
      }
      out += row.cells[column];
      // A tab follows the last cell too, so that rows and header have the same number of tabs.
      out += '\t';
    }
    out += "\r\n";
  }
  return out;
}

Status WriteCollocateTable(const std::string& fileName, const CollocateRows& rows,
                           const TStatCounts& counts) {
  return writeFileAtomically(fileName, collocateFileText(rows, counts), WriteTarget::kUserOutput);
}

}  // namespace velmora
