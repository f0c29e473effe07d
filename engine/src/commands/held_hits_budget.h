// A watch on the hits a window keeps: it stops the search as soon as the
// hits held, with the display records they will make, would pass the memory
// budget, so that a result too big is refused before it is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>

#include "velmora/hit_receiver.h"

namespace velmora::detail {

// Thrown by HeldHitsBudget::receive; runQuery makes it a failed status.
class HeldHitsPastBudget : public std::exception {
 public:
  explicit HeldHitsPastBudget(std::size_t hits) : hits(hits) {}
  const char* what() const noexcept override { return "the hits pass the memory budget"; }
  std::size_t hits;  // held when the search stopped
};

// Hands every block on to inner, first adding what it will hold: its lines'
// text and 40 bytes a hit in the hit list, and the records the hits are
// projected to (sortedRecordsBytes, at most the hits' texts). Throws
// HeldHitsPastBudget, before handing on the block, when that passes budget.
class HeldHitsBudget final : public HitReceiver {
 public:
  HeldHitsBudget(HitReceiver& inner, std::uint64_t budget) : m_inner(inner), m_budget(budget) {}

  bool wantsPlaces() const override { return m_inner.wantsPlaces(); }
  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

 private:
  HitReceiver& m_inner;
  std::uint64_t m_budget;
  std::size_t m_hits = 0;
  std::uint64_t m_lineBytes = 0;
  std::uint64_t m_hitBytes = 0;
};

}  // namespace velmora::detail
