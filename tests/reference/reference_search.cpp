/*
 * Wraps the expression in left and right context patterns, runs it over each padded line and
 * records the hits, with their word slots when buildMatrix is set. A search that fails ends the
 * run with its status and the hits found so far.
 */
#include "reference_search.h"

#include "reference_normalize.h"
#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora::reference {

ReferenceResult referenceSearch(const std::vector<std::string>& lines, const std::string& fileName,
                                const std::string& separator, std::string_view expr,
                                bool caseSensitive, int leftSpan, int rightSpan, bool buildMatrix) {
  ReferenceResult result;
  const std::string L = std::to_string(leftSpan);
  const std::string R = std::to_string(rightSpan);
  // Group 1 is the left context, group 3 the centre and the last group but one the right context.
  // An expression without groups gives five groups and the right context in group 4; each
  // capturing group inside expr moves it up by one.
  const std::string pattern =
      "((\\s\\S+){" + L + "})" + "\\s(" + std::string(expr) + ")" + "((\\s\\S+){" + R + "})";
  Matcher matcher;
  if (!matcher.compile(pattern, {.caseInsensitive = !caseSensitive}).isOk()) {
    return result;  // the file's search ends silently
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = trim(lines[i]);
    if (!line.empty() && line[0] == '<') {
      continue;
    }
    std::string text;
    // Markers on both sides give tokens at the ends of a line enough neighbours to fill the spans.
    if (!trim(separator).empty()) {
      text = " " + TDisplay::RepeatText("##_## ", 2 * leftSpan) + line + " " +
             TDisplay::RepeatText("##_## ", 2 * rightSpan);
    } else {
      text = " " + TDisplay::RepeatText("## ", 2 * leftSpan) + line + " " +
             TDisplay::RepeatText("## ", 2 * rightSpan);
      text = referenceNormalizeRaw(text);
    }
    bool found = false;
    Status status = matcher.search(text, 0, found);
    while (status.isOk() && found) {
      TResultStr hit;
      hit.Left = leftSpan > 0 ? trim(matcher.group(1)) : "";
      hit.Center = trim(matcher.group(3));
      hit.Right = rightSpan > 0 ? trim(matcher.group(matcher.lastGroup() - 1)) : "";
      hit.FileName = fileName;
      result.hits.push_back(hit);
      // The next search starts one byte after the left context began, not after the hit, so hits
      // with overlapping contexts are found too.
      std::size_t next = matcher.groupPosition(1);
      if (next == Matcher::npos) {
        next = matcher.groupPosition(0);
      }
      status = matcher.search(text, next + 1, found);
      if (buildMatrix) {
        TWordArray slots;
        SplitContext(hit.Left, slots.LeftWords, leftSpan);
        SplitContext(hit.Center, slots.CenterWords, -1);
        SplitContext(hit.Right, slots.RightWords, -1);
        slots.LeftText = hit.Left;
        slots.CenterText = hit.Center;
        slots.RightText = hit.Right;
        result.matrix.push_back(slots);
      }
    }
    if (!status.isOk()) {
      result.status = status;
      return result;
    }
  }
  return result;
}

}  // namespace velmora::reference
