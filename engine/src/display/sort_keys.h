// The text key each record sort compares, in one place for the sort of
// records held in memory and for the sort of records spilled to files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "velmora/projection.h"
#include "velmora/tokens.h"

namespace velmora::detail {

enum class KeyField { File, Left, Center, Right };
enum class KeyForm { AsWritten, Reversed };

struct SortKeyRule {
  bool sorts = false;  // false: the sort name leaves the records as they are
  KeyField field = KeyField::Right;
  KeyForm form = KeyForm::AsWritten;
  bool lower = false;  // ASCII letters lowered
};

// The rule of the record sort that RenderConcordance runs for sortName.
inline SortKeyRule sortKeyRuleOf(std::string_view sortName, bool caseSensitive) {
  if (sortName.find("CENTER") != std::string_view::npos) {
    if (sortName != kSortCenterL && sortName != kSortCenterR) {
      return {};
    }
    return {true, KeyField::Center,
            sortName == kSortCenterL ? KeyForm::AsWritten : KeyForm::Reversed, !caseSensitive};
  }
  if (sortName.find("LEFT") != std::string_view::npos) {
    return {true, KeyField::Left, KeyForm::Reversed, !caseSensitive};
  }
  if (sortName.find("RIGHT") != std::string_view::npos) {
    return {true, KeyField::Right, KeyForm::AsWritten, !caseSensitive};
  }
  if (sortName.find("FILE") != std::string_view::npos) {
    return {true, KeyField::File, KeyForm::AsWritten, true};  // file names always lowered
  }
  return {};
}

template <typename Record>
std::string_view keyFieldOf(KeyField field, const Record& record) {
  switch (field) {
    case KeyField::File:
      return record.FileName;
    case KeyField::Left:
      return record.Left;
    case KeyField::Center:
      return record.Center;
    case KeyField::Right:
      break;
  }
  return record.Right;
}

inline void lowerInPlace(char* p, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (p[k] >= 'A' && p[k] <= 'Z') {
      p[k] = static_cast<char>(p[k] + ('a' - 'A'));
    }
  }
}

// Appends the pieces of text from last to first, each followed by a space,
// and returns the trimmed range of what was appended (offset, size).
inline std::pair<std::size_t, std::size_t> appendReversed(std::string& out, std::string_view text) {
  const std::size_t begin = out.size();
  std::size_t end = text.size();
  for (;;) {
    std::size_t start = end;
    while (start > 0 && !isTokenBlank(text[start - 1])) {
      --start;
    }
    out.append(text.data() + start, end - start);
    out.push_back(' ');
    if (start == 0) {
      break;
    }
    end = start - 1;
  }
  std::size_t first = begin;
  std::size_t last = out.size();
  while (first < last && static_cast<unsigned char>(out[first]) <= 32) {
    ++first;
  }
  while (last > first && static_cast<unsigned char>(out[last - 1]) <= 32) {
    --last;
  }
  return {first, last - first};
}

// Appends the key of text under rule to out; returns the key's size.
inline std::size_t appendSortKey(const SortKeyRule& rule, std::string_view text, std::string& out) {
  const std::size_t begin = out.size();
  if (rule.form == KeyForm::Reversed) {
    const auto [offset, size] = appendReversed(out, text);
    out.erase(offset + size);
    out.erase(begin, offset - begin);
  } else {
    out.append(text);
  }
  if (rule.lower) {
    lowerInPlace(out.data() + begin, out.size() - begin);
  }
  return out.size() - begin;
}

// out := the key of text under rule (its storage reused).
inline void makeSortKey(const SortKeyRule& rule, std::string_view text, std::string& out) {
  out.clear();
  appendSortKey(rule, text, out);
}

}  // namespace velmora::detail
