/*
 * Recognises expressions built only from \S+ followed by literal word characters, and supplies the
 * steps to match them on token offsets. The constructor parses the expression once into runs.
 * splitTokens then records where each token of a text begins and ends, and the checks after it
 * take indexes into those offsets, so they hold only for the text last split with a true result.
 */
#include "tag_sequence.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

namespace {

bool isRunChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Returns one run per \S+ item, or a shape without runs when the expression has any other form.
// For example, \S+_NN \S+_VB\b gives the runs _NN and _VB with endsWithBoundary set. Runs are
// stored folded when case is ignored, so later comparisons fold only the text.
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
    while (pos < expr.size() && isRunChar(expr[pos])) {
      run += caseInsensitive ? foldAscii(expr[pos]) : expr[pos];
      ++pos;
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
      m_rightSpan(static_cast<std::size_t>(rightSpan < 0 ? 0 : rightSpan)) {}

// False at the first byte that is neither printable ASCII, space nor tab, leaving the offsets
// incomplete. On true, m_begins and m_ends pair up, each end being one past the token's last byte.
bool TagSequenceSearch::splitTokens(std::string_view padded) {
  m_begins.clear();
  m_ends.clear();
  const char* data = padded.data();
  const std::size_t size = padded.size();
  bool inToken = false;
  const auto step = [&](std::size_t at) {
    const auto c = static_cast<unsigned char>(data[at]);
    if (c > ' ' && c < 0x7F) {
      if (!inToken) {
        m_begins.push_back(static_cast<uint32_t>(at));
        inToken = true;
      }
      return true;
    }
    if (!isBlank(static_cast<char>(c))) {
      return false;
    }
    if (inToken) {
      m_ends.push_back(static_cast<uint32_t>(at));
      inToken = false;
    }
    return true;
  };
  std::size_t pos = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: only the bytes that are not printable ASCII
  // (the blanks and the bytes no token may hold) and the first after each
  // of them are looked at one by one.
  const __m128i low = _mm_set1_epi8(' ');
  const __m128i high = _mm_set1_epi8(0x7E);
  for (; pos + 16 <= size; pos += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    // Signed compares: bytes from 0x80 are negative, and so below ' ' + 1.
    const __m128i outside =
        _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_add_epi8(low, _mm_set1_epi8(1))),
                     _mm_cmpgt_epi8(bytes, high));
    auto marks = static_cast<unsigned>(_mm_movemask_epi8(outside));
    if (marks == 0) {
      if (!inToken) {
        m_begins.push_back(static_cast<uint32_t>(pos));
        inToken = true;
      }
      continue;
    }
    // Each run of printable bytes starts a token unless one goes on.
    std::size_t at = pos;
    // Each pass clears the lowest mark. In a block starting "ab cd", the mark at 2 begins a token
    // at 0 and ends it at 2, and the search resumes at 3.
    for (; marks != 0; marks &= marks - 1) {
      const std::size_t mark = pos + static_cast<std::size_t>(__builtin_ctz(marks));
      if (mark > at && !inToken) {
        m_begins.push_back(static_cast<uint32_t>(at));
        inToken = true;
      }
      if (!step(mark)) {
        return false;
      }
      at = mark + 1;
    }
    if (at < pos + 16 && !inToken) {
      m_begins.push_back(static_cast<uint32_t>(at));
      inToken = true;
    }
  }
#endif
  // Takes the bytes left over from the blocks, or the whole text without SSE2; inToken carries a
  // token across the seam.
  for (; pos < size; ++pos) {
    if (!step(pos)) {
      return false;
    }
  }
  if (inToken) {
    m_ends.push_back(static_cast<uint32_t>(size));
  }
  return true;
}

bool TagSequenceSearch::endsWithRun(std::string_view token, std::size_t k) const {
  const std::string& run = m_shape.runs[k];
  // \S+ needs at least one byte before the run, so a token equal to the run fails.
  if (token.size() <= run.size()) {
    return false;
  }
  const char* at = token.data() + (token.size() - run.size());
  if (!m_anyCase) {
    return std::string_view(at, run.size()) == run;
  }
  for (std::size_t j = 0; j < run.size(); ++j) {
    if (foldAscii(at[j]) != run[j]) {
      return false;
    }
  }
  return true;
}

// Returns the offset in padded just past the run, or 0 for none, which no match can give. For run
// NN in a token a/NN-NNS at offset 0, the result is 7, but 4 with the boundary, since S follows
// the later NN.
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

// Both ends are inclusive. Offsets alone suffice, as splitTokens lets only blanks stand between
// tokens: a next begin of end + 1 means exactly one.
bool TagSequenceSearch::oneBlankApart(std::size_t first, std::size_t last) const {
  if (m_begins[first] == 0) {
    return false;  // no white space before the first
  }
  for (std::size_t j = first; j < last; ++j) {
    if (m_begins[j + 1] != m_ends[j] + 1) {
      return false;
    }
  }
  return true;
}

}  // namespace velmora
