// The measures of one keyword row: an item's frequency f1 in the target of
// N1 tokens against f2 in the reference of N2 tokens (N = N1 + N2; 0 ln 0 =
// 0). Every figure is a function of these four counts alone (LRC also of
// the error level), so a table is scored again without counting again.
//
//   per million    1e6 f / N_side
//   G2             2 sum O ln(O / E) over the four cells of the 2x2 table
//                  (f1, f2, N1 - f1, N2 - f2), E11 = (f1 + f2) N1 / N,
//                  E12 = (f1 + f2) N2 / N, E21 = (N - f1 - f2) N1 / N,
//                  E22 = (N - f1 - f2) N2 / N; negative when f1 / N1 <
//                  f2 / N2 (Dunning 1993, "Accurate methods for the
//                  statistics of surprise and coincidence"; Rayson &
//                  Garside 2000, "Comparing corpora using frequency
//                  profiling").
//   p              the chance of |G2| or more under chi-square with one
//                  degree of freedom, erfc(sqrt(|G2| / 2)).
//   Log Ratio      log2((f1 + 0.5) / (N1 + 0.5)) - log2((f2 + 0.5) /
//                  (N2 + 0.5)): the binary log of the ratio of relative
//                  frequencies, the half made a zero count finite (Hardie
//                  2014, "Log Ratio: an informal introduction").
//   LRC            the conservative Log Ratio: the exact (Clopper-Pearson)
//                  interval of p = f1 / (f1 + f2) at error alpha, each bound
//                  made a ratio as log2((N2 / N1) p / (1 - p)); the bound
//                  nearer 0, or 0 when the interval holds 0 (Evert 2022,
//                  the conservative LR of "Measuring keyness"). With the
//                  Bonferroni correction alpha is (1 - confidence) / rows.
//   %DIFF          100 (f1 / N1 - f2 / N2) / (f2 / N2); undefined when
//                  f2 = 0 (Gabrielatos & Marchi 2011, "Keyness: matching
//                  metrics to definitions").
//   Simple Maths   (1e6 f1 / N1 + lambda) / (1e6 f2 / N2 + lambda), lambda
//                  > 0 (Kilgarriff 2009, "Simple maths for keywords").
#pragma once

#include <cstdint>
#include <optional>

namespace velmora {

struct KeywordCounts {
  std::uint64_t f1 = 0;  // the item in the target
  std::uint64_t n1 = 0;  // the target's tokens
  std::uint64_t f2 = 0;  // the item in the reference
  std::uint64_t n2 = 0;  // the reference's tokens
};

double perMillion(std::uint64_t f, std::uint64_t n);  // 0 when n = 0
double signedLogLikelihood(const KeywordCounts& c);
double chiSquareOneDfP(double g2);
double logRatio(const KeywordCounts& c);
// alpha: the two-sided error level, already divided for a correction.
// REQUIRES: f1 + f2 > 0, n1 > 0, n2 > 0, 0 < alpha < 1.
double conservativeLogRatio(const KeywordCounts& c, double alpha);
std::optional<double> percentDiff(const KeywordCounts& c);
double simpleMaths(const KeywordCounts& c, double lambda);

}  // namespace velmora
