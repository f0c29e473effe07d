/*
 * Builds a regex character class from separator strings, projects one side of separator-joined
 * tokens with it, splits a context into slots and counts tokens. The class from separatorClassOf
 * can be checked by checkSeparatorClass before ProjectTokens puts it into a pattern. Compiled
 * patterns live in a per-thread cache, the only state kept between calls. countTokens stands
 * apart: it looks at single bytes and uses neither patterns nor the code page.
 */
#include "velmora/tokens.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "velmora/matcher.h"
#include "velmora/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

// Texts are joined unescaped, so "_" and "/" give "[_/]", while a text such as "a-z" acts as a
// range. With nothing to join the result is empty, not "[]".
std::string BuildSeparatorClass(const std::vector<SeparatorEntry>& separatorList) {
  std::string joined;
  for (const auto& entry : separatorList) {
    if (entry.checked) {
      joined += entry.text;
    }
  }
  return joined.empty() ? std::string() : "[" + joined + "]";
}

std::string separatorClassOf(bool raw, const std::vector<std::string>& separators) {
  if (raw) {
    return {};
  }
  std::vector<SeparatorEntry> entries;
  if (separators.empty()) {
    entries.push_back({"_", true});
  }
  for (const auto& text : separators) {
    entries.push_back({text, true});
  }
  return BuildSeparatorClass(entries);
}

Status checkSeparatorClass(std::string_view sepClass) {
  if (sepClass.empty()) {
    return Status::ok();
  }
  const Status status = checkCharacterClass(sepClass);
  if (!status.isOk()) {
    return Status::invalidArgument("The separators do not make a valid character class \"" +
                                   std::string(sepClass) + "\": " + status.message());
  }
  return Status::ok();
}

// With count -1 the pieces fill the slots from 0 up; otherwise they fill down from count - 1, so
// "a b c" with count 3 puts c in slot 0 and a in slot 2. The text is copied before the slots are
// cleared, so it may view one of them.
void SplitContext(std::string_view text, TMyArray& slots, int count) {
  std::string work(text);
  if (work.find("#_#") != std::string::npos) {
    work = replaceAll(work, "#_#", "", activeCodePage());
  }
  for (auto& slot : slots) {
    slot.clear();
  }
  // The added space ends the last piece too, so the loop needs no special case for it.
  work = trim(work) + " ";
  const int maxPieces = count == -1 ? kSlotCount : std::min(count, kSlotCount);
  std::size_t pos = 0;
  for (int i = 0; i < maxPieces; ++i) {
    const std::size_t space = work.find(' ', pos);
    if (space == std::string::npos) {
      break;
    }
    std::string piece = work.substr(pos, space - pos);
    if (count == -1) {
      slots[static_cast<std::size_t>(i)] = std::move(piece);
    } else {
      const int slot = count - 1 - i;
      // When count exceeds kSlotCount, the first pieces fall outside the array and are dropped.
      if (slot >= 0 && slot < kSlotCount) {
        slots[static_cast<std::size_t>(slot)] = std::move(piece);
      }
    }
    pos = space + 1;
  }
}

namespace TDisplay {
namespace {

// ProjectTokens runs three times per displayed hit: keep its few patterns
// compiled, keyed by pattern and code page.
Matcher& cachedMatcher(const std::string& pattern) {
  static thread_local std::map<std::pair<std::string, CodePage>, std::unique_ptr<Matcher>> cache;
  const auto key = std::make_pair(pattern, activeCodePage());
  auto it = cache.find(key);
  if (it == cache.end()) {
    auto matcher = std::make_unique<Matcher>();
    // A pattern that fails to compile is cached as well, so it is not tried again; callers must
    // test isCompiled.
    matcher->compile(pattern, {});
    it = cache.emplace(key, std::move(matcher)).first;
  }
  return *it->second;
}

}  // namespace

// With class "[_]", "the_DT cat_NN" gives "the cat" in kModeWord and "DT NN" in kModePos. The
// padding spaces let \s match before the first token and after the last. If matching fails, the
// text passes through unprojected.
std::string ProjectTokens(std::string_view text, std::string_view sepClass, std::string_view mode) {
  std::string pattern;
  if (mode == kModeWord) {
    pattern = std::string(sepClass) + "(.*?)\\s";
  } else if (mode == kModePos) {
    pattern = "\\s(.*?)" + std::string(sepClass);
  } else {
    pattern = "##" + std::string(sepClass) + "##";
  }
  const std::string working = " " + trim(text) + " ";
  std::string replaced;
  Matcher& matcher = cachedMatcher(pattern);
  if (!matcher.isCompiled() || !matcher.replaceAll(working, " ", replaced).isOk()) {
    replaced = working;
  }
  return trim(replaceAll(trim(replaced), "##", " ", activeCodePage()));
}

std::string RepeatText(std::string_view text, int count) {
  std::string out;
  // A negative count cast to size_t would make reserve ask for a huge size.
  if (count <= 0) {
    return out;
  }
  out.reserve(text.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    out += text;
  }
  return out;
}

}  // namespace TDisplay
// A token starts at each non-blank byte after a blank one (or at the start).
// Sixteen bytes at a time, without a popcount (a library call on a build
// for any x86-64): each start byte is 0xFF, subtracted from byte counters
// that are summed before they can wrap.
std::size_t countTokens(std::string_view text) {
  std::size_t tokens = 0;
  bool previousBlank = true;
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i formFeed = _mm_set1_epi8('\f');
  __m128i blankBefore = _mm_set1_epi8(-1);  // the chunk before: all blank at the start
  while (k + 16 <= text.size()) {
    __m128i counters = _mm_setzero_si128();
    // The loop condition keeps size - 15 from wrapping. At most 255 chunks run per round, since a
    // byte counter gains at most 1 per chunk. For 40 bytes, chunks start at 0 and 16, and the last
    // 8 bytes go to the loop below.
    const std::size_t stop = std::min(text.size() - 15, k + 255 * 16);
    for (; k < stop; k += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + k));
      const __m128i blank = _mm_or_si128(
          _mm_or_si128(
              _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab)),
              _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn))),
          _mm_cmpeq_epi8(bytes, formFeed));
      // Each byte's lower neighbour, the first one's from the chunk before.
      const __m128i lower = _mm_or_si128(_mm_slli_si128(blank, 1), _mm_srli_si128(blankBefore, 15));
      counters = _mm_sub_epi8(counters, _mm_andnot_si128(blank, lower));
      blankBefore = blank;
    }
    // Each half sums eight counters, at most 2040, so reading 32 and 16 bits loses nothing.
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    tokens += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  // Bit 15 is the last byte of the last chunk; it is set when no chunk ran, as at the start.
  previousBlank = _mm_movemask_epi8(blankBefore) >> 15 != 0;
#endif
  for (; k < text.size(); ++k) {
    const bool blank = isTokenBlank(text[k]);
    tokens += static_cast<std::size_t>(!blank && previousBlank);
    previousBlank = blank;
  }
  return tokens;
}

}  // namespace velmora
