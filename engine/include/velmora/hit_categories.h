// The categories a user sorts the lines of one result into: one byte per
// hit, indexed by hit number (the order the search found the hits in), so
// the categories stay with their hits through a re-sort, a highlight or a
// sample and cost one byte per hit however many lines are tagged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "velmora/display_records.h"
#include "velmora/hit_list.h"

namespace velmora {

inline constexpr int kCategoryCount = 9;  // categories 1..9; 0 is none

class HitCategories {
 public:
  explicit HitCategories(std::size_t hits = 0) : m_of(hits, 0) {}

  std::size_t hitCount() const { return m_of.size(); }
  // 0 for an untagged hit and for a number outside the result.
  uint8_t of(int32_t hit) const {
    return hit >= 0 && static_cast<std::size_t>(hit) < m_of.size()
               ? m_of[static_cast<std::size_t>(hit)]
               : 0;
  }
  // Tags the hits of records [begin, end) with category (0 clears); hit
  // numbers outside the result are passed over. Returns the lines changed.
  std::size_t tag(const DisplayRecords& records, std::size_t begin, std::size_t end,
                  uint8_t category);
  void set(int32_t hit, uint8_t category);
  // A result that grew (a drill-down inserted after the hits it had): the
  // new hits start untagged.
  void resize(std::size_t hits) { m_of.resize(hits, 0); }
  // How many hits are tagged (any category).
  std::size_t taggedCount() const;
  bool operator==(const HitCategories&) const = default;

 private:
  std::vector<uint8_t> m_of;
};

// Each category's count over the result and per file: counts[c] for
// category c (0: untagged), files in the order their first hit was found.
struct CategoryCounts {
  std::size_t hits = 0;
  std::array<std::size_t, kCategoryCount + 1> total{};
  struct File {
    std::string name;
    std::size_t hits = 0;
    std::array<std::size_t, kCategoryCount + 1> counts{};
  };
  std::vector<File> files;
};
CategoryCounts countCategories(const HitCategories& categories, const HitList& hits);

// The records of one category (1..9), in their order.
DisplayRecords recordsOfCategory(const DisplayRecords& records, const HitCategories& categories,
                                 uint8_t category);

}  // namespace velmora
