/*
 * Measures each search block on the thread that fills it, then adds its figures to running totals
 * before the inner receiver sees the block. newBlock wraps the inner receiver's block, and receive
 * unwraps it again. The totals have no lock, so calls of receive must not overlap.
 */
#include "commands/held_hits_budget.h"

#include <utility>

#include "display/spilled_concordance.h"

namespace velmora::detail {
namespace {

// What a hit costs in the hit list beside its line's text.
constexpr std::uint64_t kBytesPerHit = 40;

// The inner receiver's block, measured on the thread that searches it.
class MeasuredBlock final : public HitBlock {
 public:
  explicit MeasuredBlock(std::unique_ptr<HitBlock> inner) : inner(std::move(inner)) {}

  void addLine(const LineHits& line) override {
    inner->addLine(line);
    // A line's text counts once however many hits it has: a 100-byte line with 3 hits adds 100
    // here and 3 to hits.
    lineBytes += line.line.size();
    hits += line.pieces.size();
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      const HitView hit = line.hit(k);
      hitBytes += hit.Left.size() + hit.Center.size() + hit.Right.size();
    }
  }
  void searched() override { inner->searched(); }

  std::unique_ptr<HitBlock> inner;
  std::size_t hits = 0;
  std::uint64_t lineBytes = 0;
  std::uint64_t hitBytes = 0;
};

}  // namespace

std::unique_ptr<HitBlock> HeldHitsBudget::newBlock() const {
  return std::make_unique<MeasuredBlock>(m_inner.newBlock());
}

void HeldHitsBudget::receive(HitBlock& block, std::span<const HitPlace> places) {
  // The cast is unchecked, so block must come from newBlock.
  auto& measured = static_cast<MeasuredBlock&>(block);
  m_hits += measured.hits;
  m_lineBytes += measured.lineBytes;
  m_hitBytes += measured.hitBytes;
  const std::uint64_t held =
      m_lineBytes + kBytesPerHit * m_hits + sortedRecordsBytes(m_hits, m_hitBytes);
  if (held > m_budget) {
    throw HeldHitsPastBudget(m_hits);
  }
  m_inner.receive(*measured.inner, places);
}

}  // namespace velmora::detail
