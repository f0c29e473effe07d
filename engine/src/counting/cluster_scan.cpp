#include "counting/cluster_scan.h"

#include <array>

#include "velmora/code_page.h"
#include "velmora/text.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

// The bytes of a separator class that can be matched without the expression
// engine: "[...]" of plain ASCII characters, or one such character alone.
struct SeparatorSet {
  std::array<bool, 256> member{};
  bool usable = false;
};

SeparatorSet separatorSet(std::string_view sepClass) {
  SeparatorSet set;
  auto plainInClass = [](unsigned char c) {
    return c > 32 && c < 127 && c != '\\' && c != ']' && c != '[' && c != '^' && c != '-';
  };
  auto plainAlone = [](unsigned char c) {
    return c > 32 && c < 127 &&
           std::string_view("\\^$.|?*+()[]{}#").find(static_cast<char>(c)) ==
               std::string_view::npos;
  };
  if (sepClass.size() >= 3 && sepClass.front() == '[' && sepClass.back() == ']') {
    for (const char c : sepClass.substr(1, sepClass.size() - 2)) {
      if (!plainInClass(static_cast<unsigned char>(c))) {
        return set;
      }
      set.member[static_cast<unsigned char>(c)] = true;
    }
    set.usable = true;
  } else if (sepClass.size() == 1 && plainAlone(static_cast<unsigned char>(sepClass[0]))) {
    set.member[static_cast<unsigned char>(sepClass[0])] = true;
    set.usable = true;
  }
  return set;
}

// The last separator class asked for, so that a corpus's millions of calls
// parse it once.
const SeparatorSet& cachedSeparatorSet(std::string_view sepClass) {
  static thread_local std::string lastClass;
  static thread_local SeparatorSet lastSet;
  static thread_local bool valid = false;
  if (!valid || sepClass != lastClass) {
    lastClass.assign(sepClass);
    lastSet = separatorSet(sepClass);
    valid = true;
  }
  return lastSet;
}

// "SEP(.*?)\s" replaced by " ": from each separator up to and including the
// next whitespace character.
void replaceWordMatches(std::string_view w, const SeparatorSet& set, std::string& out) {
  std::size_t pos = 0;
  while (pos < w.size()) {
    const char c = w[pos];
    if (!set.member[static_cast<unsigned char>(c)]) {
      out += c;
      ++pos;
      continue;
    }
    std::size_t end = pos + 1;
    while (end < w.size() && !isTokenBlank(w[end])) {
      ++end;
    }
    if (end == w.size()) {  // no whitespace follows: no match from here on
      out.append(w.substr(pos));
      return;
    }
    out += ' ';
    pos = end + 1;
  }
}

// "\s(.*?)SEP" replaced by " ": from each whitespace character up to and
// including the next separator.
void replacePosMatches(std::string_view w, const SeparatorSet& set, std::string& out) {
  std::size_t pos = 0;
  while (pos < w.size()) {
    const char c = w[pos];
    if (!isTokenBlank(c)) {
      out += c;
      ++pos;
      continue;
    }
    std::size_t end = pos + 1;
    while (end < w.size() && !set.member[static_cast<unsigned char>(w[end])]) {
      ++end;
    }
    if (end == w.size()) {
      out.append(w.substr(pos));
      return;
    }
    out += ' ';
    pos = end + 1;
  }
}

}  // namespace

bool isReadableText(std::string_view text) {
  if (activeCodePage() != CodePage::Utf8) {
    return true;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t len = charLength(CodePage::Utf8, text, pos);
    if (len == 1) {
      return false;
    }
    pos += len;
  }
  return true;
}

void scanClusters(std::string_view text, int n,
                  const std::function<void(std::size_t begin, std::size_t length)>& found) {
  if (n < 1) {
    return;
  }
  const bool utf8 = activeCodePage() == CodePage::Utf8;
  // Token starts of the current chain of tokens separated by single
  // whitespace characters; a cluster ends at every token once the chain is
  // n long. A token is a maximal run of characters that are neither
  // whitespace nor invalid: an invalid byte matches nothing, so it ends a
  // token and breaks the chain.
  std::vector<std::size_t> chain;
  chain.reserve(static_cast<std::size_t>(n));
  std::size_t ring = 0;
  std::size_t previousEnd = std::string_view::npos;
  const std::size_t size = text.size();
  auto unitLength = [&](std::size_t pos) -> std::size_t {  // 0: invalid byte
    if (!utf8 || static_cast<unsigned char>(text[pos]) < 0x80) {
      return 1;
    }
    const std::size_t len = charLength(CodePage::Utf8, text, pos);
    return len == 1 ? 0 : len;
  };
  std::size_t pos = 0;
  while (pos < size) {
    if (isTokenBlank(text[pos])) {
      ++pos;
      continue;
    }
    std::size_t len = unitLength(pos);
    if (len == 0) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < size && !isTokenBlank(text[pos]) && (len = unitLength(pos)) != 0) {
      pos += len;
    }
    if (start == 0 || !isTokenBlank(text[start - 1])) {
      chain.clear();  // not preceded by whitespace: no cluster starts or runs on here
      ring = 0;
      previousEnd = std::string_view::npos;
      continue;
    }
    if (previousEnd == std::string_view::npos || start != previousEnd + 1) {
      chain.clear();
      ring = 0;
    }
    if (chain.size() < static_cast<std::size_t>(n)) {
      chain.push_back(start);
      if (chain.size() == static_cast<std::size_t>(n)) {
        found(chain[0] - 1, pos - (chain[0] - 1));
      }
    } else {
      chain[ring] = start;
      ring = (ring + 1) % static_cast<std::size_t>(n);
      found(chain[ring] - 1, pos - (chain[ring] - 1));
    }
    previousEnd = pos;
  }
}

void projectTokensInto(std::string_view text, std::string_view sepClass, std::string_view mode,
                       std::string& out) {
  out.clear();
  const SeparatorSet& set = cachedSeparatorSet(sepClass);
  const bool word = mode == kModeWord;
  const bool pos = mode == kModePos;
  if (!set.usable || !(word || pos) || !isReadableText(text)) {
    out = TDisplay::ProjectTokens(text, sepClass, mode);
    return;
  }
  // Scratch texts kept between the millions of calls of one list.
  static thread_local std::string working;
  static thread_local std::string replaced;
  static thread_local std::string joined;
  working.clear();
  working += ' ';
  working += trimView(text);
  working += ' ';
  replaced.clear();
  if (word) {
    replaceWordMatches(working, set, replaced);
  } else {
    replacePosMatches(working, set, replaced);
  }
  // "##" cannot begin inside a character of either code page: '#' is no
  // trail byte of GBK and no part of a UTF-8 sequence.
  const std::string_view trimmed = trimView(replaced);
  joined.clear();
  for (std::size_t i = 0; i < trimmed.size();) {
    if (trimmed[i] == '#' && i + 1 < trimmed.size() && trimmed[i + 1] == '#') {
      joined += ' ';
      i += 2;
    } else {
      joined += trimmed[i];
      ++i;
    }
  }
  out.assign(trimView(joined));
}

}  // namespace velmora
