#include "keywords/keyword_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace velmora {
namespace {

// Each row's figures were worked at 40 digits (mpmath): the four cells of
// G2, the exact interval by bisection of the incomplete beta.
struct Row {
  const char* what;
  KeywordCounts counts;
  double alpha;
  double g2, p, logRatio, lrc;
  std::optional<double> percentDiff;
  double simpleMaths;  // lambda 1
};

TEST(KeywordMeasures, WorkedRows) {
  const Row rows[] = {
      // Rayson & Garside's worked figure: 288 in 92,965 against 114,099 in
      // 104,570,472 gives G2 228.02.
      {"published G2",
       {288, 92965, 114099, 104570472},
       0.05,
       228.016677351,
       1.61391315271e-51,
       1.50798705678,
       1.33364531579,
       183.922783647,
       2.83754374795},
      // Kilgarriff's worked figure: 35 per 112,289,776 against 263 per
      // 1,559,716,979 with lambda 1 is 1.1224.
      {"published Simple Maths",
       {35, 112289776, 263, 1559716979},
       0.05,
       9.97607200962,
       0.00158587636494,
       0.904073746906,
       0.333782261682,
       84.8493297787,
       1.12242917572},
      // Absent from the reference: Log Ratio finite by its half, the upper
      // bound of the interval 1 (infinite odds), %DIFF undefined.
      {"f2 = 0",
       {10, 1000, 0, 10000},
       0.05,
       48.0491468009,
       4.15668458049e-12,
       7.71359648337,
       4.48640641621,
       std::nullopt,
       10001.0},
      // Absent from the target: a negative keyword, its LRC the upper bound.
      {"f1 = 0",
       {0, 1000, 50, 10000},
       0.05,
       -9.55381782725,
       0.00199533975171,
       -3.33693242216,
       -0.385198984445,
       -100.0,
       0.000199960007998},
      // G2 11.09 (p < 0.001), but 8 occurrences are too few once the error
      // is shared among 1,000 rows: the interval holds 0.
      {"LRC 0 after Bonferroni",
       {8, 10000, 0, 10000},
       0.05 / 1000,
       11.0935561696,
       0.000866282032831,
       4.08746284125,
       0,
       std::nullopt,
       801.0},
      {"same without correction",
       {8, 10000, 0, 10000},
       0.05,
       11.0935561696,
       0.000866282032831,
       4.08746284125,
       0.771438201003,
       std::nullopt,
       801.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const KeywordCounts& c = row.counts;
    EXPECT_NEAR(signedLogLikelihood(c), row.g2, 1e-8);
    EXPECT_NEAR(chiSquareOneDfP(signedLogLikelihood(c)), row.p, 1e-9 * row.p);
    EXPECT_NEAR(logRatio(c), row.logRatio, 1e-10);
    EXPECT_NEAR(conservativeLogRatio(c, row.alpha), row.lrc, 1e-9);
    EXPECT_EQ(percentDiff(c).has_value(), row.percentDiff.has_value());
    if (row.percentDiff) {
      EXPECT_NEAR(*percentDiff(c), *row.percentDiff, 1e-8);
    }
    EXPECT_NEAR(simpleMaths(c, 1), row.simpleMaths, 1e-10 * row.simpleMaths);
  }
  EXPECT_EQ(std::round(signedLogLikelihood(rows[0].counts) * 100) / 100, 228.02);
  EXPECT_EQ(std::round(simpleMaths(rows[1].counts, 1) * 1e4) / 1e4, 1.1224);
}

// Equal rates: nothing to tell the corpora apart, and no negative zero.
TEST(KeywordMeasures, EqualRatesScoreZero) {
  const KeywordCounts c{5, 1000, 50, 10000};
  EXPECT_EQ(signedLogLikelihood(c), 0);
  EXPECT_FALSE(std::signbit(signedLogLikelihood(c)));
  EXPECT_EQ(chiSquareOneDfP(0), 1);
  EXPECT_EQ(conservativeLogRatio(c, 0.05), 0);
  EXPECT_EQ(*percentDiff(c), 0);
  EXPECT_DOUBLE_EQ(simpleMaths(c, 1), 1);
  // Swapping the sides swaps every sign.
  const KeywordCounts swapped{50, 10000, 5, 1000};
  const KeywordCounts a{288, 92965, 114099, 104570472};
  const KeywordCounts b{114099, 104570472, 288, 92965};
  EXPECT_NEAR(signedLogLikelihood(a), -signedLogLikelihood(b), 1e-9);
  EXPECT_NEAR(logRatio(a), -logRatio(b), 1e-12);
  EXPECT_NEAR(conservativeLogRatio(a, 0.05), -conservativeLogRatio(b, 0.05), 1e-9);
  EXPECT_EQ(signedLogLikelihood(swapped), 0);
}

}  // namespace
}  // namespace velmora
