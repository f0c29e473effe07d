#include "text/byte_count.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

// Sixteen bytes at a time: each match is 0xFF, subtracted from byte counters
// that are summed before they can wrap.
std::size_t countByte(std::string_view bytes, char byte) {
  std::size_t count = 0;
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  while (k + 16 <= bytes.size()) {
    __m128i counters = _mm_setzero_si128();
    const std::size_t stop = std::min(bytes.size() - 15, k + 255 * 16);
    for (; k < stop; k += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + k));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(chunk, wanted));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; k < bytes.size(); ++k) {
    count += bytes[k] == byte ? 1 : 0;
  }
  return count;
}

}  // namespace velmora
