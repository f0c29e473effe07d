// Search-and-mark inside a rendered pane: the scope of one column of a pane
// line, the search of the pane's lines for an expression, the summary of the
// matched texts and the label that reports it. The window marks the returned
// ranges (colour and underline) and shows the messages; nothing here sees it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/display_lines.h"
#include "velmora/progress.h"
#include "velmora/rendering.h"
#include "velmora/status.h"
#include "velmora/string_list.h"

namespace velmora {

// The entries of the scope list, "ALL" first (the one selected at start).
inline constexpr std::array<std::string_view, 5> kHighlightScopes = {"ALL", "LEFT", "CENTER",
                                                                     "RIGHT", "FILE"};

inline constexpr std::string_view kBlankInputMessage = "The input box cannot be blank!";
// Followed by the expression as it was searched.
inline constexpr std::string_view kHighlightErrorMessage = "An error occured! Expression=";

// The columns of a pane line that a match must start in: display columns of
// the active code page (bytes in GBK), counted from 1 at the line's first
// character; a match lies in the scope when start <= its column < start +
// length.
struct HighlightScope {
  int32_t start = 1;       // Default: the line's first column
  int32_t length = 65532;  // Default: the rest of any line
};

// The scope of scopeText ("LEFT", "CENTER", "RIGHT", "FILE"; any other text
// means everything after the line number) in a pane rendered with layout.
// paneInColor: the pane shows the coloured document, whose reader takes the
// space after each "\b0" as part of the control word, so its left segment is
// one column shorter than the plain line's that layout describes. "FILE"
// reaches the last character of the file name (two columns past FileLen).
HighlightScope highlightScope(std::string_view scopeText, const TLineLayout& layout,
                              bool paneInColor = false);

// One match to colour and underline.
struct HighlightMark {
  int32_t line = 0;         // pane line, from 0 (line 0 of a rendered pane is empty)
  std::size_t start = 0;    // first byte within the line
  std::size_t length = 0;   // bytes, never 0
  int32_t column = 0;       // display column of the first byte, from 1
  int32_t columnCount = 0;  // display columns of the matched text

  bool operator==(const HighlightMark&) const = default;
};

struct HighlightResult {
  // Everything found before the search ended, in the order found; marks
  // found before an error stay marked.
  std::vector<HighlightMark> marks;
  // Empty when nothing was marked or the search failed; otherwise the
  // number of marks, "   ", CR LF, five spaces and the distinct texts with
  // their counts (SummarizeMatches).
  std::string summary;
  // For a message box when not empty: kBlankInputMessage, or
  // kHighlightErrorMessage + Expr (and, when a resource limit stopped the
  // search, CR LF and the status message).
  std::string message;
  // Why the search failed (kInvalidArgument for a blank expression,
  // kInvalidPattern, or kResourceLimit naming the limit and the line).
  Status status;
};

namespace TDisplay {

// Searches Lines for "\b" + Expr + "\b" (case-insensitively with
// IgnoreCase) and returns the matches that start inside Scope. Progress is
// set to the 1-based number of each line before it is looked at; lines that
// are blank after trimming are skipped without a yield, every other line
// yields once. The pattern is first compiled at the first line it is
// applied to. An empty match marks nothing and the search moves one
// character on.
HighlightResult HighlightMatches(std::string_view Expr, const std::vector<std::string>& Lines,
                                 bool IgnoreCase, int& Progress, const HighlightScope& Scope,
                                 const YieldFn& yield = {});

// Makes the text of pane line (from 0); called from several threads at once.
using LineTextFn = std::function<void(int32_t line, std::string& text)>;

// HighlightMatches over the LineCount lines that Line makes: the same marks,
// summary and messages. Below kParallelMinimum lines it runs exactly as
// HighlightMatches (a yield per line, Progress per line); a larger pane is
// searched in parts side by side, a few thousand line texts at a time, with
// yield called on the calling thread meanwhile, and Progress is set when
// the search ends. A failure in one part keeps the marks of the lines
// before it and drops the rest, as one search from the top would.
HighlightResult highlightLines(std::string_view Expr, int32_t LineCount, const LineTextFn& Line,
                               bool IgnoreCase, int& Progress, const HighlightScope& Scope,
                               const YieldFn& yield = {});

// The distinct texts of Matches with their counts, "text(count)   " per
// line, each line followed by CR LF and five spaces; ordered by the count's
// decimal text compared as text (12 before 3), then by the text, both with
// 'a'..'z' read as 'A'..'Z'. Unless CaseSensitive, texts that differ only in
// ASCII letter case are one entry shown in the case of one of them. Matches
// is sorted and receives an empty end marker. One entry gives "entry(1)";
// none gives "".
void SummarizeMatches(TStringList& Matches, bool CaseSensitive, std::string& Text);

}  // namespace TDisplay

// One highlight of a rendered concordance as its bar gives it: velmora-cli
// query --highlight EXPR --highlight-color NAME --highlight-scope SCOPE.
struct HighlightRequest {
  std::string expression;     // trimmed before the search
  std::string color = "red";  // Default: red; a colour box name, or "#rrggbb" for a custom one
  std::string scope = "ALL";  // Default: ALL; one of kHighlightScopes

  bool operator==(const HighlightRequest&) const = default;
};

// The 0xRRGGBB of a colour box name other than "Custom..." (ASCII case
// ignored), or of "#rrggbb"; false for any other text.
bool parseHighlightColor(std::string_view name, uint32_t& rgb);
// The colour box entry index's name, or "#rrggbb" of rgb for the custom
// entry (and any index outside the box).
std::string highlightColorName(int index, uint32_t rgb);

// Marks the matches of request in the lines of a rendered concordance, as
// the pane's "Highlight" does (scope from layout; lines.inColor() decides
// the coloured document's shorter left segment), and adds them to marks as
// one layer in rgb, unless nothing matched. The result carries the summary,
// message and status of highlightLines; its marks are moved into the layer.
HighlightResult highlightConcordance(const DisplayLines& lines, const TLineLayout& layout,
                                     const HighlightRequest& request, uint32_t rgb, bool ignoreCase,
                                     std::vector<MarkLayer>& marks, int& progress,
                                     const YieldFn& yield = {});

// The summary label after a highlight, with paneLineCount the pane's lines
// (the empty first line included; never below 0 hits):
// "Hit(s): " + hits + "   " + CR LF + "Mark hit(s): " + (summary, or the
// expression + "(0)" when the summary is empty).
std::string highlightLabel(int paneLineCount, std::string_view summary,
                           std::string_view expression);

}  // namespace velmora
