/*
 * Marks the matches of an expression in display lines and counts the matched texts for a label. A
 * scope name and the line layout become a range of display columns; the search walks the lines and
 * keeps the matches that begin in that range. Their texts are then sorted, merged into counted
 * runs and returned as a summary next to the marks. Byte positions serve the search and display
 * columns serve the scope, so each match carries both.
 */
#include "velmora/highlight.h"

#include <utility>

#include "velmora/code_page.h"
#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kSummaryIndent = "     ";  // five spaces before each further line

// Byte order (unsigned, a proper prefix first) of the texts with 'a'..'z'
// read as 'A'..'Z'.
int compareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t k = 0; k < n; ++k) {
    unsigned char x = static_cast<unsigned char>(a[k]);
    unsigned char y = static_cast<unsigned char>(b[k]);
    if (x >= 'a' && x <= 'z') {
      x = static_cast<unsigned char>(x - ('a' - 'A'));
    }
    if (y >= 'a' && y <= 'z') {
      y = static_cast<unsigned char>(y - ('a' - 'A'));
    }
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void sortFolded(std::vector<std::string>& entries) {
  listQuickSort(entries,
                [](const std::string& a, const std::string& b) { return compareFolded(a, b); });
}

bool sameEntry(std::string_view a, std::string_view b, bool caseSensitive) {
  if (caseSensitive) {
    return a == b;
  }
  // The length test comes first, so texts of different length are never lowered.
  return a.size() == b.size() && asciiLower(a) == asciiLower(b);
}

// The display column (from 1) of byte pos of line, counted on from an
// earlier position whose column is known, so that a line is measured once.
class ColumnCounter {
 public:
  ColumnCounter(std::string_view line, CodePage cp) : m_line(line), m_cp(cp) {}

  // Adds the width of the text since the last position asked for; a smaller pos restarts at column
  // 1. After a character two columns wide, the next one is at column 3. pos must not exceed the
  // line's size, or substr throws.
  int32_t columnOf(std::size_t pos) {
    if (pos < m_pos) {
      m_pos = 0;
      m_column = 1;
    }
    m_column += displayWidth(m_cp, m_line.substr(m_pos, pos - m_pos));
    m_pos = pos;
    return m_column;
  }

 private:
  std::string_view m_line;
  CodePage m_cp;
  std::size_t m_pos = 0;
  int32_t m_column = 1;
};

}  // namespace

HighlightScope highlightScope(std::string_view scopeText, const TLineLayout& layout,
                              bool paneInColor) {
  // A scope is a first column, counted from 1, and a length. With NumberLen 5, LeftLen 30 and
  // CenterLen 10 in a colour pane, left is 29: LEFT covers columns 6 to 34, CENTER starts at 35
  // and RIGHT at 45.
  const int32_t number = layout.NumberLen;
  const int32_t left = paneInColor && layout.LeftLen > 0 ? layout.LeftLen - 1 : layout.LeftLen;
  HighlightScope scope;
  if (scopeText == "LEFT") {
    scope = {number + 1, left};
  } else if (scopeText == "CENTER") {
    scope = {number + left + 1, layout.CenterLen};
  } else if (scopeText == "RIGHT") {
    scope = {number + left + layout.CenterLen + 1, layout.RightLen};
  } else if (scopeText == "FILE") {
    // The column after the right segment lies two before the file name (the
    // segment's last space and the tab), so the name's last character is
    // FileLen + 1 columns on.
    scope = {number + left + layout.CenterLen + layout.RightLen + 1, layout.FileLen + 2};
  } else {
    scope = {number + 1, 65532};
  }
  return scope;
}

namespace TDisplay {

// A blank expression is refused before anything is searched. When a later step fails, the marks
// found so far stay in the result, but the summary stays empty.
HighlightResult HighlightMatches(std::string_view Expr, const std::vector<std::string>& Lines,
                                 bool IgnoreCase, int& Progress, const HighlightScope& Scope,
                                 const YieldFn& yield) {
  HighlightResult result;
  if (trimView(Expr).empty()) {
    result.message = std::string(kBlankInputMessage);
    result.status = Status::invalidArgument(result.message);
    return result;
  }
  const CodePage cp = activeCodePage();
  const std::string pattern = "\\b" + std::string(Expr) + "\\b";
  Matcher matcher;
  bool compiled = false;
  TStringList found;
  const auto fail = [&](Status status) {
    result.message = std::string(kHighlightErrorMessage) + std::string(Expr);
    result.status = std::move(status);
  };

  // The first column past the scope, computed in 64 bits so that the sum cannot overflow.
  const long long scopeEnd = static_cast<long long>(Scope.start) + Scope.length;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    Progress = static_cast<int>(i + 1);
    const std::string_view line = Lines[i];
    if (trimView(line).empty()) {
      continue;
    }
    if (yield) {
      yield();
    }
    // Compiled once, at the first line that is not blank; if all lines are blank, a bad expression
    // is not reported.
    if (!compiled) {
      Status status = matcher.compile(pattern, {IgnoreCase, cp});
      if (!status.isOk()) {
        fail(std::move(status));
        return result;
      }
      compiled = true;
    }
    ColumnCounter columns(line, cp);
    std::size_t start = 0;
    while (start <= line.size()) {
      bool match = false;
      Status status = matcher.search(line, start, match);
      if (!status.isOk()) {
        // A limit is no "no match": say which one stopped the search, and where.
        fail(Status::resourceLimit("Highlight stopped at line " +
                                   decimal(static_cast<long long>(i + 1)) + ": " +
                                   status.message()));
        result.message += std::string(kCrLf) + result.status.message();
        return result;
      }
      if (!match) {
        break;
      }
      const std::size_t pos = matcher.groupPosition(0);
      const std::size_t length = matcher.groupLength(0);
      if (length == 0) {
        // Nothing to mark; go on one character so the search cannot stand still.
        if (pos >= line.size()) {
          break;
        }
        // Steps by a whole character of the code page, so the next search does not start inside a
        // multibyte one.
        start = pos + charLength(cp, line, pos);
        continue;
      }
      const int32_t column = columns.columnOf(pos);
      // Only the first column counts: a match that begins in the scope and runs past its end is
      // marked in full.
      if (column >= Scope.start && column < scopeEnd) {
        const std::string_view text = line.substr(pos, length);
        result.marks.push_back(
            {static_cast<int32_t>(i), pos, length, column, displayWidth(cp, text)});
        found.add(std::string(text));
      }
      start = pos + length;
    }
  }

  if (!found.empty()) {
    // Taken before the call below, which can append an end marker to found.
    const std::size_t count = found.size();
    std::string text;
    SummarizeMatches(found, false, text);
    result.summary = decimal(static_cast<long long>(count)) + "   " + std::string(kCrLf) +
                     std::string(kSummaryIndent) + trim(text);
  }
  return result;
}

// Sorts Matches in place and appends an empty entry when it holds two or more. "of", "the", "the"
// become the runs "1_of" and "2_the", which are written as "of(1)" and "the(2)", one to a line.
void SummarizeMatches(TStringList& Matches, bool CaseSensitive, std::string& Text) {
  Text.clear();
  if (Matches.empty()) {
    return;
  }
  if (Matches.size() == 1) {
    Text = Matches[0] + "(1)";
    return;
  }
  sortFolded(Matches.entries);
  const std::size_t count = Matches.size();
  // Gives the last match a neighbour to be compared with, which closes the last run.
  Matches.add(std::string());

  std::vector<std::string> runs;
  std::size_t runLength = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ++runLength;
    const std::string_view current = trimView(Matches[i]);
    if (!sameEntry(current, trimView(Matches[i + 1]), CaseSensitive)) {
      runs.push_back(decimal(static_cast<long long>(runLength)) + "_" + std::string(current));
      runLength = 0;
    }
  }
  // The runs are ordered as text, count first, so "10_b" comes before "2_a".
  sortFolded(runs);

  for (std::size_t k = runs.size(); k-- > 0;) {
    std::string& entry = runs[k];
    // The count is all digits, so the first underscore is the separator even if the text contains
    // others.
    const std::size_t mark = entry.find('_');
    entry = entry.substr(mark + 1) + "(" + entry.substr(0, mark) + ")   ";
  }
  for (const std::string& entry : runs) {
    Text += entry;
    Text += kCrLf;
    Text += kSummaryIndent;
  }
}

}  // namespace TDisplay

std::string highlightLabel(int paneLineCount, std::string_view summary,
                           std::string_view expression) {
  // One line of the pane is not counted as a hit: 5 lines give 4 hits, and 1 or 0 lines give 0.
  const int hits = paneLineCount > 0 ? paneLineCount - 1 : 0;
  std::string label = "Hit(s): " + decimal(hits) + "   " + std::string(kCrLf) + "Mark hit(s): ";
  if (summary.empty()) {
    label += expression;
    label += "(0)";
  } else {
    label += summary;
  }
  return label;
}

}  // namespace velmora
