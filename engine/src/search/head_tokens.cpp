#include "search/head_tokens.h"

#include "search/blank_scan.h"

namespace velmora {

HeadTokenFinder::HeadTokenFinder(const HeadLiteral& head, bool caseInsensitive)
    : m_wholeExpression(head.wholeExpression) {
  for (const TokenRun& token : head.tokens) {
    m_tokens.push_back({token, LiteralFinder(token.run, caseInsensitive)});
  }
}

bool HeadTokenFinder::restHold(std::string_view subject, std::size_t node) const {
  std::size_t start = node;
  for (std::size_t i = 0; i < m_tokens.size(); ++i) {
    const Token& token = m_tokens[i];
    const std::size_t end = nextBlank(subject, start);
    const std::string_view text = subject.substr(start, end - start);
    if (i + 1 == m_tokens.size()) {
      if (i == 0) {
        return true;  // the scan found the first run where it may stand
      }
      if (token.shape.fixedOffset) {
        return token.shape.minOffset == 0 && token.finder.at(text, 0);
      }
      return token.finder.find(text, token.shape.minOffset) != std::string_view::npos;
    }
    // A blank follows the run in the expression: the run ends the token,
    // and that blank is a space.
    if (text.size() < token.finder.size()) {
      return false;
    }
    const std::size_t offset = text.size() - token.finder.size();
    if (!token.shape.allowsAt(offset) || !token.finder.at(text, offset) || end >= subject.size() ||
        subject[end] != ' ') {
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::size_t HeadTokenFinder::next(std::string_view subject, std::size_t& from) const {
  const Token& first = m_tokens.front();
  for (;;) {
    const std::size_t at = first.finder.find(subject, from);
    if (at == std::string_view::npos) {
      from = subject.size();
      return at;
    }
    std::size_t token = at;
    if (first.shape.fixedOffset) {
      from = at + first.finder.size();
      if (at == 0 || !isTokenBlank(subject[at - 1])) {
        continue;  // the run must begin the token
      }
    } else {
      const std::size_t blank = previousBlank(subject, at);
      token = blank == std::string_view::npos ? 0 : blank + 1;
      if (!first.shape.allowsAt(at - token)) {
        from = at + 1;  // a later run in the same token may be far enough in
        continue;
      }
      // The run holds no white space: the token goes on at least to its end.
      from = nextBlank(subject, at + first.finder.size());
      if (token == 0) {
        continue;  // a node follows white space
      }
    }
    if (restHold(subject, token)) {
      return token;
    }
  }
}

}  // namespace velmora
