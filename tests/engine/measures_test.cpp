/*
 * Checks six word-association scores at three stages: as the Calc functions return them, after
 * roundScore, and as the text formatScore makes of the rounded value. The tests build their own
 * TStatCounts and share no state, so they can run in any order. Expected values are either
 * literals worked out beforehand or the formula written again in floating point beside the call.
 */
#include "velmora/measures.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace velmora {
namespace {

struct Scores {
  std::string mi, mi3, z, t, logLog, logLikelihood;
};

// The braces fill Scores by position and its members are all strings, so a swapped pair would
// still compile and put one measure's text under another's name.
Scores storedCells(TStatCounts c) {
  return {formatScore(roundScore(CalcMI(c))),     formatScore(roundScore(CalcMI3(c))),
          formatScore(roundScore(CalcZScore(c))), formatScore(roundScore(CalcTScore(c))),
          formatScore(roundScore(CalcLogLog(c))), formatScore(roundScore(CalcLogLikelihood(c)))};
}

// The worked example: N 100000, f(n) 200, f(c) 1500, spans 4 and 4.
TEST(Measures, WorkedExampleToTheLastStoredDecimal) {
  struct Case {
    int32_t fnc;
    double mi, mi3, z, t, logLog, logLikelihood;
  };
  const Case cases[] = {
      {60, 1.3219, 13.1357, 7.3870, 4.6476, 2.3784, 266.0126},
      {30, 0.3219, 10.1357, 1.2229, 1.0954, 0, 88.5182},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fnc);
    // With span 8 the expected count is 8 * 200 * 1500 / 100000 = 24. For f(n,c) = 60, MI is
    // log2(60 / 24) = 1.3219 and T is (60 - 24) / sqrt(60) = 4.6476. Z agrees with p = 1500 /
    // (100000 - 200): 1600p is 24.048, and (60 - 24.048) / sqrt(24.048 * (1 - p)) = 7.3870.
    const TStatCounts c{.N = 100000, .Fn = 200, .Fc = 1500, .Fnc = k.fnc, .Span = 8};
    EXPECT_DOUBLE_EQ(roundScore(CalcMI(c)), k.mi);
    EXPECT_DOUBLE_EQ(roundScore(CalcMI3(c)), k.mi3);
    EXPECT_DOUBLE_EQ(roundScore(CalcZScore(c)), k.z);
    EXPECT_DOUBLE_EQ(roundScore(CalcTScore(c)), k.t);
    EXPECT_DOUBLE_EQ(roundScore(CalcLogLog(c)), k.logLog);
    EXPECT_DOUBLE_EQ(roundScore(CalcLogLikelihood(c)), k.logLikelihood);
  }
  const Scores cells = storedCells({.N = 100000, .Fn = 200, .Fc = 1500, .Fnc = 60, .Span = 8});
  EXPECT_EQ(cells.mi, "1.3219");
  EXPECT_EQ(cells.mi3, "13.1357");
  EXPECT_EQ(cells.z, "7.3870");
  EXPECT_EQ(cells.t, "4.6476");
  EXPECT_EQ(cells.logLog, "2.3784");
  EXPECT_EQ(cells.logLikelihood, "266.0126");
  EXPECT_EQ(storedCells({.N = 100000, .Fn = 200, .Fc = 1500, .Fnc = 30, .Span = 8}).logLog, "0");
}

// Rounding to four decimals can hide a small error in a formula, so the raw results are compared
// within 1e-7.
TEST(Measures, UnroundedValuesOfTheWorkedExample) {
  const TStatCounts c{.N = 100000, .Fn = 200, .Fc = 1500, .Fnc = 60, .Span = 8};
  EXPECT_NEAR(CalcMI(c), 1.3219281, 1e-7);
  EXPECT_NEAR(CalcMI3(c), 13.1357093, 1e-7);
  EXPECT_NEAR(CalcZScore(c), 7.3870333, 1e-7);
  EXPECT_NEAR(CalcTScore(c), 4.6475800, 1e-7);
  EXPECT_NEAR(CalcLogLog(c), 2.3783723, 1e-7);
  EXPECT_NEAR(CalcLogLikelihood(c), 266.0125943, 1e-7);
}

// Counts whose products leave the 32-bit range give the formulas' values.
TEST(Measures, ProductsBeyondThirtyTwoBits) {
  // f(n,c) * N is 5000000000, past 2^32, so a product taken in 32 bits would wrap and shift the
  // logarithm.
  const TStatCounts big{.N = 5000000, .Fn = 200, .Fc = 1500, .Fnc = 1000, .Span = 8};
  EXPECT_NEAR(CalcMI(big), std::log2(1000.0 * 5000000 / (200.0 * 1500 * 8)), 1e-12);
  EXPECT_NEAR(CalcMI3(big), std::log2(1e9 * 5000000 / (200.0 * 1500 * 8)), 1e-12);
  // 8 * 5000 * 60000 = 2400000000 passes the signed limit of 2147483647. The expected count is
  // 120, so T is (900 - 120) / 30 = 26.
  const TStatCounts wide{.N = 20000000, .Fn = 5000, .Fc = 60000, .Fnc = 900, .Span = 8};
  EXPECT_NEAR(CalcTScore(wide), (900 - 8.0 * 5000 * 60000 / 20000000) / std::sqrt(900.0), 1e-12);
  EXPECT_NEAR(CalcMI(wide), std::log2(900.0 * 20000000 / (5000.0 * 60000 * 8)), 1e-12);
  EXPECT_GT(CalcLogLikelihood(wide), 0);
  EXPECT_GT(CalcZScore(wide), 0);
}

// Every guard and every failing step gives 0, never a negative score.
TEST(Measures, GuardsGiveZero) {
  struct Case {
    const char* what;
    TStatCounts c;
    // A false flag does not demand a positive score, it only drops the check for zero. In the
    // first row 10 lies below the expected 24, which would make MI and T negative, while MI3 cubes
    // the count and stays positive: log2(1000 * 100000 / 2400000) is about 5.38.
    bool mi, mi3, z, t, logLog, logLikelihood;  // true: the score must be 0
  };
  // Rows name the measures that their guard or failing step concerns.
  const Case cases[] = {
      {"less often than expected",
       {100000, 200, 1500, 10, 8},
       true,
       false,
       true,
       true,
       true,
       false},
      {"f(n,c) = 0", {100000, 200, 1500, 0, 8}, true, true, true, true, true, true},
      {"f(n) = N", {1000, 1000, 10, 5, 2}, false, false, true, false, false, true},
      {"f(c) = N - f(n)", {1000, 200, 800, 100, 2}, false, false, true, false, false, true},
      {"f(n,c) >= f(n)", {100000, 20, 1500, 25, 8}, false, false, false, false, false, true},
      {"f(c) = f(n,c)", {100000, 200, 60, 60, 8}, false, false, false, false, false, true},
      {"span 0", {100000, 200, 1500, 60, 0}, true, true, true, false, true, false},
      {"empty corpus", {0, 0, 0, 0, 0}, true, true, true, true, true, true},
      {"f(n,c) = 1", {100000, 200, 10, 1, 8}, false, false, false, false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const long double scores[] = {CalcMI(k.c),     CalcMI3(k.c),    CalcZScore(k.c),
                                  CalcTScore(k.c), CalcLogLog(k.c), CalcLogLikelihood(k.c)};
    // Must keep the order of scores, since both are read with the same index. The traced index
    // names the measure, from 0 for MI to 5 for log-likelihood.
    const bool zero[] = {k.mi, k.mi3, k.z, k.t, k.logLog, k.logLikelihood};
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      EXPECT_GE(scores[i], 0);
      if (zero[i]) {
        EXPECT_EQ(scores[i], 0);
      }
    }
  }
}

// Only an exact zero is shortened to "0", so a cell depends on rounding coming first.
TEST(Measures, StoredRoundingAndCells) {
  EXPECT_DOUBLE_EQ(roundScore(2.5), 2.5);
  EXPECT_DOUBLE_EQ(roundScore(0.00004), 0);
  EXPECT_DOUBLE_EQ(roundScore(1.23456789L), 1.2346);
  EXPECT_EQ(formatScore(roundScore(2.5)), "2.5000");
  EXPECT_EQ(formatScore(0), "0");
  EXPECT_EQ(formatScore(roundScore(0.00004)), "0");
  // An unrounded score that is not zero keeps its four decimals.
  EXPECT_EQ(formatScore(0.00004L), "0.0000");
  EXPECT_EQ(formatScore(10.2L), "10.2000");
}

}  // namespace
}  // namespace velmora
