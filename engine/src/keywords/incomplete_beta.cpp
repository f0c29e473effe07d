#include "keywords/incomplete_beta.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

// lgamma(x) less its Stirling form (x - 0.5) ln x - x + ln sqrt(2 pi), by
// its asymptotic series; the error is below 1e-14 for x >= 15.
double stirlingRest(double x) {
  const double r = 1 / (x * x);
  return (1.0 / 12 - r * (1.0 / 360 - r * (1.0 / 1260 - r / 1680))) / x;
}

// -ln B(a, b) = lgamma(a + b) - lgamma(a) - lgamma(b). At a hundred
// thousand the lgammas are a million each and their difference would keep
// ten digits; lgamma(a + b) - lgamma(b) is taken by Stirling's form instead,
// where the large terms cancel in log1p.
double logInverseBeta(double a, double b) {
  if (a > b) {
    std::swap(a, b);
  }
  constexpr double kStirling = 15;
  if (b < kStirling) {
    return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b);
  }
  const double ratio = stirlingRest(a + b) - stirlingRest(b) + (b - 0.5) * std::log1p(a / b) +
                       a * std::log(a + b) - a;
  return ratio - std::lgamma(a);
}

// log of x^a (1 - x)^b / B(a, b), the front factor of the function.
double logFrontFactor(double x, double a, double b) {
  return logInverseBeta(a, b) + a * std::log(x) + b * std::log1p(-x);
}

// A start near the root, from which Halley's steps take a few rounds:
// for a, b >= 1 the normal approximation of Abramowitz & Stegun 26.5.22,
// otherwise the leading terms of each tail.
double initialGuess(double p, double a, double b) {
  double x = 0;
  if (a >= 1 && b >= 1) {
    const double tail = p < 0.5 ? p : 1 - p;
    const double t = std::sqrt(-2 * std::log(tail));
    // The normal quantile of the upper tail p.
    double y = t - (2.30753 + t * 0.27061) / (1 + t * (0.99229 + t * 0.04481));
    if (p >= 0.5) {
      y = -y;
    }
    const double lambda = (y * y - 3) / 6;
    const double h = 2 / (1 / (2 * a - 1) + 1 / (2 * b - 1));
    const double w = y * std::sqrt(h + lambda) / h -
                     (1 / (2 * b - 1) - 1 / (2 * a - 1)) * (lambda + 5.0 / 6 - 2 / (3 * h));
    x = a / (a + b * std::exp(2 * w));
  } else {
    const double lna = std::log(a / (a + b));
    const double lnb = std::log(b / (a + b));
    const double t = std::exp(a * lna) / a;
    const double u = std::exp(b * lnb) / b;
    const double w = t + u;
    x = p < t / w ? std::pow(a * w * p, 1 / a) : 1 - std::pow(b * w * (1 - p), 1 / b);
  }
  if (!(x > 0 && x < 1)) {
    x = a / (a + b);
  }
  return x;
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
  // The closed forms of a unit parameter: I_x(a, 1) = x^a and I_x(1, b) =
  // 1 - (1 - x)^b, the bounds of a count that one side lacks.
  if (b == 1) {
    return std::exp(std::log(p) / a);
  }
  if (a == 1) {
    return -std::expm1(std::log1p(-p) / b);
  }
  // I_x rises from 0 to 1: the root stays inside [low, high].
  double low = 0;
  double high = 1;
  double x = initialGuess(p, a, b);
  const double logNorm = logInverseBeta(a, b);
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
  BinomialInterval interval = clopperPearsonBound(k, n, alpha, BoundSide::kLower);
  const BinomialInterval upper = clopperPearsonBound(k, n, alpha, BoundSide::kUpper);
  interval.upper = upper.upper;
  interval.upperComplement = upper.upperComplement;
  return interval;
}

BinomialInterval clopperPearsonBound(double k, double n, double alpha, BoundSide side) {
  BinomialInterval interval;
  const double tail = alpha / 2;
  if (side == BoundSide::kLower && k > 0) {
    interval.lower = inverseRegularizedBeta(tail, k, n - k + 1);
    interval.lowerComplement = 1 - interval.lower;
  }
  if (side == BoundSide::kUpper && k < n) {
    // 1 - upper is the lower bound of the failures, n - k out of n: a small
    // root found directly, so that an upper bound near 1 keeps its digits.
    interval.upperComplement = inverseRegularizedBeta(tail, n - k, k + 1);
    interval.upper = 1 - interval.upperComplement;
  }
  return interval;
}

}  // namespace velmora
