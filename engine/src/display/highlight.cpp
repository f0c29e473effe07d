/*
 * Searches concordance lines for an expression as a whole word and keeps each match that starts
 * inside a chosen column range. highlightConcordance drives it for a pane: it turns the layout
 * into a column range, has highlightLines split the lines into parts, and stores the joined marks
 * as one colour layer. Each part searches with its own LineSearch, and the parts are joined in
 * line order, so the outcome matches the one-pass HighlightMatches. A failed search keeps the
 * marks found before it and returns a message in place of a summary. The last functions convert
 * colours to and from names and build the label text.
 */
#include "velmora/highlight.h"

#include <cstdio>
#include <utility>

#include "display/ordered_document.h"
#include "threads/parallel.h"
#include "velmora/code_page.h"
#include "velmora/highlight_colors.h"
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
    // Folding up rather than down matters for the bytes between 'Z' and 'a': '_' (0x5F) sorts
    // after the letters here, but would sort before them in lower case.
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
  return a.size() == b.size() && asciiLower(a) == asciiLower(b);
}

// The display column (from 1) of byte pos of line, counted on from an
// earlier position whose column is known, so that a line is measured once.
class ColumnCounter {
 public:
  ColumnCounter(std::string_view line, CodePage cp) : m_line(line), m_cp(cp) {}

  // Moving forward measures only the bytes since the last call; moving back restarts from column
  // 1. If the first four bytes are four columns wide, byte 0 gives 1 and byte 4 gives 5.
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
  // Invariant: m_column is the column of byte m_pos, so the two must change together.
  std::size_t m_pos = 0;
  int32_t m_column = 1;
};

}  // namespace

HighlightScope highlightScope(std::string_view scopeText, const TLineLayout& layout,
                              bool paneInColor) {
  const int32_t number = layout.NumberLen;
  // A coloured pane shows the left segment without its first space, so everything after the number
  // sits one column earlier. With NumberLen 6, LeftLen 20 and CenterLen 10 in colour, LEFT is {7,
  // 19}, CENTER {26, 10} and RIGHT starts at 36.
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
    // Other scope texts, the empty one included, cover the line from just after its number.
    scope = {number + 1, 65532};
  }
  return scope;
}

namespace TDisplay {

namespace {

// The search of one highlight over a range of lines: the pattern compiled
// at the first line it is applied to, the marks and the matched texts.
class LineSearch {
 public:
  // The word boundaries make "cat" match on its own but not within "concatenate". Compiling waits
  // for searchLine, so a bad expression is reported there and not from the constructor.
  LineSearch(std::string_view expr, bool ignoreCase, const HighlightScope& scope)
      : m_expr(expr),
        m_pattern("\\b" + std::string(expr) + "\\b"),
        m_ignoreCase(ignoreCase),
        m_cp(activeCodePage()),
        m_scopeStart(scope.start),
        m_scopeEnd(static_cast<long long>(scope.start) + scope.length) {}

  // Searches line i (from 0); false once the search has failed (result's
  // message and status say why).
  bool searchLine(std::string_view line, std::size_t i, HighlightResult& result, TStringList& found,
                  const YieldFn& yield) {
    // Blank lines return before the compile, so a bad expression over blank lines alone reports no
    // error.
    if (trimView(line).empty()) {
      return true;
    }
    if (yield) {
      yield();
    }
    if (!m_compiled) {
      Status status = m_matcher.compile(m_pattern, {m_ignoreCase, m_cp});
      if (!status.isOk()) {
        fail(result, std::move(status));
        return false;
      }
      m_compiled = true;
    }
    ColumnCounter columns(line, m_cp);
    std::size_t start = 0;
    // A start equal to the line's size still gets one search, because a pattern can match empty at
    // the end; the test on pos below then ends the loop.
    while (start <= line.size()) {
      bool match = false;
      Status status = m_matcher.search(line, start, match);
      if (!status.isOk()) {
        // A limit is no "no match": say which one stopped the search, and where.
        fail(result, Status::resourceLimit("Highlight stopped at line " +
                                           decimal(static_cast<long long>(i + 1)) + ": " +
                                           status.message()));
        // Must follow fail(), which assigns the message anew: the reader gets the expression
        // first, then the reason on a second line.
        result.message += std::string(kCrLf) + result.status.message();
        return false;
      }
      if (!match) {
        break;
      }
      const std::size_t pos = m_matcher.groupPosition(0);
      const std::size_t length = m_matcher.groupLength(0);
      if (length == 0) {
        // Nothing to mark; go on one character so the search cannot stand still.
        if (pos >= line.size()) {
          break;
        }
        // Stepping by the character's full length keeps the next search from starting inside a
        // multi-byte character.
        start = pos + charLength(m_cp, line, pos);
        continue;
      }
      const int32_t column = columns.columnOf(pos);
      // Only the start column decides, so a match that begins in the scope and runs past its end
      // is marked whole. Scope {7, 19} takes columns 7 to 25.
      if (column >= m_scopeStart && column < m_scopeEnd) {
        const std::string_view text = line.substr(pos, length);
        result.marks.push_back(
            {static_cast<int32_t>(i), pos, length, column, displayWidth(m_cp, text)});
        // One text per mark, in the same order; highlightLines sizes its joined list by this.
        found.add(std::string(text));
      }
      start = pos + length;
    }
    return true;
  }

 private:
  void fail(HighlightResult& result, Status status) const {
    result.message = std::string(kHighlightErrorMessage) + std::string(m_expr);
    result.status = std::move(status);
  }

  // A view used for the error message: the caller's expression must outlive the search.
  std::string_view m_expr;
  std::string m_pattern;
  bool m_ignoreCase;
  CodePage m_cp;
  int32_t m_scopeStart;
  // Exclusive end, held in a wider type so that start plus length cannot overflow.
  long long m_scopeEnd;
  Matcher m_matcher;
  bool m_compiled = false;
};

HighlightResult blankExpression() {
  HighlightResult result;
  result.message = std::string(kBlankInputMessage);
  result.status = Status::invalidArgument(result.message);
  return result;
}

// The count is taken first because SummarizeMatches appends an entry of its own. The final trim
// removes the line break and indent it leaves after the last item. Matches "cat", "cat", "dog"
// give a first line of 3, then dog(1) and cat(2) on indented lines.
void summarize(HighlightResult& result, TStringList& found, const YieldFn& yield) {
  if (found.empty()) {
    return;
  }
  const std::size_t count = found.size();
  std::string text;
  runWhileYielding(count, yield, [&] { SummarizeMatches(found, false, text); });
  result.summary = decimal(static_cast<long long>(count)) + "   " + std::string(kCrLf) +
                   std::string(kSummaryIndent) + trim(text);
}

// Lines searched per part in one go: a part makes this many line texts at a
// time, so a large pane is never held as texts whole.
constexpr std::size_t kLinesPerBatch = 4096;

}  // namespace

// Progress holds the number, from 1, of the line being searched, and stays at the failing line if
// the search stops early.
HighlightResult HighlightMatches(std::string_view Expr, const std::vector<std::string>& Lines,
                                 bool IgnoreCase, int& Progress, const HighlightScope& Scope,
                                 const YieldFn& yield) {
  if (trimView(Expr).empty()) {
    return blankExpression();
  }
  HighlightResult result;
  TStringList found;
  LineSearch search(Expr, IgnoreCase, Scope);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    Progress = static_cast<int>(i + 1);
    if (!search.searchLine(Lines[i], i, result, found, yield)) {
      return result;
    }
  }
  summarize(result, found, yield);
  return result;
}

HighlightResult highlightLines(std::string_view Expr, int32_t LineCount, const LineTextFn& Line,
                               bool IgnoreCase, int& Progress, const HighlightScope& Scope,
                               const YieldFn& yield) {
  if (trimView(Expr).empty()) {
    return blankExpression();
  }
  const auto count = static_cast<std::size_t>(std::max(LineCount, 0));
  const unsigned partCount = workerCount(count);
  // Each part writes only to its own entry, so marks and texts need no lock until the join.
  struct Part {
    HighlightResult result;
    TStringList found;
    bool failed = false;
  };
  std::vector<Part> parts(partCount);
  runInParts(
      count, partCount, yield,
      [&](unsigned p, std::size_t begin, std::size_t end, const YieldFn& partYield) {
        Part& part = parts[p];
        LineSearch search(Expr, IgnoreCase, Scope);
        std::vector<std::string> batch;
        // The break below leaves only the current batch; the test on part.failed ends the whole
        // part.
        for (std::size_t first = begin; first < end && !part.failed; first += kLinesPerBatch) {
          const std::size_t last = std::min(end, first + kLinesPerBatch);
          batch.resize(last - first);
          for (std::size_t i = first; i < last; ++i) {
            // The strings are reused from batch to batch, so Line must replace the text it is
            // given, not append to it. With several parts it must also allow concurrent calls.
            Line(static_cast<int32_t>(i), batch[i - first]);
          }
          for (std::size_t i = first; i < last; ++i) {
            // Several parts have no single current line, so line-by-line progress is kept for one
            // part only.
            if (partCount == 1) {
              Progress = static_cast<int>(i + 1);
            }
            if (!search.searchLine(batch[i - first], i, part.result, part.found, partYield)) {
              part.failed = true;
              if (partCount > 1) {
                Progress = static_cast<int>(i + 1);
              }
              break;
            }
          }
        }
      });
  // The parts in line order, up to the first that failed: its marks before
  // the failure stay, as they would with one search from the top. Millions
  // of marks take a while to join: the window paints meanwhile.
  HighlightResult result;
  TStringList found;
  bool failed = false;
  runWhileYielding(count, yield, [&] {
    // Counting first lets both lists be reserved once. After a failure the figure is merely an
    // upper bound, since later parts are dropped.
    std::size_t markCount = 0;
    for (const Part& part : parts) {
      markCount += part.result.marks.size();
    }
    result.marks.reserve(markCount);
    found.entries.reserve(markCount);
    for (Part& part : parts) {
      result.marks.insert(result.marks.end(), part.result.marks.begin(), part.result.marks.end());
      part.result.marks = {};
      for (auto& text : part.found.entries) {
        found.entries.push_back(std::move(text));
      }
      part.found.entries = {};
      if (part.failed) {
        result.message = std::move(part.result.message);
        result.status = std::move(part.result.status);
        failed = true;
        break;
      }
    }
  });
  if (failed) {
    return result;
  }
  if (partCount > 1) {
    Progress = static_cast<int>(count);
  }
  summarize(result, found, yield);
  return result;
}

// Changes its input: with two or more entries, Matches comes back sorted and one empty entry
// longer.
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
  // The empty entry lets the loop read i + 1 at the last match and closes the final run. It is
  // added after the sort, which would otherwise move it to the front.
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
  // Counts are compared as text, so "10_the" comes before "2_cat".
  sortFolded(runs);

  for (std::size_t k = runs.size(); k-- > 0;) {
    std::string& entry = runs[k];
    // The first '_' always ends the count, even when the match has one of its own: "3_a_b" becomes
    // "a_b(3)".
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

// Writes rgb only on success. "#ff8000" gives 0xFF8000, with digits of either case; other texts
// are looked up by name, ignoring case, and the custom entry's name is not accepted.
bool parseHighlightColor(std::string_view name, uint32_t& rgb) {
  if (name.size() == 7 && name[0] == '#') {
    uint32_t value = 0;
    for (const char c : name.substr(1)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) {
        return false;
      }
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    rgb = value;
    return true;
  }
  for (std::size_t i = 0; i < kHighlightColors.size(); ++i) {
    const HighlightColor& color = kHighlightColors[i];
    if (static_cast<int>(i) != kCustomColorIndex && asciiLower(color.name) == asciiLower(name)) {
      rgb = (uint32_t{color.red} << 16) | (uint32_t{color.green} << 8) | color.blue;
      return true;
    }
  }
  return false;
}

std::string highlightColorName(int index, uint32_t rgb) {
  if (index != kCustomColorIndex && index >= 0 &&
      index < static_cast<int>(kHighlightColors.size())) {
    return std::string(kHighlightColors[static_cast<std::size_t>(index)].name);
  }
  // Room for '#', six digits and the terminating null; the mask on rgb keeps it to six digits.
  // parseHighlightColor reads this form back.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

HighlightResult highlightConcordance(const DisplayLines& lines, const TLineLayout& layout,
                                     const HighlightRequest& request, uint32_t rgb, bool ignoreCase,
                                     std::vector<MarkLayer>& marks, int& progress,
                                     const YieldFn& yield) {
  // Without the trim, outer spaces would end up between the word boundaries and become part of the
  // pattern.
  const std::string expression = trim(request.expression);
  const HighlightScope scope = highlightScope(request.scope, layout, lines.inColor());
  HighlightResult result = TDisplay::highlightLines(
      expression, lines.lineCount(),
      [&lines](int32_t line, std::string& text) { lines.line(line, text); }, ignoreCase, progress,
      scope, yield);
  MarkLayer layer{.rgb = rgb & 0xFFFFFF};
  layer.spans.reserve(result.marks.size());
  for (const HighlightMark& mark : result.marks) {
    layer.spans.push_back(
        {mark.line, static_cast<uint32_t>(mark.start), static_cast<uint32_t>(mark.length)});
  }
  // The marks now live on as spans, so the returned result carries only summary, message and
  // status. After a failure the layer still holds the marks found before it.
  result.marks = {};
  if (!layer.spans.empty()) {
    marks.push_back(std::move(layer));
  }
  return result;
}

std::string highlightLabel(int paneLineCount, std::string_view summary,
                           std::string_view expression) {
  // The pane's line count is one more than its hits: 11 lines give 10, and an empty pane gives 0
  // rather than -1.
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
