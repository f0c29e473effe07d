#include "velmora/collocate_slots.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "parallel.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The number of a slot token among the distinct tokens of one part of the
// hits (numbered as they first occur there), or kNoCollocate.
uint32_t internSlot(TokenList& tokens, std::string_view token) {
  if (token.find('#') != std::string_view::npos) {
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

}  // namespace

void CollocateSlots::clear() {
  m_hitCount = 0;
  m_leftHeld = 0;
  m_rightHeld = 0;
  m_ids.reset();
  m_tokens.clear();
}

void CollocateSlots::build(const HitList& hits, int leftWidth, int leftHeld, int rightHeld,
                           const YieldFn& yield) {
  clear();
  m_hitCount = hits.size();
  m_leftHeld = std::clamp(leftHeld, 0, kSlotCount);
  m_rightHeld = std::clamp(rightHeld, 0, kSlotCount);
  const std::size_t width = stride();
  m_ids.reset(new uint32_t[m_hitCount * width]);
  const unsigned parts = workerCount(m_hitCount);
  std::vector<TokenList> partTokens(parts);
  parallelParts(
      m_hitCount, parts,
      [&](unsigned part, std::size_t begin, std::size_t end) {
        TokenList& local = partTokens[part];
        TMyArray copies;
        std::array<std::string_view, kSlotCount> slots;
        for (std::size_t h = begin; h < end; ++h) {
          if (part == 0 && yield) {
            yield();
          }
          uint32_t* row = m_ids.get() + h * width;
          if (m_leftHeld > 0) {
            contextSlots(hits[h].Left, leftWidth, copies, slots);
            for (int k = 0; k < m_leftHeld; ++k) {
              row[k] = internSlot(local, slots[static_cast<std::size_t>(k)]);
            }
          }
          if (m_rightHeld > 0) {
            contextSlots(hits[h].Right, -1, copies, slots);
            for (int k = 0; k < m_rightHeld; ++k) {
              row[m_leftHeld + k] = internSlot(local, slots[static_cast<std::size_t>(k)]);
            }
          }
        }
      },
      yield);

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
          for (std::size_t i = begin * width; i < end * width; ++i) {
            if (m_ids[i] != kNoCollocate) {
              m_ids[i] = map[m_ids[i]];
            }
          }
        },
        yield);
  }
}

}  // namespace velmora
