/*
 * Finds matches of a whole pattern by trying it only at white-space positions that pass two
 * cheaper tests: the spacing of the tokens after them, then the expression alone. A subject has to
 * be set with reset before search, and its text must stay alive, since only a view is kept.
 */
#include "hit_start_search.h"

#include <algorithm>

#include "node_prefilter.h"
#include "velmora/tokens.h"

namespace velmora {

HitStartSearch::HitStartSearch(std::string_view expr, std::string_view pattern,
                               bool caseInsensitive, int leftSpan)
    : m_leftSpan(leftSpan) {
  if (!isPrefilterSafe(expr)) {
    return;
  }
  const Matcher::Options options{.caseInsensitive = caseInsensitive, .anchored = true};
  // If either pattern fails to compile, the object stays inactive.
  m_active = m_node.compile(expr, options).isOk() && m_full.compile(pattern, options).isOk();
}

void HitStartSearch::reset(std::string_view subject) {
  m_subject = subject;
  m_spaces.clear();
  for (std::size_t pos = 0; pos < subject.size(); ++pos) {
    if (isTokenBlank(subject[pos])) {
      m_spaces.push_back(pos);
    }
  }
}

Status HitStartSearch::search(std::size_t start, bool& found) {
  found = false;
  const std::size_t count = m_spaces.size();
  const std::size_t span = static_cast<std::size_t>(m_leftSpan);
  std::size_t k = static_cast<std::size_t>(
      std::lower_bound(m_spaces.begin(), m_spaces.end(), start) - m_spaces.begin());
  // A candidate needs span more white spaces after it. With span 1 and white space at 0, 4 and 8,
  // the first candidate is 0 and its node starts at 5.
  for (; k + span < count; ++k) {
    // The L tokens after w: each white space is followed by at least one
    // character that is not white space.
    bool tokens = true;
    for (std::size_t t = 0; t < span && tokens; ++t) {
      tokens = m_spaces[k + t + 1] > m_spaces[k + t] + 1;
    }
    if (!tokens) {
      continue;
    }
    const std::size_t nodeStart = m_spaces[k + span] + 1;
    bool nodeFound = false;
    const Status node = m_node.search(m_subject, nodeStart, nodeFound);
    if (node.isOk() && !nodeFound) {
      continue;  // a limit reached here says nothing: the whole pattern decides
    }
    Status status = m_full.search(m_subject, m_spaces[k], found);
    if (!status.isOk() || found) {
      return status;
    }
  }
  return Status::ok();
}

}  // namespace velmora
