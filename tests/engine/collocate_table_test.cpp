// The collocate table: rows and score cells, the minimum-value filter, the
// column sort, numbering, labels, merged rows and the saved file.
#include "velmora/collocate_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace velmora {
namespace {

// Builds a row over fixed totals (N 100000, span 8, f(n) 200), so a test varies just the
// collocate, its two frequencies and MI. The other scores keep their defaults, which the table
// shows as "0".
TStatResult result(const char* collocate, int32_t fc, int32_t fnc, double mi) {
  TStatResult r;
  r.N = 100000;
  r.Span = 8;
  r.Fn = 200;
  r.Collocate = collocate;
  r.Fc = fc;
  r.Fnc = fnc;
  r.MI = mi;
  return r;
}

TParamInfo filter(const char* name, long double min) {
  TParamInfo params;
  params.MinFilter = name;
  params.MinValue = min;
  return params;
}

std::vector<std::string> column(const CollocateRows& rows, std::size_t c) {
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    texts.push_back(row.cells[c]);
  }
  return texts;
}

// The number cell has a leading space and the collocate a trailing one. Scores show four decimals,
// except that a score of zero is a bare "0".
TEST(CollocateTable, RowsShowTheirCells) {
  TStatResult r = result("cake", 120, 10, 2.5);
  r.ZScore = 0;
  r.LogLikelihood = 266.0126;
  const CollocateRows rows = ShowCollocates({r}, filter("None", 0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells,
            (std::array<std::string, kCollocateColumns>{" 1", "cake ", "120", "10", "2.5000", "0",
                                                        "0", "0", "0", "266.0126"}));
}

TEST(CollocateTable, MinimumFilterKeepsRowsThatReachTheValue) {
  // The filter includes its bound: 3.0 stays and 2.9999 goes. Numbering comes after filtering, so
  // "c", third in the input, becomes row 2.
  const TStatResultArr results = {result("a", 5, 1, 3.0), result("b", 5, 1, 2.9999),
                                  result("c", 5, 1, 3.0001), result("d", 5, 1, 4)};
  const CollocateRows rows = ShowCollocates(results, filter("Min MI", 3.0));
  EXPECT_EQ(column(rows, 1), (std::vector<std::string>{"a ", "c ", "d "}));
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{" 1", " 2", " 3"}));
  EXPECT_EQ(collocateInfoText({.N = 100000, .Fn = 200, .Span = 8}, rows.size()),
            "N = 100000   Span = 8   f(n) = 200   3 hits");

  struct Case {
    const char* filter;
    long double min;
    bool passes;
  };
  TStatResult r = result("x", 12, 3, 1.5);
  r.MI3 = 4;
  r.ZScore = 2;
  r.TScore = 1;
  r.LogLog = 0.5;
  r.LogLikelihood = 7;
  // Filter names match exactly: "Min Log-likelihood" with a small second l rejects a score of 7
  // against a minimum of 0. "None" is rejected here too, although ShowCollocates keeps the rows
  // under it.
  const Case cases[] = {
      {"Min f(c)", 12, true},
      {"Min f(c)", 12.5, false},
      {"Min f(n,c)", 3, true},
      {"Min f(n,c)", 4, false},
      {"Min MI", 1.5, true},
      {"Min MI3", 4.0001, false},
      {"Min Z-Score", 2, true},
      {"Min T-Score", 1.1, false},
      {"Min Log-log", 0.5, true},
      {"Min Log-Likelihood", 7, true},
      {"Min Log-likelihood", 0, false},
      {"None", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(PassesMinFilter(filter(c.filter, c.min), r), c.passes);
  }
}

// "the" and "The" differ only in case, to show how ties sort, and the MI of "cake" is 0, to cover
// the bare "0" cell among decimals.
CollocateRows sample() {
  TStatResultArr results = {result("the", 900, 40, 9.5), result("The", 50, 3, 10.2),
                            result("cake", 120, 10, 0), result("Tea", 7, 2, 0.5)};
  return ShowCollocates(results, filter("None", 0));
}

TEST(CollocateTable, ColumnSortFollowsTheClickCount) {
  CollocateRows rows = sample();
  // The last argument is the click count: odd counts sort from highest to lowest, even ones from
  // lowest to highest. Cells compare as numbers, so 10.2000 comes before 9.5000, and the numbers
  // in column 0 are written afresh instead of travelling with their rows.
  sortCollocateRows(rows, 4, 1);  // first click: MI, highest first
  EXPECT_EQ(column(rows, 4), (std::vector<std::string>{"10.2000", "9.5000", "0.5000", "0"}));
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{" 1", " 2", " 3", " 4"}));
  sortCollocateRows(rows, 2, 2);  // second click, on f(c): lowest first
  EXPECT_EQ(column(rows, 2), (std::vector<std::string>{"7", "50", "120", "900"}));
  sortCollocateRows(rows, 4, 3);
  EXPECT_EQ(column(rows, 1), (std::vector<std::string>{"The ", "the ", "Tea ", "cake "}));
  // Collocates ignore the case of ASCII letters: the and The are equal.
  EXPECT_EQ(lsvColligateCompare(rows[0], rows[1], 1, 2), 0);
  // "The" stays ahead of "the" because the two compare equal and the previous sort left them in
  // that order, so the sort must keep equal rows in place.
  sortCollocateRows(rows, 1, 4);
  EXPECT_EQ(column(rows, 1), (std::vector<std::string>{"cake ", "Tea ", "The ", "the "}));
  // "0" sorts as 0.0000, an unrounded "0.0000" beside it.
  CollocateRow zero = rows[0];
  CollocateRow shown = rows[0];
  zero.cells[5] = "0";
  shown.cells[5] = "0.0000";
  EXPECT_EQ(lsvColligateCompare(zero, shown, 5, 2), 0);
  // The "NO" column defines no order: the rows stay.
  const CollocateRows before = rows;
  sortCollocateRows(rows, 0, 5);
  EXPECT_EQ(rows, before);
}

TEST(CollocateTable, MergedRowCarriesUnroundedScores) {
  CollocateRows rows = sample();
  // The expected scores follow from these counts. N * f(n,c) / (f(n) * f(c) * span) is 6000000 /
  // 2400000 = 2.5, and MI is its base 2 logarithm, 1.3219. MI3 cubes f(n,c): the ratio is 9000 and
  // its logarithm 13.1357. The T-score is (60 - 24) / sqrt(60) = 4.6476.
  const TStatCounts merged{.N = 100000, .Fn = 200, .Fc = 1500, .Fnc = 60, .Span = 8};
  ASSERT_TRUE(UpdateMergedRow(rows, 2, "run", merged));
  EXPECT_EQ(rows[2].cells, (std::array<std::string, kCollocateColumns>{
                               " 3", "run ", "1500", "60", "1.3219", "13.1357", "7.3870", "4.6476",
                               "2.3784", "266.0126"}));
  // Halving f(n,c) to 30 gives a ratio of 1.25 and an MI of about 0.32. The logarithm of an MI
  // below 1 is negative, and the log-log cell then shows "0".
  const TStatCounts below{.N = 100000, .Fn = 200, .Fc = 1500, .Fnc = 30, .Span = 8};
  ASSERT_TRUE(UpdateMergedRow(rows, 0, "walk", below));
  EXPECT_EQ(rows[0].cells[8], "0");
  // The sample has rows 0 to 3, so index 4 is one past the end and is refused.
  EXPECT_FALSE(UpdateMergedRow(rows, 4, "x", merged));
}

TEST(CollocateTable, LabelsAndElapsedTime) {
  // The argument is in milliseconds: 234 / 1000 is 0.234, shown with four decimals.
  EXPECT_EQ(elapsedText(234), "0.2340 seconds used!");
  EXPECT_EQ(elapsedText(61005), "61.0050 seconds used!");
  CollocateRows rows = sample();
  // Erasing the second row leaves the numbers 1, 3 and 4, and RenumberRows closes the gap.
  rows.erase(rows.begin() + 1);
  RenumberRows(rows);
  EXPECT_EQ(column(rows, 0), (std::vector<std::string>{" 1", " 2", " 3"}));
}

TEST(CollocateTable, SavedFileHoldsTheTableAsShown) {
  CollocateRows rows = sample();
  rows.resize(2);
  const TStatCounts counts{.N = 100000, .Fn = 200, .Span = 8};
  // N, Span and F(n) come from counts and repeat on each line between the collocate and f(c).
  // Cells keep their padding spaces, and a tab follows the last cell before the line end.
  const std::string text = collocateFileText(rows, counts);
  EXPECT_EQ(text,
            "NO\tCollocate\tN\tSpan\tF(n)\tf(c)\tf(n,c)\tMI\tMI3\tZ-Score\tT-Score\tLog-log\t"
            "Log-likelihood\t\r\n"
            " 1\tthe \t100000\t8\t200\t900\t40\t9.5000\t0\t0\t0\t0\t0\t\r\n"
            " 2\tThe \t100000\t8\t200\t50\t3\t10.2000\t0\t0\t0\t0\t0\t\r\n");
  EXPECT_EQ(collocateFileText({}, counts).find("\r\n"), text.find("\r\n"));  // header alone

  testing::TempDir dir;
  const std::string path = dir.path() + "/table.xls";
  ASSERT_TRUE(WriteCollocateTable(path, rows, counts).isOk());
  EXPECT_EQ(dir.read("table.xls"), text);
}

// A failed write leaves the target as it was and no temporary file beside
// it (here the target is a folder, which no file can replace, even for root).
TEST(CollocateTable, FailedWriteLeavesNothingBehind) {
  testing::TempDir dir;
  dir.write("out/table.xls/kept.txt", "earlier");
  const Status status = WriteCollocateTable(dir.path() + "/out/table.xls", sample(), {});
  EXPECT_EQ(status.code(), Status::Code::kIoError);
  EXPECT_NE(status.message().find("table.xls"), std::string::npos);
  EXPECT_EQ(dir.read("out/table.xls/kept.txt"), "earlier");
  // The one entry expected is the folder table.xls itself; a leftover temporary file would make it
  // two.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(dir.path() + "/out")) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace velmora
