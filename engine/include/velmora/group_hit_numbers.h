// The hits of each Count group as numbers: one flat list of hit numbers and
// where each group's run of them starts, so that a group of a million hits
// holds four bytes a hit rather than a decimal text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

class GroupHitNumbers {
 public:
  // Group k's hit numbers, in the order the group lists them.
  // REQUIRES: k < groupCount().
  std::span<const uint32_t> of(std::size_t k) const {
    return {m_numbers.data() + m_first[k], m_numbers.data() + m_first[k + 1]};
  }
  std::size_t groupCount() const { return m_first.size() - 1; }
  bool empty() const { return m_numbers.empty(); }

  // Appends the next group's numbers.
  void add(std::span<const uint32_t> numbers) {
    m_numbers.insert(m_numbers.end(), numbers.begin(), numbers.end());
    m_first.push_back(m_numbers.size());
  }
  // Made from each group's length (sizes[k]) and every number in group
  // order; the caller fills numbers() afterwards.
  static GroupHitNumbers ofSizes(std::span<const uint32_t> sizes);
  std::vector<uint32_t>& numbers() { return m_numbers; }
  std::size_t firstOf(std::size_t k) const { return m_first[k]; }

  // The groups in a new order: group k becomes old group order[k].
  GroupHitNumbers reordered(std::span<const uint32_t> order) const;

  bool operator==(const GroupHitNumbers&) const = default;

 private:
  std::vector<uint32_t> m_numbers;
  std::vector<std::size_t> m_first{0};  // group k's numbers are [m_first[k], m_first[k + 1])
};

}  // namespace velmora
