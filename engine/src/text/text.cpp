#include "velmora/text.h"

#include <algorithm>
#include <cstring>

namespace velmora {

std::string trim(std::string_view text) {
  return std::string(trimView(text));
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

namespace {

char foldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matchesAt(std::string_view text, std::size_t pos, std::string_view pattern, bool ignoreCase) {
  if (pos + pattern.size() > text.size()) {
    return false;
  }
  if (!ignoreCase) {
    return text.compare(pos, pattern.size(), pattern) == 0;
  }
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (foldAscii(text[pos + k]) != foldAscii(pattern[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

namespace {

// The first position at or after from where pattern stands, or npos.
std::size_t findPattern(std::string_view text, std::string_view pattern, std::size_t from,
                        bool ignoreCase) {
  if (!ignoreCase) {
    return text.find(pattern, from);
  }
  // A byte that is no letter matches only itself: find it first.
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::size_t anchor = 0;
  while (anchor < pattern.size() && isLetter(pattern[anchor])) {
    ++anchor;
  }
  if (anchor < pattern.size()) {
    for (std::size_t hit = text.find(pattern[anchor], from + anchor); hit != std::string_view::npos;
         hit = text.find(pattern[anchor], hit + 1)) {
      if (matchesAt(text, hit - anchor, pattern, true)) {
        return hit - anchor;
      }
    }
    return std::string_view::npos;
  }
  for (std::size_t pos = from; pos + pattern.size() <= text.size(); ++pos) {
    if (matchesAt(text, pos, pattern, true)) {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

// Finds candidates with a substring search and keeps those that start on a
// character boundary; boundaries are walked only up to each candidate. The
// result equals a walk that tries the pattern at every character.
std::string replaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement, CodePage cp, bool ignoreCase) {
  if (pattern.empty()) {
    return std::string(text);
  }
  std::size_t candidate = findPattern(text, pattern, 0, ignoreCase);
  if (candidate == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size() + replacement.size());
  std::size_t copied = 0;    // text before this is in out
  std::size_t boundary = 0;  // a character boundary, never past the next candidate's start
  while (candidate != std::string_view::npos) {
    while (boundary < candidate) {
      boundary +=
          static_cast<unsigned char>(text[boundary]) < 0x80 ? 1 : charLength(cp, text, boundary);
    }
    if (boundary != candidate) {  // starts inside a character
      candidate = findPattern(text, pattern, candidate + 1, ignoreCase);
      continue;
    }
    out.append(text.substr(copied, candidate - copied));
    out.append(replacement);
    copied = candidate + pattern.size();
    boundary = copied;
    candidate = findPattern(text, pattern, copied, ignoreCase);
  }
  out.append(text.substr(copied));
  return out;
}

bool containsAt(std::string_view text, std::string_view pattern, CodePage cp) {
  if (pattern.empty()) {
    return true;
  }
  for (std::size_t pos = 0; pos < text.size(); pos += charLength(cp, text, pos)) {
    if (matchesAt(text, pos, pattern, false)) {
      return true;
    }
  }
  return false;
}

std::vector<std::string_view> splitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < content.size()) {
    const char c = content[pos];
    if (c == '\n' || c == '\r') {
      lines.push_back(content.substr(start, pos - start));
      if (c == '\r' && pos + 1 < content.size() && content[pos + 1] == '\n') {
        ++pos;
      }
      start = pos + 1;
    }
    ++pos;
  }
  if (start < content.size()) {
    lines.push_back(content.substr(start));
  }
  return lines;
}

std::string joinCrLf(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) {
    size += line.size() + 2;
  }
  std::string out;
  out.reserve(size);
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string decimal(long long value) {
  return std::to_string(value);
}

void appendTabsAsBlanks(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out += text;
  // Written for every hit: most contexts hold no TAB, so look before copying.
  if (std::memchr(text.data(), '\t', text.size()) != nullptr) {
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\t', ' ');
  }
}

}  // namespace velmora
