#include "search/node_literal.h"

#include <algorithm>
#include <cctype>

#include "search/node_prefilter.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

bool isMeta(char c) {
  switch (c) {
    case '\\':
    case '^':
    case '$':
    case '.':
    case '|':
    case '?':
    case '*':
    case '+':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

bool isQuantifier(char c) {
  return c == '?' || c == '*' || c == '+' || c == '{';
}

// The end of the class that starts at expr[i] == '[' (one past its "]"),
// or npos when it does not close.
std::size_t classEnd(std::string_view expr, std::size_t i) {
  ++i;
  if (i < expr.size() && expr[i] == '^') {
    ++i;
  }
  if (i < expr.size() && expr[i] == ']') {
    ++i;  // a leading "]" is a member
  }
  while (i < expr.size()) {
    if (expr[i] == '\\') {
      i += 2;
    } else if (expr.substr(i, 2) == "[:") {
      const std::size_t close = expr.find(":]", i + 2);
      i = close == std::string_view::npos ? i + 1 : close + 2;
    } else if (expr[i] == ']') {
      return i + 1;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

// One past the escape that starts at expr[i] == '\\'.
std::size_t escapeEnd(std::string_view expr, std::size_t i) {
  std::size_t j = i + 1;
  if (j >= expr.size()) {
    return expr.size();
  }
  const char kind = expr[j++];
  const auto braced = [&](std::size_t from) {
    if (from < expr.size() && expr[from] == '{') {
      const std::size_t close = expr.find('}', from);
      return close == std::string_view::npos ? expr.size() : close + 1;
    }
    return std::string_view::npos;
  };
  switch (kind) {
    case 'x': {
      if (const std::size_t end = braced(j); end != std::string_view::npos) {
        return end;
      }
      for (int k = 0;
           k < 2 && j < expr.size() && std::isxdigit(static_cast<unsigned char>(expr[j])); ++k) {
        ++j;
      }
      return j;
    }
    case 'o':
    case 'p':
    case 'P':
    case 'N':
      if (const std::size_t end = braced(j); end != std::string_view::npos) {
        return end;
      }
      return kind == 'p' || kind == 'P' ? std::min(j + 1, expr.size()) : j;
    case 'c':
      return std::min(j + 1, expr.size());
    default:
      if (kind >= '0' && kind <= '7') {
        for (int k = 0; k < 2 && j < expr.size() && expr[j] >= '0' && expr[j] <= '7'; ++k) {
          ++j;
        }
      }
      return j;
  }
}

// A character that stands for itself alone in every match.
bool isPlain(char c, bool foldsUnicode) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 32 || byte == 127 || isMeta(c)) {
    return false;
  }
  if (foldsUnicode) {
    if (byte >= 0x80) {
      return false;
    }
    const char lower = static_cast<char>(c | 0x20);
    if (lower == 'k' || lower == 's') {
      return false;
    }
  }
  return true;
}

// Drops from run the character a quantifier after it applies to, which may
// be absent or repeated: in UTF-8 the matcher quantifies the whole
// character, in GBK, which it reads as bytes, the last byte.
void dropQuantifiedCharacter(std::string& run, CodePage cp) {
  if (cp == CodePage::Utf8) {
    while (run.size() > 1 && (static_cast<unsigned char>(run.back()) & 0xC0) == 0x80) {
      run.pop_back();
    }
  }
  if (!run.empty()) {
    run.pop_back();
  }
}

// Reads the quantifier at expr[i], if any: moves i past it and sets minimum
// to the fewest times it lets its atom match (1 without a quantifier).
// False for braces that may not be a quantifier (the matcher could read
// them as characters).
bool readQuantifier(std::string_view expr, std::size_t& i, std::size_t& minimum) {
  minimum = 1;
  if (i >= expr.size()) {
    return true;
  }
  const auto digit = [&](std::size_t j) {
    return j < expr.size() && expr[j] >= '0' && expr[j] <= '9';
  };
  const char c = expr[i];
  if (c == '?' || c == '*') {
    minimum = 0;
    ++i;
  } else if (c == '+') {
    ++i;
  } else if (c == '{') {
    std::size_t j = i + 1;
    if (!digit(j)) {
      return false;
    }
    minimum = 0;
    for (; digit(j); ++j) {
      minimum =
          std::min<std::size_t>(minimum * 10 + static_cast<std::size_t>(expr[j] - '0'), 1 << 20);
    }
    if (j < expr.size() && expr[j] == ',') {
      for (++j; digit(j); ++j) {
      }
    }
    if (j >= expr.size() || expr[j] != '}') {
      return false;
    }
    i = j + 1;
  } else {
    return true;
  }
  if (i < expr.size() && (expr[i] == '?' || expr[i] == '+')) {
    ++i;  // lazy or possessive
  }
  return true;
}

}  // namespace

std::string requiredNodeLiteral(std::string_view expr, bool caseInsensitive, CodePage cp) {
  if (!isPrefilterSafe(expr)) {
    return {};
  }
  // Option settings such as (?x) change what plain characters mean.
  for (std::size_t p = expr.find("(?"); p != std::string_view::npos; p = expr.find("(?", p + 1)) {
    const char kind = p + 2 < expr.size() ? expr[p + 2] : '\0';
    if (kind != ':' && kind != '=' && kind != '!' && kind != '<' && kind != '>' && kind != '#' &&
        kind != '\'') {
      return {};
    }
    if (kind == '<' && p + 3 < expr.size() && expr[p + 3] != '=' && expr[p + 3] != '!' &&
        !std::isalpha(static_cast<unsigned char>(expr[p + 3])) && expr[p + 3] != '_') {
      return {};
    }
  }
  const bool foldsUnicode = caseInsensitive && cp == CodePage::Utf8;
  std::string best;
  std::string run;
  const auto endRun = [&] {
    if (run.size() > best.size()) {
      best = run;
    }
    run.clear();
  };
  int depth = 0;
  std::size_t i = 0;
  while (i < expr.size()) {
    const char c = expr[i];
    if (c == '\\') {
      endRun();
      i = escapeEnd(expr, i);
    } else if (c == '[') {
      endRun();
      i = classEnd(expr, i);
      if (i == std::string_view::npos) {
        return {};
      }
    } else if (c == '(') {
      endRun();
      ++depth;
      ++i;
    } else if (c == ')') {
      endRun();
      if (--depth < 0) {
        return {};  // the expression closes the wrapper's group
      }
      ++i;
    } else if (c == '|') {
      if (depth == 0) {
        return {};  // a top-level alternative may hold none of the run
      }
      ++i;
    } else if (depth > 0) {
      ++i;
    } else if (isQuantifier(c)) {
      std::size_t after = i;
      std::size_t minimum = 1;
      if (!readQuantifier(expr, after, minimum)) {
        // A brace that is no quantifier is a character to the matcher; what
        // follows it (an alternative, say) is read on.
        endRun();
        ++i;
        continue;
      }
      dropQuantifiedCharacter(run, cp);
      endRun();
      i = after;
    } else if (isPlain(c, foldsUnicode)) {
      run += c;
      ++i;
    } else {
      endRun();
      ++i;
    }
  }
  if (depth != 0) {
    return {};
  }
  endRun();
  if (kTaggedPad.find(best) != std::string_view::npos ||
      kRawPad.find(best) != std::string_view::npos) {
    return {};  // the empty run, or one that a pad token could hold
  }
  return best;
}

namespace {

// One past the atom at expr[i] when it matches one character that is never
// white space (\S, \w, \d, or a class whose members are printable
// characters and ranges between them); else npos.
std::size_t nonBlankAtomEnd(std::string_view expr, std::size_t i) {
  if (expr[i] == '\\') {
    const char kind = i + 1 < expr.size() ? expr[i + 1] : '\0';
    return kind == 'S' || kind == 'w' || kind == 'd' ? i + 2 : std::string_view::npos;
  }
  if (expr[i] != '[' || (i + 1 < expr.size() && expr[i + 1] == '^')) {
    return std::string_view::npos;
  }
  const std::size_t end = classEnd(expr, i);
  if (end == std::string_view::npos) {
    return end;
  }
  for (std::size_t k = i + 1; k + 1 < end; ++k) {
    const auto byte = static_cast<unsigned char>(expr[k]);
    if (byte <= 32 || byte == 127 || expr[k] == '\\' || expr.substr(k, 2) == "[:") {
      return std::string_view::npos;
    }
  }
  return end;
}

}  // namespace

HeadLiteral headNodeLiteral(std::string_view expr, bool caseInsensitive, CodePage cp) {
  if (requiredNodeLiteral(expr, caseInsensitive, cp).empty()) {
    return {};
  }
  const bool foldsUnicode = caseInsensitive && cp == CodePage::Utf8;
  HeadLiteral head;
  std::size_t i = 0;
  for (;;) {
    TokenRun token;
    while (i < expr.size()) {
      const std::size_t end = nonBlankAtomEnd(expr, i);
      if (end == std::string_view::npos) {
        break;
      }
      i = end;
      std::size_t minimum = 1;
      if (!readQuantifier(expr, i, minimum)) {
        return head;
      }
      token.minOffset = std::min<std::size_t>(token.minOffset + minimum, 1 << 20);
      token.fixedOffset = false;
    }
    for (; i < expr.size() && isPlain(expr[i], foldsUnicode); ++i) {
      token.run += expr[i];
    }
    const bool quantified = i < expr.size() && isQuantifier(expr[i]);
    if (quantified) {
      dropQuantifiedCharacter(token.run, cp);
    }
    if (token.run.empty()) {
      return head;
    }
    head.tokens.push_back(std::move(token));
    if (quantified) {
      return head;
    }
    if (i == expr.size()) {
      head.wholeExpression = true;
      return head;
    }
    // One blank, itself not quantified, and the next token.
    if (expr[i] != ' ' || i + 1 == expr.size() || isQuantifier(expr[i + 1])) {
      return head;
    }
    ++i;
  }
}

LiteralScanner::LiteralScanner(std::string_view literal, bool caseInsensitive)
    : m_finder(literal, caseInsensitive) {}

std::size_t LiteralScanner::find(std::string_view text, std::size_t from) const {
  return m_finder.find(text, from);
}

}  // namespace velmora
