#include "node_prefilter.h"

#include <array>

namespace velmora {

bool isPrefilterSafe(std::string_view expr) {
  // Constructs whose meaning depends on the groups or the text around the
  // expression in the whole pattern.
  static constexpr std::array<std::string_view, 12> kUnsafe = {
      "\\g", "\\k", "\\G", "\\Q", "\\E", "(*", "(?(", "(?P", "(?&", "(?R", "(?|", "(?C"};
  for (std::string_view construct : kUnsafe) {
    if (expr.find(construct) != std::string_view::npos) {
      return false;
    }
  }
  for (std::size_t i = 0; i + 1 < expr.size(); ++i) {
    if (expr[i] == '\\') {
      const char next = expr[i + 1];
      if (next >= '0' && next <= '9') {
        return false;  // a back reference (or an octal escape: no matter)
      }
      ++i;  // skip the escaped character
    } else if (expr[i] == '(' && expr[i + 1] == '?' && i + 2 < expr.size()) {
      const char kind = expr[i + 2];
      if ((kind >= '0' && kind <= '9') || kind == '+' || kind == '-') {
        // (?1) (?+1) (?-1) call groups by number; (?-i) is an option change.
        if (!(kind == '-' && i + 3 < expr.size() && expr[i + 3] >= 'a' && expr[i + 3] <= 'z')) {
          return false;
        }
      }
    }
  }
  return !expr.empty() && expr.back() != '\\';
}

NodePrefilter::NodePrefilter(std::string_view expr, bool caseInsensitive) {
  if (!isPrefilterSafe(expr)) {
    return;
  }
  m_active = m_matcher.compile(expr, {.caseInsensitive = caseInsensitive}).isOk();
}

bool NodePrefilter::mayMatch(std::string_view padded) {
  if (!m_active) {
    return true;
  }
  bool found = false;
  const Status status = m_matcher.search(padded, 0, found);
  // A limit reached here says nothing: let the full search decide.
  return found || !status.isOk();
}

}  // namespace velmora
