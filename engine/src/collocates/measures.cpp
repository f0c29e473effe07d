/*
 * Computes association scores between a node word and a collocate from their counts, and turns
 * scores into text. Each Calc function first returns 0 for counts its formula can't take, then
 * passes its result through finish(), so callers get a finite number that is never negative. A
 * score of 0 can thus mean no attraction or no computable value. The examples below use N = 1000,
 * Fn = 10, Fc = 20, Span = 5 and Fnc = 8.
 */
#include "velmora/measures.h"

#include <cmath>

#include <fmt/format.h>

namespace velmora {
namespace {

using Real = long double;

// The common last step: a failed step (NaN, infinity) or a negative result
// becomes 0.
Real finish(Real value) {
  if (!std::isfinite(value) || value < 0) {
    return 0;
  }
  return value;
}

// ln(x) / ln(2); NaN when x <= 0, which finish() turns into 0.
Real log2Of(Real x) {
  // Written as a negation so that NaN is caught too.
  if (!(x > 0)) {
    return NAN;
  }
  return std::log(x) / std::log(2.0L);
}

// Needs x > 0, since 0 * ln(0) is NaN; CalcLogLikelihood checks its values first.
Real xLogX(int64_t x) {
  return static_cast<Real>(x) * std::log(static_cast<Real>(x));
}

// The guard of MI and MI3: f(n) * f(c) * S = 0.
bool expectationIsZero(const TStatCounts& c) {
  return c.Fn == 0 || c.Fc == 0 || c.Span == 0;
}

}  // namespace

long double CalcMI(TStatCounts c) {
  if (expectationIsZero(c)) {
    return 0;
  }
  // The cast comes first so that the products are formed in floating point and can't overflow an
  // integer. Here 8000 / 1000 = 8, so MI is 3.
  const Real numerator = static_cast<Real>(c.Fnc) * c.N;
  const Real denominator = static_cast<Real>(c.Fn) * c.Fc * c.Span;
  return finish(log2Of(numerator / denominator));
}

long double CalcMI3(TStatCounts c) {
  if (expectationIsZero(c)) {
    return 0;
  }
  const Real fnc = c.Fnc;
  // The cube gives frequent pairs more weight: 512000 / 1000 = 512, so MI3 is 9.
  const Real numerator = fnc * fnc * fnc * c.N;
  const Real denominator = static_cast<Real>(c.Fn) * c.Fc * c.Span;
  return finish(log2Of(numerator / denominator));
}

long double CalcZScore(TStatCounts c) {
  const int64_t others = static_cast<int64_t>(c.N) - c.Fn;
  // With no other tokens p is set to 1, which the next check turns into 0 instead of dividing by
  // zero. In the example p = 20 / 990 and the score is about 7.03.
  const Real p = others == 0 ? 1.0L : static_cast<Real>(c.Fc) / static_cast<Real>(others);
  if (p == 1) {
    return 0;
  }
  const Real expected = static_cast<Real>(c.Fn) * p * c.Span;
  if (expected == 0) {
    return 0;
  }
  const Real variance = expected * (1 - p);
  if (!(variance > 0)) {
    return 0;  // the square root of a negative number, or a division by zero
  }
  return finish((c.Fnc - expected) / std::sqrt(variance));
}

long double CalcTScore(TStatCounts c) {
  if (c.Fnc == 0 || c.N == 0) {
    return 0;
  }
  if (c.Fnc < 0) {
    return 0;  // the square root of a negative number
  }
  // Expected is 5 * 10 * 20 / 1000 = 1, so the score is 7 / sqrt(8), about 2.4749.
  const Real expected = static_cast<Real>(c.Span) * c.Fn * c.Fc / c.N;
  return finish((c.Fnc - expected) / std::sqrt(static_cast<Real>(c.Fnc)));
}

long double CalcLogLog(TStatCounts c) {
  if (c.Fnc <= 0) {
    return 0;
  }
  const Real mi = CalcMI(c);
  if (!(mi > 0)) {
    return 0;
  }
  const Real ln2 = std::log(2.0L);
  // This is log2(MI) * log2(Fnc), here log2(3) * 3, about 4.7549. An MI below 1 has a negative
  // logarithm, so finish() gives 0.
  return finish(std::log(mi) * std::log(static_cast<Real>(c.Fnc)) / (ln2 * ln2));
}

long double CalcLogLikelihood(TStatCounts c) {
  const int64_t n = c.N;
  const int64_t a = c.Fnc;
  const int64_t b = c.Fn;
  const int64_t k = c.Fc;
  // Each value whose logarithm is taken must be positive, otherwise the score is 0; Fnc equal to
  // Fn, for one, makes b - a zero.
  const int64_t cells[] = {n - a, n - k - a, n - b - a, a, b - a, k - a, n - b - k};
  for (const int64_t cell : cells) {
    if (cell <= 0) {
      return 0;
    }
  }
  const Real sumA = xLogX(a) + xLogX(b - a) + xLogX(k - a) + xLogX(n - b - k);
  const Real sumB = xLogX(b) + xLogX(k) + xLogX(n - k - a) + xLogX(n - b - a);
  const Real sumC = xLogX(n - a);
  return finish((sumA - sumB + sumC) * 2);
}

double roundScore(long double score) {
  const double value = static_cast<double>(score);
  // 1.23456 becomes 12345.6, then 12346, then 1.2346.
  return std::nearbyint(value / 0.0001) * 0.0001;
}

std::string formatScore(long double score) {
  // Only an exact 0 gives "0"; 0.00001 gives "0.0000".
  if (score == 0) {
    return "0";
  }
  return fmt::format("{:.4f}", static_cast<double>(score));
}

}  // namespace velmora
