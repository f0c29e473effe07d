/*
 * Gives every item one number from its spelling in ASCII capitals and gathers each side's counts
 * under that number, so a single index reads both sides. Whole files leave totals and one record
 * per counted line, while list items leave totals alone. The last step turns the records into
 * ranges and DP and then drops them. The arrays behind those two figures are sized only there, so
 * they must not be read earlier.
 */
#include "keywords/keyword_count_table.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "velmora/text.h"

namespace velmora {

std::uint32_t KeywordCountTable::itemOf(std::string_view form) {
  m_folded.assign(form);
  for (char& c : m_folded) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  const std::uint32_t id = m_items.idOf(m_folded);
  // An id equal to the number of forms means the item is new. Storing its form at once keeps the
  // two tables' numbering in step, and the zero on both sides makes frequency[id] valid whichever
  // side met the item.
  if (id == m_forms.size()) {
    m_forms.idOf(form);
    for (Side& side : m_sides) {
      side.frequency.push_back(0);
    }
  }
  return id;
}

void KeywordCountTable::addFile(int side, const EntryList& lines) {
  Side& s = m_sides[side];
  const auto file = static_cast<std::uint32_t>(s.fileTokens.size());
  std::uint64_t tokens = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    const std::size_t tab = line.rfind('\t');
    std::uint64_t count = 0;
    const std::string_view digits = line.substr(tab + 1);
    std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // A zero count leaves no record, since finish takes an item's range from its number of
    // records.
    if (count == 0) {
      continue;
    }
    // The WORD and POS lists' entries keep a blank of their projection.
    const std::uint32_t id = itemOf(trimView(line.substr(0, tab)));
    s.frequency[id] += count;
    s.occurrences.push_back({id, file, count});
    tokens += count;
  }
  s.fileTokens.push_back(tokens);
  s.tokens += tokens;
}

void KeywordCountTable::addListItem(std::string_view item, std::uint64_t count) {
  Side& s = m_sides[kReference];
  s.list = true;
  const std::uint32_t id = itemOf(item);
  s.frequency[id] += count;
  s.tokens += count;
}

void KeywordCountTable::finish(const YieldFn& yield) {
  for (Side& s : m_sides) {
    s.range.assign(size(), 0);
    s.dp.assign(size(), std::numeric_limits<double>::quiet_NaN());
    if (s.list) {
      continue;
    }
    // Each item's occurrences, file by file, gathered by item.
    std::vector<std::uint32_t> start(size() + 1, 0);
    for (const Occurrence& o : s.occurrences) {
      ++start[o.item + 1];
    }
    // Running sums turn the tallies into slice bounds: records of items 1, 0, 1 give start = {0,
    // 1, 3}, so item 1 owns parts 1 and 2, still in file order.
    for (std::size_t i = 0; i < size(); ++i) {
      start[i + 1] += start[i];
    }
    std::vector<PartHits> parts(s.occurrences.size());
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (const Occurrence& o : s.occurrences) {
      parts[next[o.item]++] = {.part = o.file, .hits = o.count};
    }
    s.occurrences = {};
    for (std::uint32_t i = 0; i < size(); ++i) {
      if (yield && i % 4096 == 0) {
        yield();
      }
      const std::span<const PartHits> hits(parts.data() + start[i], start[i + 1] - start[i]);
      s.range[i] = static_cast<std::uint32_t>(hits.size());
      if (const std::optional<double> dp = griesDPOfParts(s.fileTokens, s.tokens, hits)) {
        s.dp[i] = *dp;
      }
    }
  }
}

std::optional<double> KeywordCountTable::dp(int side, std::uint32_t i) const {
  const double value = m_sides[side].dp[i];
  return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

}  // namespace velmora
