// The white-space bytes of a line (isTokenBlank) found sixteen bytes at a
// time where the machine allows: the token walks of the hit-start search
// step from blank to blank instead of byte by byte.
#pragma once

#include <string_view>

#include "velmora/tokens.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

// The offset of the first blank at or after pos, or text.size().
inline std::size_t nextBlank(std::string_view text, std::size_t pos) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  for (; pos + 16 <= text.size(); pos += 16) {
    // Bytes up to 0x20: the blanks and the control bytes that are not.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    auto low =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes)));
    for (; low != 0; low &= low - 1) {
      const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(low));
      if (isTokenBlank(text[at])) {
        return at;
      }
    }
  }
#endif
  while (pos < text.size() && !isTokenBlank(text[pos])) {
    ++pos;
  }
  return pos;
}

// The offset of the last blank before pos, or npos.
inline std::size_t previousBlank(std::string_view text, std::size_t pos) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  for (; pos >= 16; pos -= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos - 16));
    auto low =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes)));
    while (low != 0) {
      const int high = 31 - __builtin_clz(low);
      const std::size_t at = pos - 16 + static_cast<std::size_t>(high);
      if (isTokenBlank(text[at])) {
        return at;
      }
      low &= ~(1u << high);
    }
  }
#endif
  while (pos > 0) {
    if (isTokenBlank(text[--pos])) {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace velmora
