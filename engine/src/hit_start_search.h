// The search pattern tried only where a hit can start. A match of
// ((\s\S+){L})\s(E)((\s\S+){R}) begins at a white-space character w that is
// followed by L tokens, each after exactly one white-space character; its
// node then starts right after the white space that follows the L-th token.
// So the unanchored search from a position equals trying, in order, each
// white-space position w at or after it whose L tokens are there and where
// E alone can match at the node's start, with the whole pattern anchored at
// w. This skips the costly tries of the L context tokens at every position.
//
// REQUIRES: the expression is prefilter-safe (its meaning does not change
// standing alone; no verbs such as (*COMMIT) that end an unanchored search),
// and the subject is well-formed in the code page (in UTF-8 an invalid byte
// matches nothing, not even \S, which the token walk here does not model).
#pragma once

#include <string_view>
#include <vector>

#include "velmora/matcher.h"

namespace velmora {

class HitStartSearch {
 public:
  HitStartSearch(std::string_view expr, std::string_view pattern, bool caseInsensitive,
                 int leftSpan);

  bool active() const { return m_active; }

  // Takes a new subject: finds its white-space positions.
  void reset(std::string_view subject);

  // The first match at or after start, as Matcher::search of the whole
  // pattern would find it; groups are read from matcher().
  Status search(std::size_t start, bool& found);
  const Matcher& matcher() const { return m_full; }

 private:
  Matcher m_node;  // the expression alone, anchored
  Matcher m_full;  // the whole pattern, anchored
  int m_leftSpan = 0;
  bool m_active = false;
  std::string_view m_subject;
  std::vector<std::size_t> m_spaces;  // positions of \s characters, ascending
};

}  // namespace velmora
