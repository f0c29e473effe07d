// The regularized incomplete beta function I_x(a, b) and its inverse, for
// the exact (Clopper-Pearson) binomial interval of the keyword measures.
// I_x is evaluated by its continued fraction (Lentz's method) on the side of
// the mean where it converges fast, the other side by I_x(a, b) =
// 1 - I_{1-x}(b, a); the inverse keeps a bracket around the root and takes
// Halley steps inside it, bisecting where a step would leave it, so it ends
// for every a, b > 0 and every probability in [0, 1].
#pragma once

namespace velmora {

// I_x(a, b) for a, b > 0 and x in [0, 1].
double regularizedBeta(double x, double a, double b);

// The x in [0, 1] with I_x(a, b) = p, for a, b > 0 and p in [0, 1]. The
// result is accurate relative to x, so a small root keeps its digits.
double inverseRegularizedBeta(double p, double a, double b);

// The exact two-sided binomial interval for k successes out of n at error
// alpha (alpha / 2 in each tail): lower = the x with I_x(k, n - k + 1) =
// alpha / 2 (0 when k = 0), upper = the x with I_x(k + 1, n - k) =
// 1 - alpha / 2 (1 when k = n). Both are given with their complements
// 1 - x, computed without cancellation, so that a bound near 1 keeps its
// odds. REQUIRES: 0 <= k <= n, n > 0, 0 < alpha < 1.
struct BinomialInterval {
  double lower = 0;
  double lowerComplement = 1;  // 1 - lower
  double upper = 1;
  double upperComplement = 0;  // 1 - upper
};
BinomialInterval clopperPearson(double k, double n, double alpha);
// One bound alone; the other keeps its default (lower 0, upper 1).
enum class BoundSide { kLower, kUpper };
BinomialInterval clopperPearsonBound(double k, double n, double alpha, BoundSide side);

}  // namespace velmora
