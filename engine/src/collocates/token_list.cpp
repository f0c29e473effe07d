/*
 * Stores a sequence of tokens as 32-bit ids. The text of the distinct forms lies end to end in one
 * string, an open-addressing hash table leads from a token to its id, and the ids of the
 * occurrences fill fixed-size blocks, so a growing sequence copies no ids. For parallel work each
 * TokenListPart looks tokens up in a shared list without changing it and keeps unknown forms in a
 * list of its own; appendParts() then merges the parts in their order, so the result does not
 * depend on thread timing.
 */
#include "velmora/token_list.h"

#include <functional>

#include "threads/parallel.h"

namespace velmora {

TokenList::TokenList() {
  clear();
}

std::string TokenList::entry(std::size_t i) const {
  std::string out;
  const std::string_view token = (*this)[i];
  out.reserve(token.size() + 2);
  out += ' ';
  out += token;
  out += ' ';
  return out;
}

void TokenList::add(std::string_view token) {
  push(intern(token));
}

TokenListPart::TokenListPart() : newForms(std::make_unique<TokenList>()) {}

void TokenListPart::add(const TokenList& whole, std::string_view token) {
  const uint32_t id = whole.find(token);
  // The kNewForm bit marks an id as local to this part; appendParts() strips it and translates the
  // rest through newIds.
  ids.push_back(id != TokenList::kNoForm ? id : kNewForm | newForms->addForm(token));
}

void TokenList::appendParts(std::vector<TokenListPart>& parts) {
  // The new forms are numbered here in part order; the occurrences are then
  // written side by side, each part into its own range.
  std::vector<std::vector<uint32_t>> newIds(parts.size());
  // With 10 tokens held and parts of 3 and 4, starts becomes 10, 13, 17.
  std::vector<std::size_t> starts(parts.size() + 1, m_size);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const TokenList& forms = *parts[p].newForms;
    newIds[p].resize(forms.formCount());
    for (uint32_t id = 0; id < newIds[p].size(); ++id) {
      // A form that two parts both met as new gets one id, since intern() returns the existing one
      // the second time.
      newIds[p][id] = intern(forms.form(id));
    }
    starts[p + 1] = starts[p] + parts[p].ids.size();
  }
  const std::size_t total = starts.back();
  // All blocks must exist before the parallel step, because the workers index m_blocks without a
  // lock.
  while ((m_blocks.size() << kBlockBits) < total) {
    m_blocks.push_back(std::make_unique<uint32_t[]>(std::size_t{1} << kBlockBits));
  }
  m_size = total;
  parallelParts(
      parts.size(), static_cast<unsigned>(parts.size()),
      [&](unsigned, std::size_t first, std::size_t last) {
        for (std::size_t p = first; p < last; ++p) {
          const std::vector<uint32_t>& ids = parts[p].ids;
          for (std::size_t i = 0; i < ids.size(); ++i) {
            const uint32_t id = ids[i];
            const std::size_t at = starts[p] + i;
            m_blocks[at >> kBlockBits][at & kBlockMask] =
                (id & TokenListPart::kNewForm) != 0 ? newIds[p][id & ~TokenListPart::kNewForm] : id;
          }
          // The swap frees the memory at once, where clear() would keep the capacity.
          std::vector<uint32_t>().swap(parts[p].ids);
        }
      });
  parts.clear();
}

uint32_t TokenList::find(std::string_view token) const {
  const uint64_t hash = std::hash<std::string_view>{}(token);
  const std::size_t mask = m_slots.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash) & mask;
  for (;;) {
    // The low half of an entry holds id + 1, so 0 can mean an empty slot; the high half holds a
    // tag of the hash, compared first to spare text comparisons.
    const uint64_t entry = m_slots[slot];
    if (entry == 0) {
      return kNoForm;
    }
    const auto id = static_cast<uint32_t>(entry) - 1;
    if ((entry >> 32) == tagOf(hash) && form(id) == token) {
      return id;
    }
    slot = (slot + 1) & mask;
  }
}

void TokenList::push(uint32_t id) {
  if ((m_size & kBlockMask) == 0) {
    m_blocks.push_back(std::make_unique<uint32_t[]>(std::size_t{1} << kBlockBits));
  }
  m_blocks.back()[m_size & kBlockMask] = id;
  ++m_size;
}

void TokenList::clear() {
  m_forms.clear();
  m_forms.shrink_to_fit();
  // Form i runs from start i to start i + 1, hence the leading 0.
  m_formStarts.assign(1, 0);
  m_formHashes.clear();
  // The slot count must stay a power of two, as the probes wrap with a mask.
  m_slots.assign(1024, 0);
  m_blocks.clear();
  m_size = 0;
}

void TokenList::clearOccurrences() {
  m_blocks.clear();
  m_size = 0;
}

uint32_t TokenList::intern(std::string_view token) {
  const uint64_t hash = std::hash<std::string_view>{}(token);
  const std::size_t mask = m_slots.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash) & mask;
  for (;;) {
    const uint64_t entry = m_slots[slot];
    if (entry == 0) {
      break;
    }
    const auto id = static_cast<uint32_t>(entry) - 1;
    if ((entry >> 32) == tagOf(hash) && form(id) == token) {
      return id;
    }
    slot = (slot + 1) & mask;
  }
  const auto id = static_cast<uint32_t>(formCount());
  m_forms.append(token);
  m_formStarts.push_back(m_forms.size());
  m_formHashes.push_back(hash);
  m_slots[slot] = slotEntry(hash, id);
  // The table stays at most half full, so a probe always meets an empty slot: 1024 slots double at
  // the 513th form.
  if (formCount() * 2 > m_slots.size()) {
    growIndex();
  }
  return id;
}

void TokenList::growIndex() {
  m_slots.assign(m_slots.size() * 2, 0);
  const std::size_t mask = m_slots.size() - 1;
  // The forms are known to be distinct, so the kept hashes suffice and no text is compared.
  for (uint32_t id = 0; id < formCount(); ++id) {
    std::size_t slot = static_cast<std::size_t>(m_formHashes[id]) & mask;
    while (m_slots[slot] != 0) {
      slot = (slot + 1) & mask;
    }
    m_slots[slot] = slotEntry(m_formHashes[id], id);
  }
}

std::size_t TokenList::memoryUsed() const {
  return m_forms.capacity() + m_formStarts.capacity() * sizeof(uint64_t) +
         m_formHashes.capacity() * sizeof(uint64_t) + m_slots.capacity() * sizeof(uint64_t) +
         m_blocks.size() * (sizeof(uint32_t) << kBlockBits);
}

}  // namespace velmora
