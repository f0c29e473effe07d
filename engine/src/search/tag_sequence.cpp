#include "search/tag_sequence.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

namespace {

bool isRunChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char foldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

TagSequenceShape tagSequenceShape(std::string_view expr, bool caseInsensitive) {
  constexpr std::string_view kAnyToken = "\\S+";
  constexpr std::string_view kBoundary = "\\b";
  TagSequenceShape shape;
  if (expr.size() >= kBoundary.size() && expr.substr(expr.size() - kBoundary.size()) == kBoundary) {
    shape.endsWithBoundary = true;
    expr.remove_suffix(kBoundary.size());
  }
  std::size_t pos = 0;
  for (;;) {
    if (expr.substr(pos, kAnyToken.size()) != kAnyToken) {
      return {};
    }
    pos += kAnyToken.size();
    std::string run;
    for (;;) {
      // A class of one run character, as the tag expansion writes the
      // separator, is that character.
      std::size_t width = 1;
      char c = pos < expr.size() ? expr[pos] : '\0';
      if (c == '[' && pos + 2 < expr.size() && expr[pos + 2] == ']') {
        c = expr[pos + 1];
        width = 3;
      }
      if (!isRunChar(c)) {
        break;
      }
      run += caseInsensitive ? foldAscii(c) : c;
      pos += width;
    }
    if (run.empty()) {
      return {};
    }
    shape.runs.push_back(std::move(run));
    if (pos == expr.size()) {
      return shape;
    }
    if (expr[pos] != ' ') {
      return {};
    }
    ++pos;
  }
}

TagSequenceSearch::TagSequenceSearch(std::string_view expr, bool caseInsensitive, int leftSpan,
                                     int rightSpan)
    : m_shape(tagSequenceShape(expr, caseInsensitive)),
      m_anyCase(caseInsensitive),
      m_leftSpan(static_cast<std::size_t>(leftSpan < 0 ? 0 : leftSpan)),
      m_rightSpan(static_cast<std::size_t>(rightSpan < 0 ? 0 : rightSpan)) {
  for (const std::string& run : m_shape.runs) {
    m_words.push_back(wordOf(run, caseInsensitive));
  }
  if (active()) {
    // The runs are in lower case when any case matches: a letter then
    // reads as its lower case with the case bit set.
    m_markByte = m_shape.runs.front().back();
    m_markFold = caseInsensitive && m_markByte >= 'a' && m_markByte <= 'z' ? 0x20 : 0;
  }
}

namespace {

// The blanks of 64 bytes, and the bytes no token of a decidable line holds
// (controls other than TAB, DEL, and bytes from 0x80), one bit per byte.
struct ByteMasks {
  uint64_t blanks = 0;
  uint64_t others = 0;
  uint64_t marks = 0;  // the bytes that read as mark once or-ed with fold
};

ByteMasks masksOf(const char* bytes, char mark, char fold) {
  ByteMasks masks;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i printable = _mm_set1_epi8(' ' + 1);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i markByte = _mm_set1_epi8(mark);
  const __m128i foldBit = _mm_set1_epi8(fold);
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    masks.marks |= static_cast<uint64_t>(static_cast<unsigned>(
                       _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, foldBit), markByte))))
                   << (16 * part);
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab));
    // Signed: the bytes from 0x80 are negative, below the printable ones.
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi8(v, printable), _mm_cmpeq_epi8(v, del));
    const auto shift = static_cast<unsigned>(16 * part);
    masks.blanks |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(blank))) << shift;
    masks.others |= static_cast<uint64_t>(
                        static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(blank, outside))))
                    << shift;
  }
#else
  for (unsigned k = 0; k < 64; ++k) {
    const auto c = static_cast<unsigned char>(bytes[k]);
    if (static_cast<char>(c | static_cast<unsigned char>(fold)) == mark) {
      masks.marks |= uint64_t{1} << k;
    }
    if (c == ' ' || c == '\t') {
      masks.blanks |= uint64_t{1} << k;
    } else if (c <= ' ' || c >= 0x7F) {
      masks.others |= uint64_t{1} << k;
    }
  }
#endif
  return masks;
}

}  // namespace

void TagSequenceSearch::countPads(std::size_t from, std::size_t to, std::size_t padSize) {
  for (std::size_t begin = from + 1; begin < to; begin += padSize) {
    m_begins[m_count] = static_cast<uint32_t>(begin);
    m_ends[m_count] = static_cast<uint32_t>(begin + padSize - 1);
    ++m_count;
  }
}

bool TagSequenceSearch::splitTokens(std::string_view padded, const Layout& layout) {
  const std::size_t size = padded.size();
  // At most one token in two bytes, and one more for the filled-out end.
  const std::size_t most = size / 2 + 2;
  if (m_capacity < most) {
    m_capacity = std::max(most, 2 * m_capacity);
    m_begins = std::make_unique<uint32_t[]>(m_capacity);
    m_ends = std::make_unique<uint32_t[]>(m_capacity);
    m_marked = std::make_unique<uint32_t[]>(m_capacity);
  }
  uint32_t* marked = m_marked.get();
  m_count = 0;
  countPads(0, layout.lineBegin, layout.padSize);
  m_lineFirst = m_count;
  uint32_t* begins = m_begins.get() + m_count;
  uint32_t* ends = m_ends.get() + m_count;
  // 64 bytes at a time: a token begins at a byte that is not blank after
  // one that is (or the line's start), and ends at a blank after one that
  // is not. The last piece is filled out with blanks, which end a token
  // running to the line's end there.
  char tail[64];
  uint64_t blankBefore = 1;
  uint64_t markBefore = 0;
  const std::size_t stop = layout.lineEnd;
  for (std::size_t pos = layout.lineBegin; pos < stop; pos += 64) {
    const char* bytes = padded.data() + pos;
    if (stop - pos < 64) {
      std::memset(tail, ' ', sizeof tail);
      std::memcpy(tail, bytes, stop - pos);
      bytes = tail;
    }
    const ByteMasks masks = masksOf(bytes, m_markByte, m_markFold);
    if (masks.others != 0) {
      return false;
    }
    const uint64_t before = (masks.blanks << 1) | blankBefore;
    const auto base = static_cast<uint32_t>(pos);
    for (uint64_t starts = ~masks.blanks & before; starts != 0; starts &= starts - 1) {
      *begins++ = base + static_cast<uint32_t>(__builtin_ctzll(starts));
    }
    // A token's end whose byte before is marked.
    const uint64_t markedEnds = (masks.marks << 1) | markBefore;
    for (uint64_t stops = masks.blanks & ~before; stops != 0; stops &= stops - 1) {
      const auto bit = static_cast<unsigned>(__builtin_ctzll(stops));
      if (((markedEnds >> bit) & 1) != 0) {
        *marked++ = static_cast<uint32_t>(ends - m_ends.get());
      }
      *ends++ = base + bit;
    }
    blankBefore = masks.blanks >> 63;
    markBefore = masks.marks >> 63;
  }
  if (ends - m_ends.get() < begins - m_begins.get()) {
    // A token up to a full piece's end.
    if (markBefore != 0) {
      *marked++ = static_cast<uint32_t>(ends - m_ends.get());
    }
    *ends = static_cast<uint32_t>(stop);
  }
  m_markedCount = static_cast<std::size_t>(marked - m_marked.get());
  m_count = static_cast<std::size_t>(begins - m_begins.get());
  m_lineStop = m_count;
  countPads(stop, size, layout.padSize);
  return true;
}

TagSequenceSearch::RunWord TagSequenceSearch::wordOf(std::string_view run, bool anyCase) {
  RunWord word;
  if (run.size() > sizeof(uint64_t) || std::endian::native != std::endian::little) {
    return word;
  }
  word.shift = static_cast<unsigned>(8 * (sizeof(uint64_t) - run.size()));
  for (std::size_t j = 0; j < run.size(); ++j) {
    const auto c = static_cast<unsigned char>(run[j]);
    word.value |= static_cast<uint64_t>(c) << (8 * j);
    if (anyCase && c >= 'a' && c <= 'z') {
      word.fold |= uint64_t{0x20} << (8 * j);
    }
  }
  word.fits = true;
  return word;
}

bool TagSequenceSearch::endsWithRunSlowly(std::string_view padded, std::size_t token,
                                          std::size_t k) const {
  const std::string& run = m_shape.runs[k];
  const std::size_t begin = m_begins[token];
  const std::size_t end = m_ends[token];
  if (end - begin <= run.size()) {
    return false;
  }
  for (std::size_t j = 0; j < run.size(); ++j) {
    const char c = padded[end - run.size() + j];
    if ((m_anyCase ? foldAscii(c) : c) != run[j]) {
      return false;
    }
  }
  return true;
}

std::size_t TagSequenceSearch::lastRunEnd(std::string_view padded, std::size_t token) const {
  const std::string& run = m_shape.runs.back();
  const std::size_t begin = m_begins[token];
  const std::size_t end = m_ends[token];
  // The greedy \S+ leaves the run as far right as it can stand, one byte or
  // more into the token.
  for (std::size_t stop = end; stop >= begin + 1 + run.size(); --stop) {
    const std::size_t start = stop - run.size();
    bool same = true;
    for (std::size_t j = 0; j < run.size() && same; ++j) {
      same = (m_anyCase ? foldAscii(padded[start + j]) : padded[start + j]) == run[j];
    }
    // The run ends with a word character: \b wants none after it.
    if (same && (!m_shape.endsWithBoundary || stop == end || !isRunChar(padded[stop]))) {
      return stop;
    }
  }
  return 0;
}

}  // namespace velmora
