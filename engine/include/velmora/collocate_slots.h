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

#include "velmora/blocked_vector.h"
#include "velmora/hit_list.h"
#include "velmora/hit_receiver.h"
#include "velmora/progress.h"
#include "velmora/token_list.h"
#include "velmora/tokens.h"

namespace velmora {

// Whether a slot's token can be a collocate: not when it holds "#" (pad
// tokens and real tokens with "#"), nor when it is empty (a corpus token
// "#_#" leaves an empty slot once the pads are removed). Such slots still
// count in N as corpus tokens.
inline bool isCollocateSlot(std::string_view token) {
  return !token.empty() && token.find('#') == std::string_view::npos;
}

// The slots of a run of consecutive hits, cut apart from the slots they
// will join (on any thread, beside other runs).
class SlotBlock {
 public:
  std::size_t hitCount() const { return m_hitCount; }

 private:
  friend class CollocateSlots;

  std::size_t m_hitCount = 0;
  std::vector<uint32_t> m_ids;  // per hit: its left slots, then its right slots
};

class CollocateSlots {
 public:
  // The number of a slot that is never a collocate (see isCollocateSlot).
  static constexpr uint32_t kNoCollocate = UINT32_MAX;

  CollocateSlots();
  ~CollocateSlots();
  CollocateSlots(CollocateSlots&&) noexcept;
  CollocateSlots& operator=(CollocateSlots&&) noexcept;

  // Cuts the first leftHeld left and rightHeld right slots (each clamped to
  // 0..kSlotCount) of every hit. leftWidth is the left context width of the
  // search that found the hits. Runs on every worker; yield runs on the
  // calling thread.
  void build(const HitList& hits, int leftWidth, int leftHeld, int rightHeld,
             const YieldFn& yield = {});
  void clear();

  // The slots made run by run, for hits that are let go as they are found:
  // start empties the slots and sets the widths, as build takes them; cut
  // makes the slots of a run of hits, on any thread, beside other cuts and
  // the appends; append adds a run's slots after those of the runs before,
  // on one thread; finish, once every run is appended, numbers the tokens
  // as build numbers them. So the runs of the hits, appended in order, give
  // the slots that build gives for them all. Nothing is read before finish.
  //
  // Tallied (rows = false): no row is kept, only each token's entries and
  // the first hit holding it in descending decimal order, so the slots hold
  // memory by distinct token and not by hit; row() must not be called.
  void start(int leftWidth, int leftHeld, int rightHeld, bool rows = true);
  SlotBlock cut(const HitList& hits) const;
  void append(SlotBlock&& block);
  void finish();

  std::size_t hitCount() const { return m_hitCount; }
  int leftHeld() const { return m_leftHeld; }
  int rightHeld() const { return m_rightHeld; }
  // Left slot k (k < leftHeld) of a hit, then right slot k (k < rightHeld):
  // a token number or kNoCollocate.
  uint32_t left(std::size_t hit, int k) const { return row(hit)[k]; }
  uint32_t right(std::size_t hit, int k) const { return row(hit)[m_leftHeld + k]; }
  const uint32_t* row(std::size_t hit) const { return m_rows.row(hit); }
  std::size_t stride() const { return static_cast<std::size_t>(m_leftHeld + m_rightHeld); }

  // Tallied slots: per token, the slots holding it, and the hit among those
  // whose decimal comes first in descending byte order ("9" before "10").
  bool tallied() const { return m_tallied; }
  uint64_t tokenEntries(uint32_t id) const { return m_tokenEntries[id]; }
  uint32_t tokenFirstHit(uint32_t id) const;

  std::size_t tokenCount() const { return m_tokens.formCount(); }
  // Valid until the next build or clear.
  std::string_view token(uint32_t id) const { return m_tokens.form(id); }

 private:
  // The tokens of the runs while they are cut, shared by the cuts.
  struct CutTokens;

  uint32_t* rowToWrite(std::size_t hit) { return m_rows.row(hit); }
  // A tallied append: the block's tokens numbered, counted and their first
  // hits kept, on the appending thread.
  void tally(const SlotBlock& block);
  // Empties the slots and sets the widths, with no tokens being cut.
  void setWidths(int leftWidth, int leftHeld, int rightHeld);

  std::size_t m_hitCount = 0;
  int m_leftWidth = 0;
  int m_leftHeld = 0;
  int m_rightHeld = 0;
  // Per hit: its left slots, then its right slots, in rows that never move
  // as runs are appended. Written by the workers without being cleared
  // first, so that its pages are taken side by side.
  BlockedRows<uint32_t> m_rows;
  TokenList m_tokens;                      // the distinct slot tokens without "#", as forms
  std::unique_ptr<CutTokens> m_cutTokens;  // from start to finish
  // Tallied: the tokens numbered as the appends first meet them (so in the
  // order a finish of rows numbers them), with their entries and first hits.
  bool m_tallied = false;
  struct CutTally {
    uint64_t entries = 0;   // none: not yet met
    uint64_t firstKey = 0;  // the first hit's decimalKey
  };
  std::vector<CutTally> m_cutTallies;  // by a cut's number, until finish
  std::vector<uint32_t> m_cutOfTally;  // the cuts' numbers in the order first met
  std::vector<uint64_t> m_tokenEntries;
  std::vector<uint64_t> m_tokenFirstKey;
};

// Whether hit a's decimal comes before hit b's in descending byte order
// ("9" before "89" before "10" before "1").
bool decimalComesFirst(uint32_t a, uint32_t b);
// A number whose order is that of the hits' decimals in byte order.
uint64_t decimalKey(uint32_t hit);

// The slots of the hits of a search as it finds them: each block's slots are
// cut on the thread that found its hits, which are let go there, and
// appended in order. REQUIRES: the target started before the search, finished
// after it.
class SlotsReceiver final : public HitReceiver {
 public:
  explicit SlotsReceiver(CollocateSlots& target) : m_slots(target) {}

  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

 private:
  CollocateSlots& m_slots;
};

}  // namespace velmora
