// The tokens of a line where a node with a head (node_literal.h) may start:
// found by scanning the line for the first token's run, then checking the
// tokens after it for theirs. A superset of the node's starts: the matcher
// decides at each.
#pragma once

#include <string_view>
#include <vector>

#include "search/literal_finder.h"
#include "search/node_literal.h"

namespace velmora {

class HeadTokenFinder {
 public:
  HeadTokenFinder() = default;
  HeadTokenFinder(const HeadLiteral& head, bool caseInsensitive);

  bool active() const { return !m_tokens.empty(); }
  // The expression is its head tokens and nothing more: where they hold
  // their runs, a test of the expression alone before the whole pattern
  // would seldom fail, and is not worth its cost.
  bool wholeExpression() const { return m_wholeExpression; }

  // The start of the next token, from the offset from on, that follows
  // white space and holds the first run where it may, with the tokens after
  // it holding theirs; npos when there is none. Moves from on past it.
  std::size_t next(std::string_view subject, std::size_t& from) const;

  // Calls onNode(start) for each such token, in order.
  template <typename OnNode>
  void forEach(std::string_view subject, OnNode&& onNode) const {
    std::size_t from = 0;
    for (std::size_t node = next(subject, from); node != std::string_view::npos;
         node = next(subject, from)) {
      onNode(node);
    }
  }

 private:
  struct Token {
    TokenRun shape;
    LiteralFinder finder;
  };

  // The first token starts at node and holds its run; the others.
  bool restHold(std::string_view subject, std::size_t node) const;

  std::vector<Token> m_tokens;
  bool m_wholeExpression = false;
};

}  // namespace velmora
