// The Count page's grouping on interned keys: every hit projected once to
// its pattern key "LEFT\tCENTER\tRIGHT" (the placeholder for an empty
// context), each distinct key held once, and the groups made from the keys'
// ids, so that no per-hit entry text is built or compared.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "counting/keyed_hits.h"
#include "counting/spilled_keys.h"
#include "display/token_projector.h"
#include "velmora/code_page.h"
#include "velmora/group_hit_numbers.h"
#include "velmora/hit_list.h"
#include "velmora/hit_receiver.h"
#include "velmora/progress.h"
#include "velmora/projection.h"
#include "velmora/tokens.h"

namespace velmora::detail {

// Projects hits to their pattern keys under three modes; one per thread, as
// it reuses its buffers.
class PatternKeyer {
 public:
  PatternKeyer(std::string_view leftMode, std::string_view centerMode, std::string_view rightMode,
               std::string_view sepClass, CodePage cp);

  void add(const HitView& hit, KeyedHits& into);

 private:
  std::string_view m_modes[3];
  CodePage m_cp;
  TokenProjector m_projector;
  std::string m_left;
  std::string m_center;
  std::string m_right;
  std::string m_key;
};

struct PatternKeys {
  std::vector<std::unique_ptr<char[]>> arenas;  // hold the keys' bytes
  std::vector<std::string_view> keys;           // each distinct key once, as written
  std::vector<uint32_t> keyOfHit;               // per source hit, the index of its key
  TColumnWidths widths;                         // the widths ProjectHits gives
  bool anyHoldsHash = false;                    // a key holds "#"
};

// The keys of runs that follow each other in the order of the hits, as one
// numbering of the whole; the distinct keys are found on every core.
PatternKeys mergeKeyedHits(std::vector<KeyedHits> runs);

// The keys of the hits projected by the modes under sepClass. yield runs
// once per hit.
PatternKeys projectPatternKeys(std::string_view leftMode, std::string_view centerMode,
                               std::string_view rightMode, const HitList& source,
                               std::string_view sepClass, const YieldFn& yield);

// Keys each block of hits on the thread that searched it, so that no hit
// needs to be held for the grouping.
class PatternKeyReceiver final : public HitReceiver {
 public:
  // The modes and sepClass must outlive the receiver.
  PatternKeyReceiver(std::string_view leftMode, std::string_view centerMode,
                     std::string_view rightMode, std::string_view sepClass);

  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

  std::size_t hitCount() const { return m_hits; }
  // The keys of every hit received; the receiver is empty afterwards.
  PatternKeys take();

  // From now on, the runs held are spilled whenever they pass bytes, while
  // no key holds "#"; fold: the grouping ignores the case.
  void spillOver(std::size_t bytes, bool fold);
  // When runs were spilled and no key holds "#": every run spilled, for
  // their groups to be merged; the receiver is empty afterwards. Otherwise
  // nothing, and take() gives every key. Throws SpillError, also for a
  // spill that failed during the search.
  std::optional<SpilledKeys> takeSpilled();
  // The widest projected texts of every hit received.
  const TColumnWidths& widths() const { return m_widths; }

 private:
  std::string_view m_modes[3];
  std::string_view m_sepClass;
  CodePage m_cp;
  std::vector<KeyedHits> m_runs;
  std::size_t m_hits = 0;
  TColumnWidths m_widths;
  bool m_anyHoldsHash = false;
  std::size_t m_held = 0;       // the bytes of m_runs
  std::size_t m_spillOver = 0;  // 0: never spill
  std::optional<SpilledKeys> m_spilled;
  std::string m_spillError;  // why a spill failed; the runs it took are lost
};

// The groups of pattern keys in display order, without their records.
struct KeyGroups {
  std::vector<uint32_t> members;  // hit numbers, each rank's run in the order of their decimals
  std::vector<uint32_t> first;    // per rank, where its run starts in members (one past: the end)
  std::vector<uint32_t> rankAt;   // per place in display order, its rank

  std::size_t size() const { return rankAt.size(); }
  uint32_t freqAt(std::size_t place) const {
    return first[rankAt[place] + 1] - first[rankAt[place]];
  }
  // The key the group at place shows: its last entry's.
  std::string_view keyAt(const PatternKeys& keys, std::size_t place) const;
};

// The groups groupPatternKeys makes, before their records are.
// REQUIRES: !keys.anyHoldsHash.
KeyGroups groupKeyRanks(const PatternKeys& keys, bool caseSensitive, bool byFreq);

// The group records GroupHits makes from the entries "KEY###i" of hits i,
// in its order, or with byFreq in the order SortByFreq then gives them, but
// with an empty HitList: the hit numbers each group's HitList would list go
// to *hits when it is given. yield runs once per hit.
// REQUIRES: !keys.anyHoldsHash (only then do the entries order as their
// keys and then their hit numbers do).
TArrResultStr groupPatternKeys(const PatternKeys& keys, bool caseSensitive, bool byFreq,
                               const YieldFn& yield, GroupHitNumbers* hits = nullptr);

// The same for keys that may hold "#".
TArrResultStr groupKeys(const PatternKeys& keys, bool caseSensitive, bool byFreq,
                        const YieldFn& yield, GroupHitNumbers* hits = nullptr);

// Moves each group's HitList into hits as numbers, leaving HitList empty.
GroupHitNumbers takeHitLists(TArrResultStr& groups);

}  // namespace velmora::detail
