// The slots of the node hits as numbers: each hit's left and right slot
// tokens, cut from its contexts exactly as the word matrix would hold them,
// each distinct token held once. A colligate run keeps them with the hits,
// so that another span or filter groups numbers again instead of cutting
// strings, and the grouping of collocates works on them alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "velmora/hit_list.h"
#include "velmora/progress.h"
#include "velmora/token_list.h"
#include "velmora/tokens.h"

namespace velmora {

class CollocateSlots {
 public:
  // The number of a slot whose token holds "#" (pad tokens among them): it
  // is never a collocate.
  static constexpr uint32_t kNoCollocate = UINT32_MAX;

  // Cuts the first leftHeld left and rightHeld right slots (each clamped to
  // 0..kSlotCount) of every hit. leftWidth is the left context width of the
  // search that found the hits. Runs on every worker; yield runs on the
  // calling thread.
  void build(const HitList& hits, int leftWidth, int leftHeld, int rightHeld,
             const YieldFn& yield = {});
  void clear();

  std::size_t hitCount() const { return m_hitCount; }
  int leftHeld() const { return m_leftHeld; }
  int rightHeld() const { return m_rightHeld; }
  // Left slot k (k < leftHeld) of a hit, then right slot k (k < rightHeld):
  // a token number or kNoCollocate.
  uint32_t left(std::size_t hit, int k) const { return m_ids[hit * stride() + k]; }
  uint32_t right(std::size_t hit, int k) const { return m_ids[hit * stride() + m_leftHeld + k]; }
  const uint32_t* row(std::size_t hit) const { return m_ids.get() + hit * stride(); }
  std::size_t stride() const { return static_cast<std::size_t>(m_leftHeld + m_rightHeld); }

  std::size_t tokenCount() const { return m_tokens.formCount(); }
  // Valid until the next build or clear.
  std::string_view token(uint32_t id) const { return m_tokens.form(id); }

 private:
  std::size_t m_hitCount = 0;
  int m_leftHeld = 0;
  int m_rightHeld = 0;
  // Per hit: its left slots, then its right slots. Written by the workers
  // without being cleared first, so that its pages are taken side by side.
  std::unique_ptr<uint32_t[]> m_ids;
  TokenList m_tokens;  // the distinct slot tokens without "#", as forms
};

}  // namespace velmora
