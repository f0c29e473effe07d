// Texts numbered in order of first use, for counting by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/folded_text.h"

namespace velmora::detail {

// Each distinct key once, numbered in order of first use: an open-address
// table of hash tags and numbers over one byte arena, so that a look-up
// touches one slot and, on a match, one key.
class KeyTable {
 public:
  // The look-up slots are made at the first key: a table made only to
  // replace another (a run let go) holds nothing.
  KeyTable() = default;

  uint32_t idOf(std::string_view key) {
    if (m_slots.empty()) {
      std::size_t slots = kFirstSlots;
      while (size() * 10 > slots * 7) {
        slots *= 2;
      }
      resize(slots);
    }
    const uint64_t hash = wordHash(key, false);
    const uint64_t tag = hash >> 32 << 32;
    for (std::size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
      const uint64_t held = m_slots[slot];
      if (held == 0) {
        break;
      }
      const auto id = static_cast<uint32_t>(held) - 1;
      if ((held & ~uint64_t{0xFFFFFFFF}) == tag && m_hashes[id] == hash && this->key(id) == key) {
        return id;
      }
    }
    const auto id = static_cast<uint32_t>(size());
    m_bytes.append(key);
    m_ends.push_back(m_bytes.size());
    m_hashes.push_back(hash);
    anyHoldsHash = anyHoldsHash || key.find('#') != std::string_view::npos;
    if (size() * 10 > m_slots.size() * 7) {
      resize(m_slots.size() * 2);  // places the new key too
    } else {
      place(id);
    }
    return id;
  }

  // Takes keys that differ from each other, numbered in order: key k is
  // bytes [ends[k - 1] (0 for the first), ends[k]), hashes[k] its
  // wordHash(key, false). The look-up slots are made at the next idOf.
  // REQUIRES: the table holds nothing.
  void assignDistinct(std::string&& bytes, std::vector<std::size_t>&& ends,
                      std::vector<uint64_t>&& hashes, bool holdsHash) {
    m_bytes = std::move(bytes);
    m_ends = std::move(ends);
    m_hashes = std::move(hashes);
    std::vector<uint64_t>().swap(m_slots);
    anyHoldsHash = holdsHash;
  }

  std::size_t size() const { return m_ends.size(); }
  uint64_t hash(uint32_t id) const { return m_hashes[id]; }

  // No key is added from now on: the look-up slots go, and the lists keep
  // only the room they use.
  void freeze() {
    std::vector<uint64_t>().swap(m_slots);
    m_bytes.shrink_to_fit();
    m_ends.shrink_to_fit();
    m_hashes.shrink_to_fit();
  }
  // No key is looked up or added from now on: the slots and the hashes go,
  // the keys stay.
  void dropLookUp() {
    std::vector<uint64_t>().swap(m_slots);
    std::vector<uint64_t>().swap(m_hashes);
  }
  std::string_view key(uint32_t id) const {
    const std::size_t start = id == 0 ? 0 : m_ends[id - 1];
    return std::string_view(m_bytes).substr(start, m_ends[id] - start);
  }

  // The bytes the table holds.
  std::size_t heldBytes() const {
    return m_bytes.capacity() + (m_ends.capacity() + m_hashes.capacity() + m_slots.capacity()) * 8;
  }

  bool anyHoldsHash = false;

 private:
  static constexpr std::size_t kFirstSlots = 1024;

  void place(uint32_t id) {
    std::size_t slot = m_hashes[id] & m_mask;
    while (m_slots[slot] != 0) {
      slot = (slot + 1) & m_mask;
    }
    m_slots[slot] = (m_hashes[id] >> 32 << 32) | (uint64_t{id} + 1);
  }

  void resize(std::size_t capacity) {
    m_slots.assign(capacity, 0);
    m_mask = capacity - 1;
    for (uint32_t id = 0; id < size(); ++id) {
      place(id);
    }
  }

  std::string m_bytes;
  std::vector<std::size_t> m_ends;  // key k runs from m_ends[k - 1] (0 for the first) to m_ends[k]
  std::vector<uint64_t> m_hashes;
  std::vector<uint64_t> m_slots;  // hash tag << 32 | id + 1; 0 for a free slot
  std::size_t m_mask = 0;
};

}  // namespace velmora::detail
