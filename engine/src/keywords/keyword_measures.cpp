#include "keywords/keyword_measures.h"

#include <algorithm>
#include <cmath>

#include "keywords/incomplete_beta.h"

namespace velmora {
namespace {

// O ln(O / E), 0 for an empty cell.
double cellTerm(double observed, double expected) {
  return observed > 0 ? observed * std::log(observed / expected) : 0;
}

}  // namespace

double perMillion(std::uint64_t f, std::uint64_t n) {
  return n == 0 ? 0 : 1e6 * static_cast<double>(f) / static_cast<double>(n);
}

double signedLogLikelihood(const KeywordCounts& c) {
  const double f1 = static_cast<double>(c.f1);
  const double f2 = static_cast<double>(c.f2);
  const double n1 = static_cast<double>(c.n1);
  const double n2 = static_cast<double>(c.n2);
  const double n = n1 + n2;
  const double item = f1 + f2;
  const double rest = n - item;
  const double e11 = item * n1 / n;
  const double e12 = item * n2 / n;
  // The cells of the other tokens differ from their expectations by
  // exactly the item's cells' differences; ln(O / E) as log1p of that keeps
  // the digits that a difference of two logs of billions loses.
  const double rest1 = n1 - f1;
  const double rest2 = n2 - f2;
  const double e21 = rest * n1 / n;
  const double e22 = rest * n2 / n;
  const double otherCells = (rest1 > 0 ? rest1 * std::log1p((e11 - f1) / e21) : 0) +
                            (rest2 > 0 ? rest2 * std::log1p((e12 - f2) / e22) : 0);
  const double g2 = 2 * (cellTerm(f1, e11) + cellTerm(f2, e12) + otherCells);
  // Rounding can leave a tiny negative sum for equal rates.
  const double magnitude = std::max(0.0, g2);
  return f1 * n2 < f2 * n1 ? -magnitude : magnitude;
}

double chiSquareOneDfP(double g2) {
  return std::erfc(std::sqrt(std::fabs(g2) / 2));
}

double logRatio(const KeywordCounts& c) {
  return std::log2((c.f1 + 0.5) / (c.n1 + 0.5)) - std::log2((c.f2 + 0.5) / (c.n2 + 0.5));
}

double conservativeLogRatio(const KeywordCounts& c, double alpha) {
  const double k = static_cast<double>(c.f1);
  const double total = static_cast<double>(c.f1 + c.f2);
  const double sizes = std::log2(static_cast<double>(c.n2) / static_cast<double>(c.n1));
  // Only the bound on the side of 0 where the ratio lies can be the one
  // nearer 0 outside the interval: the other is not computed. A bound of 0
  // or 1 has infinite odds.
  const bool above = static_cast<double>(c.f1) * static_cast<double>(c.n2) >
                     static_cast<double>(c.f2) * static_cast<double>(c.n1);
  const BinomialInterval interval =
      clopperPearsonBound(k, total, alpha, above ? BoundSide::kLower : BoundSide::kUpper);
  if (above && interval.lower > 0) {
    const double low = sizes + std::log2(interval.lower) - std::log2(interval.lowerComplement);
    return low > 0 ? low : 0;
  }
  if (!above && interval.upperComplement > 0) {
    const double high = sizes + std::log2(interval.upper) - std::log2(interval.upperComplement);
    return high < 0 ? high : 0;
  }
  return 0;
}

std::optional<double> percentDiff(const KeywordCounts& c) {
  if (c.f2 == 0) {
    return std::nullopt;
  }
  const double target = static_cast<double>(c.f1) / static_cast<double>(c.n1);
  const double reference = static_cast<double>(c.f2) / static_cast<double>(c.n2);
  return 100 * (target - reference) / reference;
}

double simpleMaths(const KeywordCounts& c, double lambda) {
  return (perMillion(c.f1, c.n1) + lambda) / (perMillion(c.f2, c.n2) + lambda);
}

}  // namespace velmora
