#include "search/compiled_search.h"

#include <algorithm>

#include "velmora/query.h"
#include "velmora/text.h"

namespace velmora {
namespace {

static_assert(Matcher::kMaxGroups - 5 == kMaxExpressionGroups);

// The compile error of the wrapped pattern told in terms of the expression
// the user typed: offsets count from its start, and the group limit is the
// expression's own share of it.
std::string expressionError(const Matcher& matcher, std::string_view expr, int leftSpan) {
  if (matcher.errorOffset() == Matcher::npos) {
    return "the expression has more than " + decimal(kMaxExpressionGroups) + " groups";
  }
  const std::size_t prefix = ("((\\s\\S+){" + decimal(leftSpan) + "})\\s(").size();
  const std::size_t offset = matcher.errorOffset() < prefix ? 0 : matcher.errorOffset() - prefix;
  return matcher.errorText() + " at offset " +
         decimal(static_cast<long long>(std::min(offset, expr.size())));
}

}  // namespace

const Status& CompiledSearch::prepare(std::string_view expr, bool caseSensitive, int leftSpan,
                                      int rightSpan) {
  Key key{std::string(expr), caseSensitive, leftSpan, rightSpan, activeCodePage()};
  if (m_key && *m_key == key) {
    return m_status;
  }
  m_key = std::move(key);
  m_prefilter.reset();
  m_hitStarts.reset();
  m_literal.reset();
  m_tagSequence = {};
  const std::string pattern = buildSearchPattern(expr, leftSpan, rightSpan);
  m_status = m_matcher.compile(pattern, {.caseInsensitive = !caseSensitive});
  if (!m_status.isOk()) {
    m_status = Status::invalidPattern(expressionError(m_matcher, expr, leftSpan));
    return m_status;
  }
  m_prefilter.emplace(expr, !caseSensitive);
  m_hitStarts.emplace(expr, pattern, !caseSensitive, leftSpan);
  m_literal.emplace(requiredNodeLiteral(expr, !caseSensitive, activeCodePage()), !caseSensitive);
  m_tagSequence = TagSequenceSearch(expr, !caseSensitive, leftSpan, rightSpan);
  return m_status;
}

}  // namespace velmora
