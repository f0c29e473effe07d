#include "keywords/incomplete_beta.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// The continued fraction of I_x(a, b) without its front factor, by the
// modified Lentz method; converges fast for x < (a + 1) / (a + b + 2).
double betaContinuedFraction(double x, double a, double b) {
  constexpr double kTiny = 1e-300;
  constexpr double kEpsilon = 1e-16;
  constexpr int kMaxTerms = 100000;
  const double qab = a + b;
  const double qap = a + 1;
  const double qam = a - 1;
  double c = 1;
  double d = 1 - qab * x / qap;
  if (std::fabs(d) < kTiny) {
    d = kTiny;
  }
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= kMaxTerms; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    d = std::fabs(d) < kTiny ? kTiny : d;
    c = 1 + aa / c;
    c = std::fabs(c) < kTiny ? kTiny : c;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    d = std::fabs(d) < kTiny ? kTiny : d;
    c = 1 + aa / c;
    c = std::fabs(c) < kTiny ? kTiny : c;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < kEpsilon) {
      break;
    }
  }
  return h;
}

// log of x^a (1 - x)^b / B(a, b), the front factor of both the function and
// (with a - 1, b - 1) its derivative.
double logFrontFactor(double x, double a, double b) {
  return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
         b * std::log1p(-x);
}

}  // namespace

double regularizedBeta(double x, double a, double b) {
  if (x <= 0) {
    return 0;
  }
  if (x >= 1) {
    return 1;
  }
  const double front = std::exp(logFrontFactor(x, a, b));
  if (x < (a + 1) / (a + b + 2)) {
    return front * betaContinuedFraction(x, a, b) / a;
  }
  return 1 - front * betaContinuedFraction(1 - x, b, a) / b;
}

double inverseRegularizedBeta(double p, double a, double b) {
  if (p <= 0) {
    return 0;
  }
  if (p >= 1) {
    return 1;
  }
  // I_x rises from 0 to 1: the root stays inside [low, high].
  double low = 0;
  double high = 1;
  // Start at the mean; Halley steps from there reach a tail root in a few
  // dozen steps at worst, bisection guarding each one.
  double x = a / (a + b);
  const double logNorm = std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b);
  for (int step = 0; step < 400; ++step) {
    const double error = regularizedBeta(x, a, b) - p;
    if (error == 0) {
      return x;
    }
    if (error < 0) {
      low = x;
    } else {
      high = x;
    }
    // The density at x, and Halley's correction from its log-derivative.
    const double density = std::exp(logNorm + (a - 1) * std::log(x) + (b - 1) * std::log1p(-x));
    double next = -1;
    if (density > 0 && std::isfinite(density)) {
      const double u = error / density;
      const double curve = (a - 1) / x - (b - 1) / (1 - x);
      const double halley = u / (1 - 0.5 * std::min(1.0, u * curve));
      next = x - halley;
    }
    if (!(next > low && next < high)) {
      // Bisect on the log scale near 0, where tail roots lie decades apart.
      next = low > 0 ? std::sqrt(low * high) : high / 16;
      if (high - low < 0.25 * high && low > 0) {
        next = 0.5 * (low + high);
      }
    }
    if (std::fabs(next - x) <= 4 * std::numeric_limits<double>::epsilon() * x ||
        high - low <= 4 * std::numeric_limits<double>::epsilon() * high) {
      return next;
    }
    x = next;
  }
  return x;
}

BinomialInterval clopperPearson(double k, double n, double alpha) {
  BinomialInterval interval;
  const double tail = alpha / 2;
  if (k > 0) {
    interval.lower = inverseRegularizedBeta(tail, k, n - k + 1);
    interval.lowerComplement = 1 - interval.lower;
  }
  if (k < n) {
    // 1 - upper is the lower bound of the failures, n - k out of n: a small
    // root found directly, so that an upper bound near 1 keeps its digits.
    interval.upperComplement = inverseRegularizedBeta(tail, n - k, k + 1);
    interval.upper = 1 - interval.upperComplement;
  }
  return interval;
}

}  // namespace velmora
