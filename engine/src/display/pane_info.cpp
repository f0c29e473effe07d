/*
 * Builds the text shown about a concordance line or a selected tag. A displayed row leads through
 * its record's HitIndex back to the source hit, which is projected anew in one mode for all three
 * parts. Tag hints carry '@' as their line break, which hintLines later splits on and
 * hintHideTimeout looks for.
 */
#include "velmora/pane_info.h"

#include "velmora/text.h"

namespace velmora {

std::string DescribeHitLine(const HitList& SourceHits, const DisplayRecords& Records, int Index,
                            std::string_view Mode, std::string_view SepClass) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= Records.size()) {
    return {};
  }
  // Sorting moves records but keeps their HitIndex, so row 0 may hold HitIndex 7: the text then
  // starts with "1." and shows hit 7.
  const int32_t hitIndex = Records[static_cast<std::size_t>(Index)].HitIndex;
  if (hitIndex < 0 || static_cast<std::size_t>(hitIndex) >= SourceHits.size()) {
    return {};
  }
  const HitView hit = SourceHits[static_cast<std::size_t>(hitIndex)];
  std::string text = decimal(static_cast<long long>(Index) + 1);
  text += ".\t";
  text += TDisplay::ProjectTokens(hit.Left, SepClass, Mode);
  text += "     ";
  text += TDisplay::ProjectTokens(hit.Center, SepClass, Mode);
  text += "    ";
  text += TDisplay::ProjectTokens(hit.Right, SepClass, Mode);
  text += '\t';
  // No byte of a multi-byte character is "#", so a byte-wise replace is safe.
  for (char& ch : text) {
    if (ch == '#') {
      ch = ' ';
    }
  }
  return text;
}

std::string describeCaretLine(const HitList& SourceHits, const DisplayRecords& Records,
                              int caretLine, bool showPos, std::string_view SepClass) {
  return DescribeHitLine(SourceHits, Records, caretLine - 1, showPos ? kModePos : kModeWord,
                         SepClass);
}

TagHint tagHintFor(std::string_view selectedText, bool enabled, std::size_t tagSetLines,
                   const TagLookup& lookup) {
  TagHint hint;
  const std::string_view tag = trimView(selectedText);
  // The empty test must come before front(), which is undefined on an empty view.
  if (tag.empty() || !enabled || tagSetLines == 0 || !lookup || tag.front() < 'A' ||
      tag.front() > 'Z') {
    return hint;
  }
  const std::string description = trim(lookup(tag));
  hint.text = std::string(tag) + " :@" + description;
  // With no description the text is still filled in, so callers must go by shown.
  hint.shown = !description.empty();
  return hint;
}

TagHint tagHintFor(std::string_view selectedText, bool enabled, const THashedStringList& tagSet) {
  return tagHintFor(selectedText, enabled, tagSet.size(),
                    [&tagSet](std::string_view tag) { return tagSet.value(tag); });
}

// "NN :@noun" gives "NN :" and "noun"; empty text gives one empty line. Stepping by whole
// characters keeps a trail byte equal to '@' from splitting a character.
std::vector<std::string> hintLines(std::string_view hintText, CodePage cp) {
  std::vector<std::string> lines(1);
  std::size_t pos = 0;
  while (pos < hintText.size()) {
    const std::size_t length = charLength(cp, hintText, pos);
    if (length == 1 && hintText[pos] == '@') {
      lines.emplace_back();
    } else {
      lines.back().append(hintText.substr(pos, length));
    }
    pos += length;
  }
  return lines;
}

int hintHideTimeout(std::string_view hintText, CodePage cp) {
  return containsAt(hintText, "@", cp) || containsAt(hintText, "Cluster", cp) ? kLongHintTimeoutMs
                                                                              : kShortHintTimeoutMs;
}

}  // namespace velmora
