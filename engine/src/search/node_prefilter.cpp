#include "search/node_prefilter.h"

#include <algorithm>
#include <array>

#include "text/normalize.h"
#include "velmora/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

bool isPrefilterSafe(std::string_view expr) {
  // After the wrapper's "(", a leading ? or * makes the group a construct of
  // its own: (?: (?= (?<name> (?# (*atomic: ... mean something else alone.
  if (expr.starts_with('?') || expr.starts_with('*')) {
    return false;
  }
  // Constructs whose meaning depends on the groups or the text around the
  // expression in the whole pattern.
  static constexpr std::array<std::string_view, 12> kUnsafe = {
      "\\g", "\\k", "\\G", "\\Q", "\\E", "(*", "(?(", "(?P", "(?&", "(?R", "(?|", "(?C"};
  for (std::string_view construct : kUnsafe) {
    if (expr.find(construct) != std::string_view::npos) {
      return false;
    }
  }
  for (std::size_t i = 0; i + 1 < expr.size(); ++i) {
    if (expr[i] == '\\') {
      const char next = expr[i + 1];
      if (next >= '0' && next <= '9') {
        return false;  // a back reference (or an octal escape: no matter)
      }
      ++i;  // skip the escaped character
    } else if (expr[i] == '(' && expr[i + 1] == '?' && i + 2 < expr.size()) {
      const char kind = expr[i + 2];
      if ((kind >= '0' && kind <= '9') || kind == '+' || kind == '-') {
        // (?1) (?+1) (?-1) call groups by number; (?-i) is an option change.
        if (!(kind == '-' && i + 3 < expr.size() && expr[i + 3] >= 'a' && expr[i + 3] <= 'z')) {
          return false;
        }
      }
    }
  }
  return !expr.empty() && expr.back() != '\\';
}

std::string_view wordOfExpression(std::string_view expr) {
  if (expr.starts_with("\\b")) {
    expr.remove_prefix(2);
  }
  if (expr.ends_with("\\b")) {
    expr.remove_suffix(2);
  }
  const bool word = std::all_of(expr.begin(), expr.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  return word ? expr : std::string_view();
}

namespace {

// True when the text holds word (lower-case letters and digits) in any case.
// Candidates are where the word's first, second and last bytes stand once
// bit 5 is set (which makes every letter lower case and keeps digits), sixteen places
// at a time where the machine allows; each is then compared in full.
bool holdsWordAnyCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) {
    return false;
  }
  auto matchesAt = [&](std::size_t pos) {
    for (std::size_t k = 0; k < word.size(); ++k) {
      char c = text[pos + k];
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
      if (c != word[k]) {
        return false;
      }
    }
    return true;
  };
  const std::size_t starts = text.size() - word.size() + 1;
  std::size_t pos = 0;
#if defined(__SSE2__)
  if (word.size() >= 2) {
    const __m128i bit5 = _mm_set1_epi8(0x20);
    const __m128i first = _mm_set1_epi8(word[0]);
    const __m128i second = _mm_set1_epi8(word[1]);
    const __m128i lastByte = _mm_set1_epi8(word.back());
    const std::size_t lastOffset = word.size() - 1;
    // Every lane a start, so all loads stay in the text.
    for (; pos + 16 <= starts; pos += 16) {
      const char* at = text.data() + pos;
      const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), bit5);
      const __m128i b =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), bit5);
      const __m128i z =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastOffset)), bit5);
      auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second)),
                        _mm_cmpeq_epi8(z, lastByte))));
      while (candidates != 0) {
        if (matchesAt(pos + static_cast<std::size_t>(__builtin_ctz(candidates)))) {
          return true;
        }
        candidates &= candidates - 1;
      }
    }
  }
#endif
  for (; pos < starts; ++pos) {
    if (matchesAt(pos)) {
      return true;
    }
  }
  return false;
}

}  // namespace

NodePrefilter::NodePrefilter(std::string_view expr, bool caseInsensitive) {
  if (!isPrefilterSafe(expr)) {
    return;
  }
  m_active = m_matcher.compile(expr, {.caseInsensitive = caseInsensitive}).isOk();
  if (m_active) {
    const std::string_view word = wordOfExpression(expr);
    m_word = caseInsensitive ? asciiLower(word) : std::string(word);
    m_wordAnyCase = caseInsensitive;
    m_heads =
        HeadTokenFinder(headNodeLiteral(expr, caseInsensitive, activeCodePage()), caseInsensitive);
  }
}

bool NodePrefilter::mayMatchRaw(std::string_view line) {
  if (m_word.empty() || !TDisplay::keepsWords(line)) {
    return true;
  }
  return m_wordAnyCase ? holdsWordAnyCase(line, m_word) : line.find(m_word) != line.npos;
}

bool NodePrefilter::mayMatch(std::string_view padded) {
  if (!m_active) {
    return true;
  }
  if (m_heads.active()) {
    std::size_t from = 0;
    return m_heads.next(padded, from) != std::string_view::npos;
  }
  bool found = false;
  const Status status = m_matcher.search(padded, 0, found);
  // A limit reached here says nothing: let the full search decide.
  return found || !status.isOk();
}

}  // namespace velmora
