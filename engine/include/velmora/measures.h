// The six association scores of a collocate, from the five counts of one
// collocation: each is a pure function, never negative and never failing (a
// guard, a failing logarithm or square root, a division by zero or a result
// below zero gives 0). Products of counts are taken in long double, so no
// product wraps around however large the corpus.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The counts of the current computation.
struct TStatCounts {
  int32_t N = 0;     // tokens in the loaded corpus
  int32_t Fn = 0;    // f(n): node hits
  int32_t Fc = 0;    // f(c): corpus frequency of the collocate
  int32_t Fnc = 0;   // f(n,c): occurrences of the collocate inside the spans
  int32_t Span = 0;  // left span plus right span

  bool operator==(const TStatCounts&) const = default;
};

// log2(f(n,c) N / (f(n) f(c) S)).
long double CalcMI(TStatCounts counts);
// log2(f(n,c)^3 N / (f(n) f(c) S)).
long double CalcMI3(TStatCounts counts);
// (f(n,c) - E) / sqrt(E (1 - p)), p = f(c) / (N - f(n)), E = f(n) p S.
long double CalcZScore(TStatCounts counts);
// (f(n,c) - S f(n) f(c) / N) / sqrt(f(n,c)).
long double CalcTScore(TStatCounts counts);
// log2(MI) log2(f(n,c)): the logarithm of MI, not MI itself.
long double CalcLogLog(TStatCounts counts);
// G2 over the table a, b - a / c - a, N - b - c with total N - a
// (a = f(n,c), b = f(n), c = f(c)); 0 unless every cell and margin is > 0.
long double CalcLogLikelihood(TStatCounts counts);

// The stored form of a score: to double, divided by 0.0001, rounded to the
// nearest integer with ties to even, times 0.0001.
double roundScore(long double score);

// A score cell: four decimals ("2.5000"), or "0" for a score that is zero.
std::string formatScore(long double score);

}  // namespace velmora
