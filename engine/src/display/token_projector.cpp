#include "display/token_projector.h"

#include <cstdint>
#include <cstring>

#include "velmora/text.h"
#include "velmora/tokens.h"

namespace velmora::detail {

namespace {

bool isAsciiText(std::string_view text) {
  std::size_t k = 0;
  for (; k + 8 <= text.size(); k += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + k, 8);
    if ((word & 0x8080808080808080ULL) != 0) {
      return false;
    }
  }
  for (; k < text.size(); ++k) {
    if (static_cast<unsigned char>(text[k]) >= 0x80) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The scan stands in for the regular expression only where its three
// patterns are plain scans: every byte ASCII (so "." and "\s" see single
// bytes), the class a bracket of plain characters, and a text short enough
// that no search comes near the match limit.
TokenProjector::TokenProjector(std::string_view sepClass) : m_sepClass(sepClass) {
  if (sepClass.size() < 3 || sepClass.front() != '[' || sepClass.back() != ']') {
    return;
  }
  for (const char ch : sepClass.substr(1, sepClass.size() - 2)) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x21 || b > 0x7E || ch == '\\' || ch == '[' || ch == ']' || ch == '^' || ch == '-') {
      return;
    }
    if (!m_class[b]) {
      m_class[b] = true;
      ++m_classSize;
      m_onlySeparator = ch;
    }
  }
  m_usable = true;
}

// The words before the separators are most of what the scans read: with
// one separator (the usual "_") the library's vectorised search finds it.
std::size_t TokenProjector::nextSeparator(std::string_view w, std::size_t from) const {
  if (from >= w.size()) {
    return w.size();
  }
  if (m_classSize == 1) {
    const void* at = std::memchr(w.data() + from, m_onlySeparator, w.size() - from);
    return at == nullptr ? w.size()
                         : static_cast<std::size_t>(static_cast<const char*>(at) - w.data());
  }
  while (from < w.size() && !m_class[static_cast<unsigned char>(w[from])]) {
    ++from;
  }
  return from;
}

void TokenProjector::project(std::string_view text, std::string_view mode, std::string& out) const {
  if (!projectFast(text, mode, out)) {
    out = TDisplay::ProjectTokens(text, m_sepClass, mode);
  }
}

bool TokenProjector::projectFast(std::string_view text, std::string_view mode,
                                 std::string& out) const {
  if (!m_usable || text.size() > kMaxText) {
    return false;
  }
  if (!isAsciiText(text)) {
    return false;
  }
  m_working.assign(1, ' ');
  m_working += trimView(text);
  m_working += ' ';
  const std::string_view w = m_working;
  m_replaced.clear();
  if (mode == kModeWord) {
    replaceWord(w);
  } else if (mode == kModePos) {
    replacePos(w);
  } else {
    replaceBoth(w);
  }
  // What trim(replaceAll(trim(replaced), "##", " ")) gives, built in place:
  // the text up to each "##" from the left, then a space for it.
  const std::string_view r = trimView(m_replaced);
  out.clear();
  for (std::size_t k = 0;;) {
    const std::size_t pair = r.find("##", k);
    if (pair == std::string_view::npos) {
      out.append(r.data() + k, r.size() - k);
      break;
    }
    out.append(r.data() + k, pair - k);
    out += ' ';
    k = pair + 2;
  }
  std::size_t first = 0;
  while (first < out.size() && static_cast<unsigned char>(out[first]) <= 32) {
    ++first;
  }
  std::size_t last = out.size();
  while (last > first && static_cast<unsigned char>(out[last - 1]) <= 32) {
    --last;
  }
  out.erase(last);
  out.erase(0, first);
  return true;
}

// SEP(.*?)\s: from a class character to the first white space after it.
void TokenProjector::replaceWord(std::string_view w) const {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t p = nextSeparator(w, pos);
    std::size_t q = p + 1;
    while (q < w.size() && !isTokenBlank(w[q])) {
      ++q;
    }
    if (p >= w.size() || q >= w.size()) {
      break;
    }
    m_replaced.append(w.substr(pos, p - pos));
    m_replaced += ' ';
    pos = q + 1;
  }
  m_replaced.append(w.substr(pos));
}

// \s(.*?)SEP: from a white space to the first class character after it.
void TokenProjector::replacePos(std::string_view w) const {
  std::size_t pos = 0;
  for (;;) {
    std::size_t p = pos;
    while (p < w.size() && !isTokenBlank(w[p])) {
      ++p;
    }
    const std::size_t q = nextSeparator(w, p + 1);
    if (p >= w.size() || q >= w.size()) {
      break;
    }
    m_replaced.append(w.substr(pos, p - pos));
    m_replaced += ' ';
    pos = q + 1;
  }
  m_replaced.append(w.substr(pos));
}

// ##SEP##: the pad token's core.
void TokenProjector::replaceBoth(std::string_view w) const {
  std::size_t pos = 0;
  std::size_t p = 0;
  while (p + 5 <= w.size()) {
    if (w[p] == '#' && w[p + 1] == '#' && m_class[static_cast<unsigned char>(w[p + 2])] &&
        w[p + 3] == '#' && w[p + 4] == '#') {
      m_replaced.append(w.substr(pos, p - pos));
      m_replaced += ' ';
      p += 5;
      pos = p;
    } else {
      ++p;
    }
  }
  m_replaced.append(w.substr(pos));
}

}  // namespace velmora::detail
