// The search pattern tried only where a hit can start. A match of
// ((\s\S+){L})\s(E)((\s\S+){R}) begins at a white-space character w that is
// followed by L tokens, each after exactly one white-space character; its
// node then starts right after the white space that follows the L-th token.
// So the unanchored search from a position equals trying, in order, each
// white-space position w at or after it whose L tokens are there and where
// E alone can match at the node's start, with the whole pattern anchored at
// w. This skips the costly tries of the L context tokens at every position.
//
// When E begins with a run of plain characters, or with atoms that match no
// white space and then such a run (head_tokens.h), a node can only start
// at a token that holds the run: the tries are then made only at those
// tokens, found by scanning the subject for the run, and the token walk goes
// back from each to its w. Otherwise every white-space position is tried.
//
// REQUIRES: the expression is prefilter-safe (its meaning does not change
// standing alone; no verbs such as (*COMMIT) that end an unanchored search).
// Without a head run the subject must be well-formed in the code page (in
// UTF-8 an invalid byte matches nothing, not even \S, which the walk over
// every white-space position does not model); with one, any subject will do
// (takesInvalidUtf8): the candidates are the tokens holding the run either
// way, and the anchored tries decide.
#pragma once

#include <string_view>
#include <vector>

#include "search/head_tokens.h"
#include "velmora/matcher.h"

namespace velmora {

class HitStartSearch {
 public:
  HitStartSearch(std::string_view expr, std::string_view pattern, bool caseInsensitive,
                 int leftSpan);

  bool active() const { return m_active; }
  bool takesInvalidUtf8() const { return m_heads.active(); }

  // Takes a new subject: finds the positions where a hit may start.
  void reset(std::string_view subject);

  // The first match at or after start, as Matcher::search of the whole
  // pattern would find it; groups are read from matcher().
  Status search(std::size_t start, bool& found);
  const Matcher& matcher() const { return m_full; }

 private:
  // The w of a node starting at node: the white space L tokens before it.
  bool hitStartOf(std::size_t node, std::size_t& hit) const;
  Status searchStarts(std::size_t start, bool& found);

  Matcher m_node;  // the expression alone, anchored
  Matcher m_full;  // the whole pattern, anchored
  int m_leftSpan = 0;
  bool m_active = false;
  HeadTokenFinder m_heads;  // active when the expression has a head run
  std::string_view m_subject;
  std::vector<std::size_t> m_spaces;  // without a head run: the \s positions, ascending
  std::vector<std::size_t> m_nodes;   // with one: where a node may start, ascending
};

}  // namespace velmora
