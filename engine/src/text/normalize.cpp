#include "text/normalize.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "velmora/code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The 48 rules are applied in one walk over the line's characters. That gives
// the ordered passes' result because of what the rules are:
//
// - Character boundaries never move. Every pattern starts on a boundary and
//   ends on one, every replacement is whole characters that starts with an
//   ASCII byte or the degree sign (neither a UTF-8 continuation nor a byte
//   that could have joined the character before it, since the pattern's own
//   first byte could not) and ends with an ASCII byte. So a walk over the
//   original line sees the units every later pass sees: ASCII bytes, and
//   characters (in GBK two bytes, perhaps with an ASCII trail byte) that no
//   ASCII pattern can start in or reach into.
// - Stage A maps single characters to text without stage A characters, so
//   it is a map per character. Stage C's wide rules likewise; no rule of
//   stage B makes or takes apart a wide character.
// - Stage B: the tab and the single marks become themselves with spaces and
//   make nothing a later rule matches but spaces. Every contraction holds
//   the apostrophe at a fixed place and the replacements hold none, so their
//   matches are the original apostrophes with the letters around them, won't
//   before n't; an apostrophe that no contraction took becomes " ' ", and the
//   last rule then sees "o ' clock" exactly where the line had "o'clock".
// - The space rules shorten each maximal run of spaces on its own, a run of n
//   to shortenedRun(n) spaces, and spaces are never inside a character.
//
// The differential test holds this against the ordered passes (tests/reference).

namespace velmora::TDisplay {
namespace {

// A rule whose pattern is one non-ASCII character, given by its code point;
// the replacement may start with one too (the degree sign of the degree
// rules).
struct WideRule {
  char32_t pattern;
  char32_t replacementLead;  // 0: none
  std::string_view replacement;
};

constexpr std::array<WideRule, 11> kStageA = {{
    {0x2014, 0, " --- "},   // em dash
    {0xFF1B, 0, " ; "},     // full-width semicolon
    {0xFFE1, 0, "L"},       // full-width pound sign
    {0x00A7, 0, "??"},      // section sign
    {0x203B, 0, "??"},      // reference mark
    {0xFF20, 0, "@"},       // full-width commercial at
    {0xFF06, 0, "&"},       // full-width ampersand
    {0xFF03, 0, "#"},       // full-width number sign
    {0xFFE5, 0, "Y"},       // full-width yen sign
    {0x2103, 0x00B0, "C"},  // degree Celsius
    {0x2109, 0x00B0, "F"},  // degree Fahrenheit
}};

constexpr std::array<WideRule, 14> kStageC = {{
    {0xFF1A, 0, " : "},   // full-width colon
    {0x2018, 0, " ' "},   // left single quotation mark
    {0x201C, 0, " \" "},  // left double quotation mark
    {0x201D, 0, " \" "},  // right double quotation mark
    {0x2019, 0, " ' "},   // right single quotation mark
    {0xFF0C, 0, " , "},   // full-width comma
    {0x3002, 0, " . "},   // ideographic full stop
    {0xFF1F, 0, " ? "},   // full-width question mark
    {0x3001, 0, " , "},   // ideographic comma
    {0xFF01, 0, " ! "},   // full-width exclamation mark
    {0xFF08, 0, " ( "},   // full-width left parenthesis
    {0xFF09, 0, " ) "},   // full-width right parenthesis
    {0x3010, 0, " [ "},   // left black lenticular bracket
    {0x3011, 0, " ] "},   // right black lenticular bracket
}};

// The bytes that stage B replaces one by one with themselves between spaces.
constexpr std::string_view kSpacedMarks = ".\",!;:?()@&";

// The contractions after an apostrophe, in rule order, any case.
struct Contraction {
  std::string_view after;  // the letters after the apostrophe
  std::string_view replacement;
};
constexpr std::array<Contraction, 4> kAfterApostrophe = {{
    {"ll", " will "},
    {"ve", " have "},
    {"re", " are "},
    {"m", " am "},
}};

// A character's bytes (at most three: no rule has a longer one) and length
// packed into one number.
uint32_t charKey(const char* bytes, std::size_t length) {
  uint32_t key = static_cast<uint32_t>(length) << 24;
  for (std::size_t k = 0; k < length; ++k) {
    key |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
  }
  return key;
}

// A replacement as the space rules see it: spaces before, the text between
// (whose inner spaces stand alone), spaces after.
struct SpacedText {
  std::size_t spacesBefore = 0;
  std::string core;
  std::size_t spacesAfter = 0;
};

SpacedText splitSpaces(std::string_view text) {
  SpacedText out;
  while (out.spacesBefore < text.size() && text[out.spacesBefore] == ' ') {
    ++out.spacesBefore;
  }
  text.remove_prefix(out.spacesBefore);
  while (out.spacesAfter < text.size() && text[text.size() - 1 - out.spacesAfter] == ' ') {
    ++out.spacesAfter;
  }
  out.core = std::string(text.substr(0, text.size() - out.spacesAfter));
  return out;
}

// The wide rules of one stage in one code page.
class WideMap {
 public:
  template <std::size_t N>
  WideMap(CodePage cp, const std::array<WideRule, N>& rules) {
    for (const WideRule& rule : rules) {
      const std::string pattern = encodeCodePoint(cp, rule.pattern);
      if (pattern.empty() || pattern.size() > 3 || find(pattern.data(), pattern.size()) >= 0) {
        continue;  // no such character in the code page; or an earlier rule took it
      }
      std::string replacement;
      if (rule.replacementLead != 0) {
        replacement = encodeCodePoint(cp, rule.replacementLead);
      }
      replacement += rule.replacement;
      m_keys.push_back(charKey(pattern.data(), pattern.size()));
      m_replacements.push_back(std::move(replacement));
      m_spaced.push_back(splitSpaces(m_replacements.back()));
    }
  }

  // The rule index of the character, or -1.
  int find(const char* bytes, std::size_t length) const {
    if (length > 3) {
      return -1;
    }
    const uint32_t key = charKey(bytes, length);
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
      if (m_keys[k] == key) {
        return static_cast<int>(k);
      }
    }
    return -1;
  }
  const std::string& replacement(int rule) const { return m_replacements[rule]; }
  const SpacedText& spaced(int rule) const { return m_spaced[rule]; }

 private:
  std::vector<uint32_t> m_keys;
  std::vector<std::string> m_replacements;
  std::vector<SpacedText> m_spaced;
};

struct CodePageRules {
  explicit CodePageRules(CodePage page) : cp(page), stageA(page, kStageA), stageC(page, kStageC) {}
  CodePage cp;
  WideMap stageA;
  WideMap stageC;
};

const CodePageRules& rulesFor(CodePage cp) {
  static const CodePageRules utf8(CodePage::Utf8);
  static const CodePageRules gbk(CodePage::Gbk);
  return cp == CodePage::Gbk ? gbk : utf8;
}

// What the space rules leave of a run of n spaces: "  " to " ", then "   "
// to " ", then "  " to " " again, each left to right.
std::size_t shortenedRun(std::size_t n) {
  const std::size_t afterPairs = (n + 1) / 2;
  const std::size_t afterTriples = afterPairs / 3 + afterPairs % 3;
  return (afterTriples + 1) / 2;
}

enum ByteClass : unsigned char { kPlain, kSpace, kTab, kMark, kApostrophe, kWide };

constexpr std::array<ByteClass, 256> makeByteClasses() {
  std::array<ByteClass, 256> classes{};
  for (int b = 0x80; b < 0x100; ++b) {
    classes[b] = kWide;
  }
  classes[' '] = kSpace;
  classes['\t'] = kTab;
  classes['\''] = kApostrophe;
  for (char mark : kSpacedMarks) {
    classes[static_cast<unsigned char>(mark)] = kMark;
  }
  return classes;
}
constexpr std::array<ByteClass, 256> kByteClasses = makeByteClasses();

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text[pos..] starts with word (lower-case letters), in any case.
bool startsWithAnyCase(std::string_view text, std::size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) {
    return false;
  }
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (lower(text[pos + k]) != word[k]) {
      return false;
    }
  }
  return true;
}

// The output of one walk into a buffer sized before it (no byte of the stage
// B input gives more than three bytes). With shorten, spaces are held back
// and each run is written shortened when the next other byte comes; without,
// they are written as they come.
template <bool shorten>
class Writer {
 public:
  explicit Writer(char* out) : m_start(out), m_out(out) {}

  void space() { ++m_spaces; }
  void flush() {
    if (m_spaces != 0) {
      if (m_spaces == 1) {
        *m_out++ = ' ';
      } else {
        const std::size_t n = shorten ? shortenedRun(m_spaces) : m_spaces;
        std::memset(m_out, ' ', n);
        m_out += n;
      }
      m_spaces = 0;
    }
  }
  // REQUIRES: flush() before, when spaces may be held.
  void put(char c) { *m_out++ = c; }
  void put(std::string_view text) {
    std::memcpy(m_out, text.data(), text.size());
    m_out += text.size();
  }
  // A replacement: its spaces before and after join the runs around it; the
  // spaces inside it stand alone.
  void replacement(const SpacedText& text) {
    m_spaces += text.spacesBefore;
    if (!text.core.empty()) {
      flush();
      put(text.core);
    }
    m_spaces += text.spacesAfter;
  }

  // Where the last segment of copied bytes began, so that a match can take
  // some of them back: the output and held spaces before its flush.
  struct Mark {
    char* out;
    std::size_t spaces;
  };
  Mark mark() const { return {m_out, m_spaces}; }
  // Takes back the last n of the segment's length bytes; back to mark when
  // they are all, else also a single space left last, which is held again.
  void takeBack(const Mark& mark, std::size_t n, std::size_t length) {
    if (n == length) {
      m_out = mark.out;
      m_spaces = mark.spaces;
      return;
    }
    m_out -= n;
    if (m_out[-1] == ' ') {
      --m_out;
      m_spaces = 1;
    }
  }

  std::size_t finish() {
    flush();
    return static_cast<std::size_t>(m_out - m_start);
  }

 private:
  char* m_start;
  char* m_out;
  std::size_t m_spaces = 0;
};

// The replacements of the apostrophe rules as the writer takes them.
struct ApostropheReplacements {
  SpacedText wont = splitSpaces(" will not ");
  SpacedText nt = splitSpaces(" not ");
  std::array<SpacedText, kAfterApostrophe.size()> after;
  SpacedText oClock = splitSpaces("o'clock");
  SpacedText alone = splitSpaces(" ' ");
  ApostropheReplacements() {
    for (std::size_t k = 0; k < after.size(); ++k) {
      after[k] = splitSpaces(kAfterApostrophe[k].replacement);
    }
  }
};

// The apostrophe at text[pos], right after `run` bytes copied as they are
// (since mark; plain ASCII bytes with single spaces between them): writes
// what the rules make of it with the letters around it; returns the position
// after what it took.
template <bool shorten>
std::size_t apostrophe(std::string_view text, std::size_t pos, std::size_t run,
                       const typename Writer<shorten>::Mark& mark, Writer<shorten>& out) {
  static const ApostropheReplacements kReplacements;
  std::size_t before = 0;  // run bytes the match takes
  const SpacedText* replacement = nullptr;
  std::size_t after = 1;  // bytes from the apostrophe on that it takes
  if (run >= 1 && lower(text[pos - 1]) == 'n' && startsWithAnyCase(text, pos + 1, "t")) {
    const bool wont = run >= 3 && startsWithAnyCase(text, pos - 3, "wo");
    before = wont ? 3 : 1;
    replacement = wont ? &kReplacements.wont : &kReplacements.nt;
    after = 2;
  } else {
    for (std::size_t k = 0; k < kAfterApostrophe.size(); ++k) {
      if (startsWithAnyCase(text, pos + 1, kAfterApostrophe[k].after)) {
        replacement = &kReplacements.after[k];
        after = 1 + kAfterApostrophe[k].after.size();
        break;
      }
    }
    if (replacement == nullptr) {
      if (run >= 1 && lower(text[pos - 1]) == 'o' && startsWithAnyCase(text, pos + 1, "clock")) {
        before = 1;
        replacement = &kReplacements.oClock;
        after = 6;
      } else {
        replacement = &kReplacements.alone;
      }
    }
  }
  if (before != 0) {
    out.takeBack(mark, before, run);
  }
  out.replacement(*replacement);
  return pos + after;
}

// Copies from text[pos] (a plain byte, spaces flushed) the plain ASCII bytes
// with single spaces between them, which no rule changes; returns where it
// stopped. Blocks of 16 such bytes go at once where the machine allows.
template <bool shorten>
std::size_t copySegment(const char* data, std::size_t pos, std::size_t n, Writer<shorten>& out) {
  for (;;) {
#if defined(__SSE2__)
    // In a block, a byte above "@" (letters and the like, no byte of a
    // multi-byte character) or "#" is plain; every space in it must be
    // followed by a plain byte. A space is then never after another one:
    // the byte before the block is plain when the block starts with a space.
    const __m128i above = _mm_set1_epi8(0x40);
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i space = _mm_set1_epi8(' ');
    while (pos + 17 <= n) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
      const unsigned next = static_cast<unsigned char>(data[pos + 16]);
      const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                                 _mm_cmpgt_epi8(block, above), _mm_cmpeq_epi8(block, hash)))) |
                             ((next > 0x40 && next < 0x80) || next == '#' ? 0x10000u : 0u);
      const unsigned spaces =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, space)));
      if (((plain | spaces) & 0xFFFF) != 0xFFFF || (spaces & ~(plain >> 1)) != 0) {
        break;
      }
      out.put(std::string_view(data + pos, 16));
      pos += 16;
    }
#endif
    while (pos < n && kByteClasses[static_cast<unsigned char>(data[pos])] == kPlain) {
      out.put(data[pos]);
      ++pos;
    }
    if (pos + 1 < n && data[pos] == ' ' &&
        kByteClasses[static_cast<unsigned char>(data[pos + 1])] == kPlain) {
      out.put(' ');
      ++pos;
      continue;
    }
    return pos;
  }
}

// Stage B over the text; with the rest of stage C (wide rules and spaces)
// when full. The text is stage A's output.
template <bool full>
std::size_t spacePunctuation(std::string_view text, const CodePageRules& rules, char* buffer) {
  Writer<full> out(buffer);
  const std::size_t n = text.size();
  const char* data = text.data();
  typename Writer<full>::Mark segmentMark{};
  std::size_t segmentStart = 0;  // the last segment copied as it is
  std::size_t segmentEnd = 0;
  std::size_t pos = 0;
  while (pos < n) {
    const char c = data[pos];
    switch (kByteClasses[static_cast<unsigned char>(c)]) {
      case kPlain:
        segmentMark = out.mark();
        out.flush();
        segmentStart = pos;
        pos = copySegment(data, pos, n, out);
        segmentEnd = pos;
        break;
      case kSpace:
      case kTab:
        out.space();
        ++pos;
        break;
      case kMark:
        out.space();
        out.flush();
        out.put(c);
        out.space();
        ++pos;
        break;
      case kApostrophe:
        pos = apostrophe(text, pos, segmentEnd == pos ? pos - segmentStart : 0, segmentMark, out);
        break;
      case kWide: {
        const std::size_t length = charLength(rules.cp, text, pos);
        const int rule = full ? rules.stageC.find(data + pos, length) : -1;
        if (rule >= 0) {
          out.replacement(rules.stageC.spaced(rule));
        } else {
          out.flush();
          out.put(text.substr(pos, length));
        }
        pos += length;
        break;
      }
    }
  }
  return out.finish();
}

// Stage A: each character of a stage A rule replaced; false (and out
// untouched) when the text holds none.
bool mapStageA(std::string_view text, const CodePageRules& rules, std::string& out) {
  std::size_t copied = 0;
  bool any = false;
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = charLength(rules.cp, text, pos);
    const int rule = rules.stageA.find(text.data() + pos, length);
    if (rule >= 0) {
      if (!any) {
        out.clear();
        any = true;
      }
      out.append(text.substr(copied, pos - copied));
      out.append(rules.stageA.replacement(rule));
      copied = pos + length;
    }
    pos += length;
  }
  if (any) {
    out.append(text.substr(copied));
  }
  return any;
}

bool hasNonAscii(std::string_view text) {
  std::size_t pos = 0;
  for (; pos + 8 <= text.size(); pos += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    if ((word & 0x8080808080808080ULL) != 0) {
      return true;
    }
  }
  for (; pos < text.size(); ++pos) {
    if (static_cast<unsigned char>(text[pos]) >= 0x80) {
      return true;
    }
  }
  return false;
}

// The walk writes into a buffer of this thread's, kept from line to line, and
// the result is copied out once: no allocation or clearing per line, and text
// may be a view of out.
template <bool full>
void normalize(std::string_view text, std::string& out) {
  thread_local std::unique_ptr<char[]> buffer;
  thread_local std::size_t capacity = 0;
  const CodePageRules& rules = rulesFor(activeCodePage());
  std::string mapped;
  if (full && hasNonAscii(text) && mapStageA(text, rules, mapped)) {
    text = mapped;
  }
  const std::size_t needed = 3 * text.size();
  if (needed > capacity) {
    capacity = std::max(needed, 2 * capacity);
    buffer = std::make_unique<char[]>(capacity);
  }
  out.assign(buffer.get(), spacePunctuation<full>(text, rules, buffer.get()));
}

}  // namespace

bool keepsWords(std::string_view line) {
  std::size_t pos = 0;
#if defined(__SSE2__)
  const __m128i apostrophe = _mm_set1_epi8('\'');
  for (; pos + 16 <= line.size(); pos += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + pos));
    if (_mm_movemask_epi8(_mm_or_si128(block, _mm_cmpeq_epi8(block, apostrophe))) != 0) {
      return false;
    }
  }
#endif
  for (; pos < line.size(); ++pos) {
    const auto b = static_cast<unsigned char>(line[pos]);
    if (b >= 0x80 || b == '\'') {
      return false;
    }
  }
  return true;
}

std::string SpacePunctuation(std::string_view text) {
  std::string out;
  normalize<false>(text, out);
  return out;
}

void NormalizeRaw(std::string_view text, std::string& out) {
  normalize<true>(text, out);
}

std::string NormalizeRaw(std::string_view text) {
  std::string out;
  normalize<true>(text, out);
  return out;
}

}  // namespace velmora::TDisplay
