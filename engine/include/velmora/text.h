// Text primitives shared by every unit: all text is bytes, all lengths and
// positions are byte counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"

namespace velmora {

// Removes leading and trailing bytes of value 32 or less.
// Inline: the counting and projection loops call it per token.
inline std::string_view trimView(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) {
    ++first;
  }
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) {
    --last;
  }
  return text.substr(first, last - first);
}
std::string trim(std::string_view text);

// Replaces the bytes 'A' to 'Z' by 'a' to 'z'; no other byte changes, also
// inside multi-byte characters.
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);

// Replace-all of a plain byte pattern: scans left to right, never rescans the
// inserted text and never matches starting inside a multi-byte character of
// the code page. With ignoreCase the ASCII letters of the pattern match in
// either case. An empty pattern changes nothing.
std::string replaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement, CodePage cp, bool ignoreCase = false);

// True when text contains pattern starting on a character boundary.
bool containsAt(std::string_view text, std::string_view pattern, CodePage cp);

// Splits a file's content into lines: CR LF, LF and CR each end a line; a
// final line end does not start another (empty) line.
std::vector<std::string_view> splitLines(std::string_view content);

// The text form of a list of lines: each line followed by CR LF.
std::string joinCrLf(const std::vector<std::string>& lines);

// Decimal text of an integer.
std::string decimal(long long value);

// Appends text with each TAB written as a blank. A TAB between two tokens is
// white space like a blank; written into a tab-separated record or a group
// key it would cut the field, so contexts go out through this.
void appendTabsAsBlanks(std::string_view text, std::string& out);

}  // namespace velmora
