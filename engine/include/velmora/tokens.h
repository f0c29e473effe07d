// The corpus token model: separator class, pad tokens, display modes, the
// projection of a token text to a mode, the 16 token slots, and the hit
// records that the search produces and every view consumes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/status.h"

namespace velmora {

// Pad tokens stand in for missing context at the ends of a line.
inline constexpr std::string_view kTaggedPad = "##_## ";
inline constexpr std::string_view kRawPad = "## ";

// Display modes. Any text other than "WORD" and "POS" acts as "BOTH".
inline constexpr std::string_view kModeWord = "WORD";
inline constexpr std::string_view kModePos = "POS";
inline constexpr std::string_view kModeBoth = "BOTH";

// One concordance hit, or a record derived from hits.
struct TResultStr {
  std::string Left;
  std::string Center;
  std::string Right;
  std::string FileName;
  std::string HitList;   // group: the numbers of its hits, each followed by ","
  int32_t HitIndex = 0;  // display record: position of its source hit; group: -1
  int32_t Freq = 0;      // group: number of hits

  bool operator==(const TResultStr&) const = default;
};
using TArrResultStr = std::vector<TResultStr>;

inline constexpr int kSlotCount = 16;
using TMyArray = std::array<std::string, kSlotCount>;

// One hit spread over token slots.
struct TWordArray {
  TMyArray LeftWords;    // slot k: the (k+1)-th token left of the node
  TMyArray CenterWords;  // the node's tokens in reading order, at most 16
  TMyArray RightWords;   // slot k: the (k+1)-th token right of the node
  std::string LeftText;
  std::string CenterText;
  std::string RightText;

  bool operator==(const TWordArray&) const = default;
};
using TWordMatrix = std::vector<TWordArray>;

// The white-space bytes that \s matches: space, TAB, LF, CR and form feed.
inline bool isTokenBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The tokens of text: its runs of non-blank bytes, as \S+ finds them.
std::size_t countTokens(std::string_view text);

// An entry of the separator check list.
struct SeparatorEntry {
  std::string text;
  bool checked = false;
};

// "[" + the checked entries' texts in list order + "]", or empty when none is
// checked (empty means raw data everywhere).
std::string BuildSeparatorClass(const std::vector<SeparatorEntry>& separatorList);

// The class of the given separator texts, all checked, or of "_" alone when
// none is given; empty for raw data.
std::string separatorClassOf(bool raw, const std::vector<std::string>& separators);

// Ok when the separator class is empty (raw data) or one valid character
// class in the active code page; otherwise an error naming the class. Every
// front end checks its separators with this before anything is read.
Status checkSeparatorClass(std::string_view sepClass);

// Spreads Text over Slots: Count -1 in reading order (node, right context),
// otherwise a left context of Count tokens, farthest token in slot Count-1.
// Only the space byte separates pieces; "#_#" is removed first.
void SplitContext(std::string_view text, TMyArray& slots, int count);

// TDisplay: the stateless display routines (projection, grouping, rendering,
// highlight, clusters, frequency lists) under the one name they are known by.
// It is a namespace, reopened in each header that adds routines to it, so
// that one name needs no single header holding all of them.
namespace TDisplay {

// Text reduced to Mode under SepClass; pad tokens disappear in every mode.
std::string ProjectTokens(std::string_view text, std::string_view sepClass, std::string_view mode);

// Text repeated Count times; empty for Count <= 0.
std::string RepeatText(std::string_view text, int count);

}  // namespace TDisplay
}  // namespace velmora
