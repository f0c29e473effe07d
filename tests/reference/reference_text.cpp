/*
 * Replaces matches from left to right in one pass, so replacement text is never searched again.
 */
#include "reference_text.h"

#include "velmora/text.h"

namespace velmora::reference {

std::string referenceReplaceAll(std::string_view text, std::string_view pattern,
                                std::string_view replacement, CodePage cp, bool ignoreCase) {
  // An empty pattern would match everywhere without moving pos, and the loop would not end.
  if (pattern.empty()) {
    return std::string(text);
  }
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view here = text.substr(pos, pattern.size());
    const bool matches = ignoreCase ? asciiLower(here) == asciiLower(pattern) : here == pattern;
    if (matches) {
      out += replacement;
      pos += pattern.size();
      continue;
    }
    // Stepping by whole characters keeps a match from starting inside a multi-byte one.
    const std::size_t len = charLength(cp, text, pos);
    out += text.substr(pos, len);
    pos += len;
  }
  return out;
}

}  // namespace velmora::reference
