/*
 * Converts text between UTF-8 or GBK bytes and UTF-16, and measures characters in bytes and
 * display columns. UTF-8 is decoded by hand in decodeUtf8, while two-byte GBK characters go
 * through two tables built on first use, the encode table from the decode table. Malformed bytes
 * do not stop a conversion to UTF-16: the loop moves on by one byte and puts out U+FFFD. The
 * active code page is one process-wide value, but the conversions take theirs as a parameter.
 */
#include "velmora/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "velmora/text.h"

namespace velmora {
namespace {

// Both ends belong to the range. inRanges needs its table sorted by first and free of overlaps.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

#include "text/display_width_table.inc"

template <std::size_t N>
bool inRanges(const CodePointRange (&ranges)[N], char32_t cp) {
  // Finds the first range that starts after cp, so only the one before it can hold cp. With ranges
  // 10-20 and 30-40, 25 lands on the second, steps back to the first and fails 25 <= 20.
  auto it =
      std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                       [](char32_t value, const CodePointRange& r) { return value < r.first; });
  if (it == std::begin(ranges)) {
    return false;
  }
  --it;
  return cp <= it->last;
}

bool isContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Decodes one UTF-8 character at text[pos]; returns its length, or 0 when the
// bytes there form no valid character (overlong forms and surrogates count as
// invalid).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  // C0 and C1 could only begin overlong forms, and F5 upwards would pass 0x10FFFF, so none of them
  // is accepted as a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A character cut off by the end of the text is invalid. cp has already been overwritten here,
  // so callers may use it only when the returned length is not 0.
  if (pos + len > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[pos + k]);
    if (!isContinuation(b)) {
      return 0;
    }
    // Each continuation byte adds six low bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // E0 80 80 passes the byte tests above but decodes to 0, below its min of 0x800, and is refused
  // here as overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return len;
}

bool isGbkLead(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
// 7F is left out. A trail may equal an ASCII byte such as 'A' (0x41), so a byte's meaning depends
// on the lead before it.
bool isGbkTrail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // Above 0xFFFF the code becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
    // D83D and DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

constexpr std::size_t kGbkTrails = 0xFF - 0x40;  // trail bytes 40-FE, 7F among them

// One row per lead, one column per trail, with no range check here. 81 40 gives 0, and FE FE gives
// 125 * 191 + 190 = 24065, the last entry of the table.
std::size_t gbkIndex(unsigned char lead, unsigned char trail) {
  return static_cast<std::size_t>(lead - 0x81) * kGbkTrails + (trail - 0x40);
}

// Every GBK two-byte character decoded once through the system converter, so
// that a conversion costs a table look-up per character. U+FFFD marks a pair
// that the converter does not map.
const std::vector<char32_t>& gbkDecodeTable() {
  // A local static is initialised once even if several threads make the first call together; after
  // that the table is only read.
  static const std::vector<char32_t> table = [] {
    std::vector<char32_t> decoded(0x7E * kGbkTrails, 0xFFFD);
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    // Without a converter every pair stays U+FFFD: GBK text can still be walked, but no two-byte
    // character is mapped and the encode table holds only the euro sign.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      return decoded;
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (!isGbkTrail(static_cast<unsigned char>(trail))) {
          continue;
        }
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8] = {};
        char* inPtr = in;
        std::size_t inLeft = 2;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        // Resets the converter, so that a pair that failed leaves no state behind for the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A pair counts as mapped only if both bytes were consumed and exactly one four-byte code
        // point came out.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
            inLeft == 0 && sizeof out - outLeft == 4) {
          decoded[gbkIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))] =
              static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
        }
      }
    }
    iconv_close(cd);
    return decoded;
  }();
  return table;
}

// The reverse of the decode table: code point to GBK bytes (the first pair
// that decodes to it).
const std::unordered_map<char32_t, std::string>& gbkEncodeTable() {
  static const std::unordered_map<char32_t, std::string> table = [] {
    std::unordered_map<char32_t, std::string> encoded;
    const std::vector<char32_t>& decoded = gbkDecodeTable();
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        const char32_t cp =
            decoded[gbkIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))];
        // Skipping U+FFFD keeps an unmapped pair from becoming the encoding of U+FFFD.
        if (cp != 0xFFFD && isGbkTrail(static_cast<unsigned char>(trail))) {
          encoded.emplace(cp, std::string{static_cast<char>(lead), static_cast<char>(trail)});
        }
      }
    }
    encoded.emplace(0x20AC, "\x80");  // the euro sign is the one-byte 80 in code page 936
    return encoded;
  }();
  return table;
}

// bytes must hold a valid lead and trail; toUtf16 makes sure of it by calling this only when
// charLength gives 2.
char32_t gbkCharToCodePoint(std::string_view bytes) {
  return gbkDecodeTable()[gbkIndex(static_cast<unsigned char>(bytes[0]),
                                   static_cast<unsigned char>(bytes[1]))];
}

// Relaxed loads and stores order no other memory, so a change of this value cannot signal to
// another thread that other data is ready.
std::atomic<CodePage> g_activeCodePage{CodePage::Utf8};

}  // namespace

CodePage activeCodePage() {
  return g_activeCodePage.load(std::memory_order_relaxed);
}
void setActiveCodePage(CodePage cp) {
  g_activeCodePage.store(cp, std::memory_order_relaxed);
}

// out is written only on success, so the caller's earlier value survives an unknown name.
bool parseCodePage(std::string_view name, CodePage& out) {
  const std::string lowered = asciiLower(name);
  if (lowered == "utf-8" || lowered == "utf8") {
    out = CodePage::Utf8;
    return true;
  }
  if (lowered == "gbk" || lowered == "cp936") {
    out = CodePage::Gbk;
    return true;
  }
  return false;
}

std::string_view codePageName(CodePage cp) {
  return cp == CodePage::Utf8 ? "UTF-8" : "GBK";
}

// pos must be below text.size(). The result is at least 1, so a loop that adds it reaches the end
// even in malformed text.
std::size_t charLength(CodePage cp, std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    return 1;
  }
  if (cp == CodePage::Gbk) {
    return (isGbkLead(b0) && pos + 1 < text.size() &&
            isGbkTrail(static_cast<unsigned char>(text[pos + 1])))
               ? 2
               : 1;
  }
  char32_t ignored;
  const std::size_t len = decodeUtf8(text, pos, ignored);
  return len == 0 ? 1 : len;
}

bool isValidUtf8(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n) {
    // Eight ASCII bytes at a time: the common case.
    if (pos + 8 <= n) {
      uint64_t word;
      // memcpy permits an unaligned read, and the mask tests the top bit of all eight bytes at
      // once, whatever the byte order.
      std::memcpy(&word, text.data() + pos, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        pos += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t ignored;
    const std::size_t len = decodeUtf8(text, pos, ignored);
    if (len == 0) {
      return false;
    }
    pos += len;
  }
  return true;
}

int displayWidth(CodePage cp, std::string_view text) {
  if (cp == CodePage::Gbk) {
    // The byte count serves as the width: two columns for a two-byte character, one for a single
    // byte.
    return static_cast<int>(text.size());
  }
  int width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // Eight ASCII bytes at a time, a column each: the common case.
    if (pos + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        width += 8;
        pos += 8;
        continue;
      }
    }
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
      ++width;
      ++pos;
      continue;
    }
    char32_t code;
    const std::size_t len = decodeUtf8(text, pos, code);
    if (len == 0) {
      ++width;
      ++pos;
      continue;
    }
    // The wide table is asked first, so a code point found in both tables would take two columns.
    if (inRanges(kWideRanges, code)) {
      width += 2;
    } else if (!inRanges(kZeroWidthRanges, code)) {
      width += 1;
    }
    pos += len;
  }
  return width;
}

// An empty result means that the code point has no GBK form.
std::string encodeCodePoint(CodePage cp, char32_t codePoint) {
  if (cp == CodePage::Utf8 || codePoint < 0x80) {
    std::string utf8;
    appendUtf8(utf8, codePoint);
    return utf8;
  }
  const auto& table = gbkEncodeTable();
  const auto it = table.find(codePoint);
  return it == table.end() ? std::string() : it->second;
}

std::u16string toUtf16(CodePage cp, std::string_view text) {
  std::u16string out;
  // No character yields more UTF-16 units than it has bytes, so this one reservation is enough.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
      out += static_cast<char16_t>(b0);
      ++pos;
      continue;
    }
    if (cp == CodePage::Gbk) {
      const std::size_t len = charLength(cp, text, pos);
      // 0x80 is the euro sign in code page 936 and stands alone.
      appendUtf16(out, len == 2 ? gbkCharToCodePoint(text.substr(pos, 2))
                                : (b0 == 0x80 ? char32_t{0x20AC} : char32_t{0xFFFD}));
      pos += len;
      continue;
    }
    char32_t code;
    const std::size_t len = decodeUtf8(text, pos, code);
    if (len == 0) {
      out += u'\uFFFD';
      ++pos;
    } else {
      appendUtf16(out, code);
      pos += len;
    }
  }
  return out;
}

std::string fromUtf16(CodePage cp, std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    char32_t code = text[k];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate
    // without its partner, also one at the very end, becomes U+FFFD.
    if (code >= 0xD800 && code <= 0xDBFF && k + 1 < text.size() && text[k + 1] >= 0xDC00 &&
        text[k + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[k + 1] - 0xDC00);
      ++k;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (cp == CodePage::Utf8) {
      appendUtf8(out, code);
      continue;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    const std::string bytes = encodeCodePoint(cp, code);
    // The "?" also stands for a lone surrogate, since the encode table has no entry for U+FFFD.
    out += bytes.empty() ? std::string("?") : bytes;
  }
  return out;
}

}  // namespace velmora
