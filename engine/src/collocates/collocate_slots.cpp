#include "velmora/collocate_slots.h"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

#include "threads/parallel.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The number of a slot token among the distinct tokens of one part of the
// hits (numbered as they first occur there), or kNoCollocate.
uint32_t internSlot(TokenList& tokens, std::string_view token) {
  if (!isCollocateSlot(token)) {
    return CollocateSlots::kNoCollocate;
  }
  return tokens.addForm(token);
}

// SplitContext's slots without copying the text, for a context without the
// pad "#_#" (SplitContext itself takes those): the trimmed text followed by
// one blank, cut at every blank, the pieces numbered as SplitContext numbers
// them. Unfilled slots stay empty.
void cutSlots(std::string_view text, int count, std::array<std::string_view, kSlotCount>& slots) {
  slots.fill({});
  const std::string_view work = trimView(text);
  const int maxPieces = count == -1 ? kSlotCount : std::min(count, kSlotCount);
  std::size_t pos = 0;
  for (int i = 0; i < maxPieces && pos <= work.size(); ++i) {
    std::size_t space = work.find(' ', pos);
    if (space == std::string_view::npos) {
      space = work.size();  // the blank after the text
    }
    const std::string_view piece = work.substr(pos, space - pos);
    const int slot = count == -1 ? i : count - 1 - i;
    if (slot >= 0 && slot < kSlotCount) {
      slots[static_cast<std::size_t>(slot)] = piece;
    }
    pos = space + 1;
  }
}

// The slots of one context: cut in place, or by SplitContext where it holds
// a pad.
void contextSlots(std::string_view text, int count, TMyArray& copies,
                  std::array<std::string_view, kSlotCount>& slots) {
  if (text.find("#_#") == std::string_view::npos) {
    cutSlots(text, count, slots);
    return;
  }
  SplitContext(text, copies, count);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    slots[k] = copies[k];
  }
}

// Cuts the held slots of hits into rows, numbering their tokens in the
// order they first occur: the one cutting of slots that the whole list and
// the runs of hits share.
class SlotCutter {
 public:
  SlotCutter(int leftWidth, int leftHeld, int rightHeld)
      : m_leftWidth(leftWidth), m_leftHeld(leftHeld), m_rightHeld(rightHeld) {}

  void operator()(const HitView& hit, TokenList& tokens, uint32_t* row) {
    if (m_leftHeld > 0) {
      contextSlots(hit.Left, m_leftWidth, m_copies, m_slots);
      for (int k = 0; k < m_leftHeld; ++k) {
        row[k] = internSlot(tokens, m_slots[static_cast<std::size_t>(k)]);
      }
    }
    if (m_rightHeld > 0) {
      contextSlots(hit.Right, -1, m_copies, m_slots);
      for (int k = 0; k < m_rightHeld; ++k) {
        row[m_leftHeld + k] = internSlot(tokens, m_slots[static_cast<std::size_t>(k)]);
      }
    }
  }

 private:
  int m_leftWidth;
  int m_leftHeld;
  int m_rightHeld;
  TMyArray m_copies;
  std::array<std::string_view, kSlotCount> m_slots;
};

}  // namespace

// The tokens of runs cut side by side: each distinct token is numbered in
// one of many shards, each behind its own lock, chosen by the token's hash,
// so that cuts seldom wait for each other. A cut's number is the token's
// number in its shard times kShards plus the shard.
struct CollocateSlots::CutTokens {
  static constexpr unsigned kShardBits = 6;
  static constexpr uint32_t kShards = 1u << kShardBits;
  struct Shard {
    std::mutex mutex;
    TokenList tokens;
  };
  std::array<Shard, kShards> shards;
};

CollocateSlots::CollocateSlots() = default;
CollocateSlots::~CollocateSlots() = default;
CollocateSlots::CollocateSlots(CollocateSlots&&) noexcept = default;
CollocateSlots& CollocateSlots::operator=(CollocateSlots&&) noexcept = default;

void CollocateSlots::clear() {
  m_hitCount = 0;
  m_leftWidth = 0;
  m_leftHeld = 0;
  m_rightHeld = 0;
  m_rows.reset(0);
  m_tokens.clear();
  m_cutTokens.reset();
  m_tallied = false;
  m_cutTallies = {};
  m_cutOfTally = {};
  m_tokenEntries = {};
  m_tokenFirstKey = {};
}

uint64_t decimalKey(uint32_t hit) {
  // The decimal's digits scaled to ten, then the count of digits: where the
  // scaled digits tie, the shorter decimal is a prefix of the longer.
  uint64_t scaled = hit;
  int digits = 1;
  for (uint32_t rest = hit; rest >= 10; rest /= 10) {
    ++digits;
  }
  for (int k = digits; k < 10; ++k) {
    scaled *= 10;
  }
  return scaled << 4 | static_cast<uint64_t>(digits);
}

bool decimalComesFirst(uint32_t a, uint32_t b) {
  return decimalKey(a) > decimalKey(b);
}

uint32_t CollocateSlots::tokenFirstHit(uint32_t id) const {
  const uint64_t key = m_tokenFirstKey[id];
  uint64_t hit = key >> 4;
  for (auto digits = static_cast<int>(key & 0xF); digits < 10; ++digits) {
    hit /= 10;
  }
  return static_cast<uint32_t>(hit);
}

void CollocateSlots::setWidths(int leftWidth, int leftHeld, int rightHeld) {
  clear();
  m_leftWidth = leftWidth;
  m_leftHeld = std::clamp(leftHeld, 0, kSlotCount);
  m_rightHeld = std::clamp(rightHeld, 0, kSlotCount);
  m_rows.reset(stride());
}

void CollocateSlots::start(int leftWidth, int leftHeld, int rightHeld, bool rows) {
  setWidths(leftWidth, leftHeld, rightHeld);
  m_cutTokens = std::make_unique<CutTokens>();
  m_tallied = !rows;
}

SlotBlock CollocateSlots::cut(const HitList& hits) const {
  SlotBlock block;
  block.m_hitCount = hits.size();
  const std::size_t width = stride();
  block.m_ids.resize(hits.size() * width);
  // The run's tokens are numbered apart first, then each distinct one in
  // its shard: a lock per shard and run, not per slot.
  TokenList local;
  SlotCutter cutter(m_leftWidth, m_leftHeld, m_rightHeld);
  for (std::size_t h = 0; h < hits.size(); ++h) {
    cutter(hits[h], local, block.m_ids.data() + h * width);
  }
  std::vector<std::vector<uint32_t>> byShard(CutTokens::kShards);
  for (uint32_t k = 0; k < local.formCount(); ++k) {
    byShard[std::hash<std::string_view>{}(local.form(k)) & (CutTokens::kShards - 1)].push_back(k);
  }
  std::vector<uint32_t> shared(local.formCount());
  for (uint32_t shard = 0; shard < CutTokens::kShards; ++shard) {
    if (byShard[shard].empty()) {
      continue;
    }
    CutTokens::Shard& into = m_cutTokens->shards[shard];
    std::lock_guard lock(into.mutex);
    for (const uint32_t k : byShard[shard]) {
      shared[k] = (into.tokens.addForm(local.form(k)) << CutTokens::kShardBits) | shard;
    }
  }
  for (uint32_t& id : block.m_ids) {
    if (id != kNoCollocate) {
      id = shared[id];
    }
  }
  return block;
}

void CollocateSlots::append(SlotBlock&& block) {
  const std::size_t width = stride();
  if (m_tallied) {
    tally(block);
    return;
  }
  m_rows.reserve(m_hitCount + block.m_hitCount, false);
  const uint32_t* from = block.m_ids.data();
  for (std::size_t h = 0; h < block.m_hitCount; ++h, from += width) {
    std::copy(from, from + width, rowToWrite(m_hitCount + h));
  }
  m_hitCount += block.m_hitCount;
}

void CollocateSlots::tally(const SlotBlock& block) {
  const std::size_t width = stride();
  const uint32_t* id = block.m_ids.data();
  for (std::size_t h = 0; h < block.m_hitCount; ++h) {
    const uint64_t hitKey = decimalKey(static_cast<uint32_t>(m_hitCount + h));
    for (std::size_t k = 0; k < width; ++k, ++id) {
      if (*id == kNoCollocate) {
        continue;
      }
      if (*id >= m_cutTallies.size()) {
        m_cutTallies.resize(std::max<std::size_t>(*id + 1, m_cutTallies.size() * 2));
      }
      CutTally& tally = m_cutTallies[*id];
      if (tally.entries++ == 0) {
        m_cutOfTally.push_back(*id);
      }
      tally.firstKey = std::max(tally.firstKey, hitKey);
    }
  }
  m_hitCount += block.m_hitCount;
}

void CollocateSlots::finish() {
  if (m_tallied) {
    const CutTokens& cut = *m_cutTokens;
    constexpr uint32_t kShardMask = CutTokens::kShards - 1;
    m_tokenEntries.reserve(m_cutOfTally.size());
    m_tokenFirstKey.reserve(m_cutOfTally.size());
    for (const uint32_t id : m_cutOfTally) {
      m_tokenEntries.push_back(m_cutTallies[id].entries);
      m_tokenFirstKey.push_back(m_cutTallies[id].firstKey);
      m_tokens.addForm(cut.shards[id & kShardMask].tokens.form(id >> CutTokens::kShardBits));
    }
    m_cutTallies = {};
    m_cutOfTally = {};
    m_cutTokens.reset();
    return;
  }
  // The shards' numbers become the whole's, the tokens numbered in the
  // order they first occur: hit by hit, left slots then right slots.
  CutTokens& cut = *m_cutTokens;
  constexpr uint32_t kShardMask = CutTokens::kShards - 1;
  std::array<std::size_t, CutTokens::kShards> firstOfShard{};
  std::size_t distinct = 0;
  for (uint32_t shard = 0; shard < CutTokens::kShards; ++shard) {
    firstOfShard[shard] = distinct;
    distinct += cut.shards[shard].tokens.formCount();
  }
  const auto dense = [&](uint32_t id) {
    return firstOfShard[id & kShardMask] + (id >> CutTokens::kShardBits);
  };
  const auto formOf = [&](uint32_t id) {
    return cut.shards[id & kShardMask].tokens.form(id >> CutTokens::kShardBits);
  };
  const std::size_t width = stride();
  const unsigned parts = workerCount(m_hitCount);
  constexpr uint32_t kUnseen = UINT32_MAX;
  std::vector<uint32_t> whole(distinct, kUnseen);
  if (parts <= 1 || distinct * parts > m_hitCount * width) {
    for (std::size_t h = 0; h < m_hitCount; ++h) {
      uint32_t* row = rowToWrite(h);
      for (std::size_t k = 0; k < width; ++k) {
        if (row[k] == kNoCollocate) {
          continue;
        }
        uint32_t& number = whole[dense(row[k])];
        if (number == kUnseen) {
          number = m_tokens.addForm(formOf(row[k]));
        }
        row[k] = number;
      }
    }
    m_cutTokens.reset();
    return;
  }
  // Side by side (when the tokens are few beside the slots): where each
  // token first occurs in each part of the hits, the first part's place
  // being the least; then the tokens in that order, and the slots renumbered.
  constexpr uint64_t kNever = UINT64_MAX;
  std::vector<std::vector<uint64_t>> partFirst(parts);
  parallelParts(m_hitCount, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    std::vector<uint64_t>& first = partFirst[part];
    first.assign(distinct, kNever);
    for (std::size_t h = begin; h < end; ++h) {
      const uint32_t* row = rowToWrite(h);
      for (std::size_t k = 0; k < width; ++k) {
        if (row[k] != kNoCollocate) {
          uint64_t& place = first[dense(row[k])];
          if (place == kNever) {
            place = h * width + k;
          }
        }
      }
    }
  });
  std::vector<std::pair<uint64_t, uint32_t>> byPlace;  // the first place of each token, its id
  byPlace.reserve(distinct);
  for (uint32_t shard = 0; shard < CutTokens::kShards; ++shard) {
    const std::size_t count = cut.shards[shard].tokens.formCount();
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t d = firstOfShard[shard] + i;
      for (const std::vector<uint64_t>& first : partFirst) {
        if (first[d] != kNever) {
          byPlace.emplace_back(first[d], static_cast<uint32_t>(i << CutTokens::kShardBits) | shard);
          break;
        }
      }
    }
  }
  partFirst = {};
  std::sort(byPlace.begin(), byPlace.end());
  for (const auto& [place, id] : byPlace) {
    whole[dense(id)] = m_tokens.addForm(formOf(id));
  }
  parallelParts(m_hitCount, parts, [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t h = begin; h < end; ++h) {
      uint32_t* row = rowToWrite(h);
      for (std::size_t k = 0; k < width; ++k) {
        if (row[k] != kNoCollocate) {
          row[k] = whole[dense(row[k])];
        }
      }
    }
  });
  m_cutTokens.reset();
}

void CollocateSlots::build(const HitList& hits, int leftWidth, int leftHeld, int rightHeld,
                           const YieldFn& yield) {
  setWidths(leftWidth, leftHeld, rightHeld);
  m_hitCount = hits.size();
  const std::size_t width = stride();
  m_rows.reserve(m_hitCount, true);
  const unsigned parts = workerCount(m_hitCount);
  std::vector<TokenList> partTokens(parts);
  runInParts(m_hitCount, parts, yield,
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               TokenList& local = partTokens[part];
               SlotCutter cutter(leftWidth, m_leftHeld, m_rightHeld);
               for (std::size_t h = begin; h < end; ++h) {
                 if (partYield) {
                   partYield();
                 }
                 cutter(hits[h], local, rowToWrite(h));
               }
             });

  // The parts' numbers become the whole's, in part order: the first part's
  // are already, as it numbers its tokens from 0 in the order they occur.
  std::vector<std::vector<uint32_t>> toGlobal(parts);
  runWhileYielding(parts > 1 ? m_hitCount : 0, yield, [&] {
    m_tokens = std::move(partTokens[0]);
    for (unsigned part = 1; part < parts; ++part) {
      const TokenList& local = partTokens[part];
      toGlobal[part].resize(local.formCount());
      for (uint32_t k = 0; k < local.formCount(); ++k) {
        toGlobal[part][k] = m_tokens.addForm(local.form(k));
      }
      partTokens[part].clear();
    }
  });
  if (parts > 1) {
    parallelParts(
        m_hitCount, parts,
        [&](unsigned part, std::size_t begin, std::size_t end) {
          if (part == 0) {
            return;
          }
          const std::vector<uint32_t>& map = toGlobal[part];
          for (std::size_t h = begin; h < end; ++h) {
            uint32_t* row = rowToWrite(h);
            for (std::size_t k = 0; k < width; ++k) {
              if (row[k] != kNoCollocate) {
                row[k] = map[row[k]];
              }
            }
          }
        },
        yield);
  }
}

namespace {

// A block's hits until its slots are cut, then its slots alone.
class SlotHitsBlock final : public HitBlock {
 public:
  explicit SlotHitsBlock(const CollocateSlots& slots) : m_slots(slots) {}

  void addLine(const LineHits& line) override {
    m_hits.addLine(line.line, line.pieces, line.fileName);
  }
  void searched() override {
    if (!m_hits.empty()) {
      cut = m_slots.cut(m_hits);
      hasCut = true;
      m_hits.clear();
    }
  }

  SlotBlock cut;
  bool hasCut = false;

 private:
  const CollocateSlots& m_slots;
  HitList m_hits;
};

}  // namespace

std::unique_ptr<HitBlock> SlotsReceiver::newBlock() const {
  return std::make_unique<SlotHitsBlock>(m_slots);
}

void SlotsReceiver::receive(HitBlock& block, std::span<const HitPlace> /*places*/) {
  auto& slots = static_cast<SlotHitsBlock&>(block);
  if (slots.hasCut) {
    m_slots.append(std::move(slots.cut));
  }
}

}  // namespace velmora
