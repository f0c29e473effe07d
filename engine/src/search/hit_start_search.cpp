#include "search/hit_start_search.h"

#include <algorithm>

#include "search/blank_scan.h"
#include "search/node_prefilter.h"
#include "velmora/code_page.h"
#include "velmora/tokens.h"

namespace velmora {

HitStartSearch::HitStartSearch(std::string_view expr, std::string_view pattern,
                               bool caseInsensitive, int leftSpan)
    : m_leftSpan(leftSpan) {
  if (!isPrefilterSafe(expr)) {
    return;
  }
  const Matcher::Options options{.caseInsensitive = caseInsensitive, .anchored = true};
  m_active = m_node.compile(expr, options).isOk() && m_full.compile(pattern, options).isOk();
  if (m_active) {
    m_heads =
        HeadTokenFinder(headNodeLiteral(expr, caseInsensitive, activeCodePage()), caseInsensitive);
  }
}

bool HitStartSearch::hitStartOf(std::size_t node, std::size_t& hit) const {
  // node follows white space at node - 1; each context token before it is
  // one or more other characters after exactly one white space.
  std::size_t space = node - 1;
  for (int t = 0; t < m_leftSpan; ++t) {
    const std::size_t before = previousBlank(m_subject, space);
    if (before == std::string_view::npos || before + 1 == space) {
      return false;
    }
    space = before;
  }
  hit = space;
  return true;
}

void HitStartSearch::reset(std::string_view subject) {
  m_subject = subject;
  if (m_heads.active()) {
    m_nodes.clear();
    m_heads.forEach(subject, [&](std::size_t node) { m_nodes.push_back(node); });
    if (m_nodes.empty()) {
      return;  // no matcher is called on this subject
    }
  }
  if (activeCodePage() == CodePage::Utf8) {
    // One check for both matchers, whatever offset they are first tried at
    // (without a head run the subject is well-formed, as required).
    const bool valid = !m_heads.active() || isValidUtf8(subject);
    m_node.assumeSubject(subject, valid);
    m_full.assumeSubject(subject, valid);
  }
  if (m_heads.active()) {
    return;
  }
  m_spaces.clear();
  for (std::size_t pos = 0; pos < subject.size(); ++pos) {
    if (isTokenBlank(subject[pos])) {
      m_spaces.push_back(pos);
    }
  }
}

Status HitStartSearch::searchStarts(std::size_t start, bool& found) {
  // A hit's w comes before its node, and a later node has a later w; so the
  // first hit at or after start is at the first node after start whose w is
  // at or after start and where the whole pattern matches. The walk back to
  // w is made only where the node matches.
  auto node = std::upper_bound(m_nodes.begin(), m_nodes.end(), start);
  const bool nodeIsRun = m_heads.wholeExpression();
  for (; node != m_nodes.end(); ++node) {
    if (!nodeIsRun) {
      bool nodeFound = false;
      const Status status = m_node.search(m_subject, *node, nodeFound);
      if (status.isOk() && !nodeFound) {
        continue;  // a limit reached here says nothing: the whole pattern decides
      }
    }
    std::size_t hit = 0;
    if (!hitStartOf(*node, hit) || hit < start) {
      continue;
    }
    Status status = m_full.search(m_subject, hit, found);
    if (!status.isOk() || found) {
      return status;
    }
  }
  return Status::ok();
}

Status HitStartSearch::search(std::size_t start, bool& found) {
  found = false;
  if (m_heads.active()) {
    return searchStarts(start, found);
  }
  const std::size_t count = m_spaces.size();
  const std::size_t span = static_cast<std::size_t>(m_leftSpan);
  std::size_t k = static_cast<std::size_t>(
      std::lower_bound(m_spaces.begin(), m_spaces.end(), start) - m_spaces.begin());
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
