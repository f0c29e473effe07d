/*
 * Keeps one category byte per hit, indexed by the hit's place in the hit list and not by its line
 * on display. Tagging goes from display records through HitIndex to that byte, so categories hold
 * however the records are ordered. Counting and filtering read the same bytes, and 0 stands for
 * untagged.
 */
#include "velmora/hit_categories.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace velmora {

// Takes the half-open range [begin, end), cut to the records present. A hit that occurs twice
// counts as changed once, since the second pass finds the new value.
std::size_t HitCategories::tag(const DisplayRecords& records, std::size_t begin, std::size_t end,
                               uint8_t category) {
  std::size_t changed = 0;
  end = std::min(end, records.size());
  for (std::size_t k = begin; k < end; ++k) {
    const int32_t hit = records[k].HitIndex;
    if (hit >= 0 && static_cast<std::size_t>(hit) < m_of.size()) {
      uint8_t& slot = m_of[static_cast<std::size_t>(hit)];
      changed += slot != category ? 1 : 0;
      slot = category;
    }
  }
  return changed;
}

void HitCategories::set(int32_t hit, uint8_t category) {
  if (hit >= 0 && static_cast<std::size_t>(hit) < m_of.size()) {
    m_of[static_cast<std::size_t>(hit)] = category;
  }
}

std::size_t HitCategories::taggedCount() const {
  return m_of.size() - static_cast<std::size_t>(std::count(m_of.begin(), m_of.end(), 0));
}

CategoryCounts countCategories(const HitCategories& categories, const HitList& hits) {
  CategoryCounts out;
  out.hits = hits.size();
  // Keys are views into the hits' own names, not into out.files, whose strings can move as it
  // grows.
  std::unordered_map<std::string_view, std::size_t> fileRow;
  std::string_view lastName;
  std::size_t lastRow = 0;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const std::string_view name = hits[i].FileName;
    // Hits come file by file: the map is asked only where the file changes.
    if (out.files.empty() || name != lastName) {
      // A file that turns up again later gets its earlier row back, so it is never listed twice.
      const auto [it, added] = fileRow.try_emplace(name, out.files.size());
      if (added) {
        out.files.push_back({.name = std::string(name)});
      }
      lastName = name;
      lastRow = it->second;
    }
    const uint8_t category = categories.of(static_cast<int32_t>(i));
    CategoryCounts::File& file = out.files[lastRow];
    ++file.hits;
    ++file.counts[category];
    ++out.total[category];
  }
  return out;
}

DisplayRecords recordsOfCategory(const DisplayRecords& records, const HitCategories& categories,
                                 uint8_t category) {
  return records.keptWhere(
      [&categories, category](int32_t hit) { return categories.of(hit) == category; });
}

}  // namespace velmora
