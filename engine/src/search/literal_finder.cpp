/*
 * Searches a text for a run of bytes, exactly or with ASCII case folded. The constructor lowers
 * the run once, so that later compares fold the text side alone. Where SSE2 is there, blocks of
 * sixteen starts are filtered first and a plain loop takes the rest; both confirm a candidate with
 * the same full compare. A separate function gets its answer by brute force, without the filter.
 */
#include "search/literal_finder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {
namespace {

// Bytes outside A to Z, those of multi-byte characters included, come back unchanged.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

LiteralFinder::LiteralFinder(std::string_view run, bool anyCase) : m_run(run), m_anyCase(anyCase) {
  if (anyCase) {
    for (char& c : m_run) {
      c = lowerAscii(c);
    }
  }
}

// Does no bounds check: the caller must make sure that m_run.size() bytes can be read from at.
bool LiteralFinder::matchesAt(const char* at) const {
  for (std::size_t k = 0; k < m_run.size(); ++k) {
    const char c = m_anyCase ? lowerAscii(at[k]) : at[k];
    if (c != m_run[k]) {
      return false;
    }
  }
  return true;
}

std::size_t LiteralFinder::find(std::string_view text, std::size_t from) const {
  const std::size_t size = m_run.size();
  // An empty run is never found, which also keeps m_run[0] and back() below valid. from is
  // compared first because the unsigned subtraction would wrap.
  if (size == 0 || from > text.size() || text.size() - from < size) {
    return std::string_view::npos;
  }
  const std::size_t starts = text.size() - size + 1;  // one past the last offset a run fits at
  std::size_t pos = from;
#if defined(__SSE2__)
  // Bit 5 set on both sides makes an ASCII letter's two cases one byte; on
  // other bytes it only lets more candidates through to the full compare.
  const auto fold = [&](char c) {
    return static_cast<char>(m_anyCase && isAsciiLetter(c) ? c | 0x20 : c);
  };
  // The mask stays 0 for a non-letter: setting bit 5 would turn "_" (0x5F) in the text into 0x7F,
  // and the match would be missed.
  const __m128i firstFold = _mm_set1_epi8(m_anyCase && isAsciiLetter(m_run[0]) ? 0x20 : 0);
  const __m128i lastFold = _mm_set1_epi8(m_anyCase && isAsciiLetter(m_run.back()) ? 0x20 : 0);
  const __m128i first = _mm_set1_epi8(fold(m_run[0]));
  const __m128i last = _mm_set1_epi8(fold(m_run.back()));
  const std::size_t lastOffset = size - 1;
  // Every lane a start, so that all loads stay in the text.
  for (; pos + 16 <= starts; pos += 16) {
    const char* at = text.data() + pos;
    const __m128i a =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), firstFold);
    const __m128i z =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastOffset)), lastFold);
    // Bit k is set when the run's first and last bytes both fit at pos + k; taking the lowest bit
    // first returns the leftmost match.
    auto candidates = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(z, last))));
    while (candidates != 0) {
      const std::size_t candidate = pos + static_cast<std::size_t>(__builtin_ctz(candidates));
      if (matchesAt(text.data() + candidate)) {
        return candidate;
      }
      // Clears the lowest set bit, as in 1010 to 1000.
      candidates &= candidates - 1;
    }
  }
#endif
  const char head = m_run[0];
  const bool headFolds = m_anyCase && isAsciiLetter(head);
  for (; pos < starts; ++pos) {
    const char c = text[pos];
    if ((c == head || (headFolds && lowerAscii(c) == head)) && matchesAt(text.data() + pos)) {
      return pos;
    }
  }
  return std::string_view::npos;
}

std::size_t findLiteralSlowly(std::string_view text, std::size_t from, std::string_view run,
                              bool anyCase) {
  for (std::size_t pos = from; pos + run.size() <= text.size() && !run.empty(); ++pos) {
    bool equal = true;
    for (std::size_t k = 0; k < run.size() && equal; ++k) {
      // Both sides are folded here, since run comes as the caller wrote it.
      equal = anyCase ? lowerAscii(text[pos + k]) == lowerAscii(run[k]) : text[pos + k] == run[k];
    }
    if (equal) {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace velmora
