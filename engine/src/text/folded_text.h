// Byte comparison, equality and hashing of texts with the ASCII letters
// folded to one case, eight bytes at a time and without allocation. These
// are the inner loops of every alphabetical sort and count of a corpus.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "velmora/text.h"

namespace velmora {

// Eight bytes with 'a'..'z' turned into 'A'..'Z'; no other byte changes.
inline uint64_t foldWord(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t low7 = x & ~kHigh;
  const uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;    // bit 7: byte >= 'a'
  const uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;  // bit 7: byte > 'z'
  const uint64_t lower = atLeastA & ~aboveZ & ~x & kHigh;   // ASCII 'a'..'z' only
  return x ^ (lower >> 2);                                  // clear bit 5
}

inline uint64_t loadWord(const char* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// The first n (< 8) bytes at p, the rest zero.
inline uint64_t loadPartial(const char* p, std::size_t n) {
  uint64_t x = 0;
  std::memcpy(&x, p, n);
  return x;
}

inline uint64_t toBigEndian(uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) {
    return __builtin_bswap64(x);
  } else {
    return x;
  }
}

// Byte order (unsigned, a proper prefix first), with fold applied to both.
inline int wordCompare(std::string_view a, std::string_view b, bool fold) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = loadWord(a.data() + i);
    uint64_t y = loadWord(b.data() + i);
    if (fold) {
      x = foldWord(x);
      y = foldWord(y);
    }
    if (x != y) {
      return toBigEndian(x) < toBigEndian(y) ? -1 : 1;
    }
  }
  if (i < n) {
    uint64_t x = loadPartial(a.data() + i, n - i);
    uint64_t y = loadPartial(b.data() + i, n - i);
    if (fold) {
      x = foldWord(x);
      y = foldWord(y);
    }
    if (x != y) {
      return toBigEndian(x) < toBigEndian(y) ? -1 : 1;
    }
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

inline int foldedCompare(std::string_view a, std::string_view b) {
  return wordCompare(a, b, true);
}

inline bool foldedEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && wordCompare(a, b, true) == 0;
}

// The first eight bytes (zero-padded), folded when fold is set, as a number
// whose order agrees with wordCompare: a smaller prefix means a smaller text.
inline uint64_t orderPrefix(std::string_view a, bool fold) {
  uint64_t x = a.size() >= 8 ? loadWord(a.data()) : loadPartial(a.data(), a.size());
  return toBigEndian(fold ? foldWord(x) : x);
}

// A hash of the text, folded when fold is set: texts equal under the fold
// hash equal.
inline uint64_t wordHash(std::string_view a, bool fold) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = a.size() * kMul;
  std::size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    uint64_t x = loadWord(a.data() + i);
    if (fold) {
      x = foldWord(x);
    }
    h = (h ^ x) * kMul;
    h ^= h >> 29;
  }
  if (i < a.size()) {
    uint64_t x = loadPartial(a.data() + i, a.size() - i);
    if (fold) {
      x = foldWord(x);
    }
    h = (h ^ x) * kMul;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

}  // namespace velmora
