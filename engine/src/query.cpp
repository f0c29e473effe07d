/*
 * Finds the hits of an expression in the lines of one loaded file, each with its words of context.
 * Load fills Lines and must come before Search, which has the pattern compiled (or reused), pads
 * each line so that a hit near its edge still has context to match, and passes over lines that the
 * prefilter rules out. Hits go to the caller's sink if there is one, otherwise to Hits and, on
 * request, WordMatrix. Neither Load nor Search empties these, so hits of several files add up
 * until Clear.
 */
#include "velmora/query.h"

#include <algorithm>

#include "compiled_search.h"
#include "velmora/matcher.h"
#include "velmora/normalize.h"
#include "velmora/text.h"

namespace velmora {

// Defined here, with the destructor, because deleting through the unique_ptr needs the complete
// type from compiled_search.h.
TQuery::TQuery() : m_compiled(std::make_unique<CompiledSearch>()) {}
TQuery::~TQuery() = default;

void TQuery::Clear() {
  Hits.clear();
  WordMatrix.clear();
}

// CurrentFile and Separator change even when reading fails; lineCount is then 0.
Status TQuery::Load(const std::string& path, const std::string& sepClass, int& lineCount) {
  lineCount = 0;
  CurrentFile = baseName(path);
  Separator = sepClass;
  Status status = readTextLines(path, activeCodePage(), Lines);
  if (status.isOk()) {
    lineCount = static_cast<int>(Lines.size());
  }
  return status;
}

// Group 1 is the left context, group 2 its last word and group 3 the node. The expression's own
// groups come next, so the right context has no fixed number: it is the last group but one.
std::string BuildSearchPattern(std::string_view expr, int leftSpan, int rightSpan) {
  return "((\\s\\S+){" + decimal(leftSpan) + "})\\s(" + std::string(expr) + ")((\\s\\S+){" +
         decimal(rightSpan) + "})";
}

// Returns false, with padded untouched, for a line whose first character after trimming is '<'. An
// empty line is not refused: it yields padding alone.
bool PrepareSearchLine(std::string_view line, bool raw, int leftSpan, int rightSpan,
                       std::string& padded) {
  const std::string_view trimmed = trimView(line);
  if (!trimmed.empty() && trimmed.front() == '<') {
    return false;
  }
  const std::string_view pad = raw ? kRawPad : kTaggedPad;
  padded.clear();
  padded.reserve(1 + pad.size() * static_cast<std::size_t>(2 * (leftSpan + rightSpan)) +
                 trimmed.size() + 1);
  padded += ' ';
  for (int k = 0; k < 2 * leftSpan; ++k) {
    padded += pad;
  }
  padded += trimmed;
  padded += ' ';
  for (int k = 0; k < 2 * rightSpan; ++k) {
    padded += pad;
  }
  if (raw) {
    TDisplay::NormalizeRaw(padded, padded);
  }
  return true;
}

namespace {

// The wrapper takes five groups: two for each context and one around the expression.
static_assert(Matcher::kMaxGroups - 5 == kMaxExpressionGroups);

// The compile error of the wrapped pattern told in terms of the expression
// the user typed: offsets count from its start, and the group limit is the
// expression's own share of it.
std::string expressionError(const Matcher& matcher, std::string_view expr, int leftSpan) {
  if (matcher.errorOffset() == Matcher::npos) {
    return "the expression has more than " + decimal(kMaxExpressionGroups) + " groups";
  }
  // Must mirror the start of BuildSearchPattern, or the offsets shift. With leftSpan 2 the prefix
  // has 15 characters, so an error at 18 is reported at 3. An error before the expression becomes
  // 0, one behind it the expression's length.
  const std::size_t prefix = ("((\\s\\S+){" + decimal(leftSpan) + "})\\s(").size();
  const std::size_t offset = matcher.errorOffset() < prefix ? 0 : matcher.errorOffset() - prefix;
  return matcher.errorText() + " at offset " +
         decimal(static_cast<long long>(std::min(offset, expr.size())));
}

}  // namespace

const Status& CompiledSearch::prepare(std::string_view expr, bool caseSensitive, int leftSpan,
                                      int rightSpan) {
  // The code page is part of the key, so that switching it compiles the same expression anew.
  Key key{std::string(expr), caseSensitive, leftSpan, rightSpan, activeCodePage()};
  // A failure is remembered too: asking again for a bad expression returns the same error without
  // compiling.
  if (m_key && *m_key == key) {
    return m_status;
  }
  m_key = std::move(key);
  // Dropped before compiling, so that a failure leaves no helpers of the former expression behind.
  m_prefilter.reset();
  m_hitStarts.reset();
  const std::string pattern = BuildSearchPattern(expr, leftSpan, rightSpan);
  m_status = m_matcher.compile(pattern, {.caseInsensitive = !caseSensitive});
  if (!m_status.isOk()) {
    m_status = Status::invalidPattern(expressionError(m_matcher, expr, leftSpan));
    return m_status;
  }
  m_prefilter.emplace(expr, !caseSensitive);
  m_hitStarts.emplace(expr, pattern, !caseSensitive, leftSpan);
  return m_status;
}

Status TQuery::Search(std::string_view expr, const SearchOptions& options, int& progress,
                      Progress& report) {
  const int leftSpan = options.leftSpan;
  const int rightSpan = options.rightSpan;
  const Status& compiled = m_compiled->prepare(expr, options.caseSensitive, leftSpan, rightSpan);
  if (!compiled.isOk()) {
    return compiled;
  }
  Matcher& matcher = m_compiled->matcher();
  NodePrefilter& prefilter = m_compiled->prefilter();
  HitStartSearch& hitStarts = m_compiled->hitStarts();
  const bool yields = report.yields();
  const bool utf8 = activeCodePage() == CodePage::Utf8;
  const bool raw = trimView(Separator).empty();
  std::string padded;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    progress = static_cast<int>(i + 1);
    if (yields) {
      report.yield();
    }
    // The order counts: the first test reads the line as loaded and can save preparing it, while
    // the last needs the padded text that PrepareSearchLine fills in.
    if ((raw && !prefilter.mayMatchRaw(Lines[i])) ||
        !PrepareSearchLine(Lines[i], raw, leftSpan, rightSpan, padded) ||
        !prefilter.mayMatch(padded)) {
      continue;
    }
    // Where it may, the search tries only the positions where a hit can start.
    const bool byStarts = hitStarts.active() && (!utf8 || isValidUtf8(padded));
    if (byStarts) {
      hitStarts.reset(padded);
    }
    // The groups of a hit must be read from the matcher that ran the search.
    const Matcher& source = byStarts ? hitStarts.matcher() : matcher;
    std::size_t start = 0;
    for (;;) {
      bool found = false;
      Status status =
          byStarts ? hitStarts.search(start, found) : matcher.search(padded, start, found);
      // Hits found before the stop stay in Hits or with the sink.
      if (!status.isOk()) {
        return Status::resourceLimit("Search stopped in file \"" + CurrentFile + "\", line " +
                                     decimal(static_cast<long long>(i + 1)) + ": " +
                                     status.message());
      }
      if (!found) {
        break;
      }
      if (yields) {
        report.yield();
      }
      TResultStr hit;
      if (leftSpan > 0) {
        hit.Left = trim(source.group(1));
      }
      hit.Center = trim(source.group(3));
      if (rightSpan > 0) {
        // Without groups of its own the expression leaves five, so this is group 4; with two of
        // its own, group 6.
        hit.Right = trim(source.group(source.lastGroup() - 1));
      }
      hit.FileName = CurrentFile;
      // The next search starts one character after the whole match's start
      // (group 1 starts there, unless the expression escaped the wrapper).
      const std::size_t group1 = source.groupPosition(1);
      // Going on from the start of the match rather than its end lets hits overlap: a word in the
      // right context of one hit can be the node of the next. It is set before the sink's
      // continue, which would otherwise find the same hit again.
      start = (group1 != Matcher::npos ? group1 : source.groupPosition(0)) + 1;
      if (options.hitSink) {
        options.hitSink(std::move(hit));
        continue;
      }
      // Copies from hit, so it has to run before hit is moved into Hits.
      if (options.buildMatrix) {
        TWordArray slots;
        SplitContext(hit.Left, slots.LeftWords, leftSpan);
        SplitContext(hit.Center, slots.CenterWords, -1);
        SplitContext(hit.Right, slots.RightWords, -1);
        slots.LeftText = hit.Left;
        slots.CenterText = hit.Center;
        slots.RightText = hit.Right;
        WordMatrix.push_back(std::move(slots));
      }
      Hits.push_back(std::move(hit));
    }
  }
  return Status::ok();
}

}  // namespace velmora
