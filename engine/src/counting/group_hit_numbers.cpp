/*
 * Hit numbers of all groups lie back to back in one array, with m_first holding where each group
 * starts and, as an extra last element, the total.
 */
#include "velmora/group_hit_numbers.h"

#include <algorithm>

#include "threads/parallel.h"

namespace velmora {

GroupHitNumbers GroupHitNumbers::ofSizes(std::span<const uint32_t> sizes) {
  GroupHitNumbers hits;
  hits.m_first.resize(sizes.size() + 1);
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    // Sizes 2 and 3 give starts 0, 2, 5.
    hits.m_first[k + 1] = hits.m_first[k] + sizes[k];
  }
  hits.m_numbers.resize(hits.m_first.back());
  return hits;
}

GroupHitNumbers GroupHitNumbers::reordered(std::span<const uint32_t> order) const {
  std::vector<uint32_t> sizes(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    sizes[k] = static_cast<uint32_t>(m_first[order[k] + 1] - m_first[order[k]]);
  }
  GroupHitNumbers moved = ofSizes(sizes);
  parallelFor(order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      // Each group is copied to its own stretch, so ranges can run in parallel.
      const std::span<const uint32_t> numbers = of(order[k]);
      std::copy(numbers.begin(), numbers.end(), moved.m_numbers.begin() + moved.m_first[k]);
    }
  });
  return moved;
}

}  // namespace velmora
