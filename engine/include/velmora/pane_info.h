// What a rendered pane tells about the line under the caret and the tag
// under the mouse: the hit in the other view for the status line, the tag
// set's description as a hint, and how long a hint stays.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/display_records.h"
#include "velmora/hit_list.h"
#include "velmora/string_list.h"
#include "velmora/tokens.h"

namespace velmora {

// Display record Index, projected afresh from its source hit in Mode ("WORD",
// "POS"; other texts as "BOTH") under SepClass: Index + 1, ".", TAB, left,
// five spaces, node, four spaces, right, TAB, with every "#" a space. Empty
// when Index is no record or the record's HitIndex is no position in
// SourceHits, so a stale record never reads outside the hit list.
std::string DescribeHitLine(const HitList& SourceHits, const DisplayRecords& Records,
                            int Index, std::string_view Mode, std::string_view SepClass);

// The status line for the pane line that holds the caret (from 0; line 0 of
// a rendered pane is empty and line k + 1 shows record k), in the tags with
// showPos and in the words otherwise.
std::string describeCaretLine(const HitList& SourceHits, const DisplayRecords& Records,
                              int caretLine, bool showPos, std::string_view SepClass);

// The pane's hint after a mouse release. Every release first clears the
// hint text and switches the hint off; the default value is that state.
struct TagHint {
  std::string text;    // S + " :@" + description; empty when nothing was looked up
  bool shown = false;  // exactly when the description is not empty
};

// The description of a tag, or empty; looked up without regard to case.
using TagLookup = std::function<std::string(std::string_view tag)>;

// The hint for the selected text: looked up only when the trimmed selection
// is not empty, tag hints are enabled, the tag set holds at least one line
// (tagSetLines) and the selection starts with 'A'..'Z'; the description is
// trimmed.
TagHint tagHintFor(std::string_view selectedText, bool enabled, std::size_t tagSetLines,
                   const TagLookup& lookup);
// The same over a tag set list (names compared ignoring ASCII case).
TagHint tagHintFor(std::string_view selectedText, bool enabled, const THashedStringList& tagSet);

// A hint's lines: every "@" starts a new line. Only an "@" that begins a
// character of cp counts (a GBK trail byte 0x40 stays inside its character).
std::vector<std::string> hintLines(std::string_view hintText, CodePage cp = activeCodePage());

inline constexpr int kLongHintTimeoutMs = 5000;  // a hint with "@" or "Cluster"
inline constexpr int kShortHintTimeoutMs = 800;  // every other hint

// The hide time-out of any hint about to be shown in the window.
int hintHideTimeout(std::string_view hintText, CodePage cp = activeCodePage());

}  // namespace velmora
