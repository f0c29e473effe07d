// The tokens of a loaded corpus, one per occurrence in file and line order,
// held compactly: each distinct form is stored once, and each occurrence is
// the 32-bit number of its form. A corpus of millions of tokens costs its
// vocabulary plus four bytes per token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class TokenList;

// The tokens of one block of a corpus, read beside other blocks while the
// list they will join is only read: a form the list holds is its number
// there, any other is kNewForm plus its number among the block's new forms.
struct TokenListPart {
  static constexpr uint32_t kNewForm = uint32_t{1} << 31;
  std::vector<uint32_t> ids;
  std::unique_ptr<TokenList> newForms;

  TokenListPart();
  void add(const TokenList& whole, std::string_view token);
};

class TokenList {
 public:
  TokenList();

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // Token i as it stands in the line, without the blanks of its entry. The
  // view is valid until the next add or clear.
  std::string_view operator[](std::size_t i) const { return form(formOf(i)); }
  // Token i as a cluster entry of one token: a blank, the token, a blank.
  std::string entry(std::size_t i) const;

  void add(std::string_view token);
  void clear();
  // Forgets the occurrences and keeps the forms with their numbers.
  void clearOccurrences();
  // Appends the tokens of every part (read against this list) after these,
  // part by part, and empties the parts: the forms new here are numbered in
  // the order they first occur, so a corpus cut into parts and read on
  // several workers is the one read whole.
  void appendParts(std::vector<TokenListPart>& parts);

  static constexpr uint32_t kNoForm = UINT32_MAX;
  // The number of token's form, or kNoForm. Safe beside other readers.
  uint32_t find(std::string_view token) const;
  // The number of token's form, added as the next one when new.
  uint32_t addForm(std::string_view token) { return intern(token); }

  // The distinct forms, numbered from 0 in order of first occurrence.
  std::size_t formCount() const { return m_formStarts.size() - 1; }
  std::string_view form(uint32_t id) const {
    return std::string_view(m_forms).substr(m_formStarts[id],
                                            m_formStarts[id + 1] - m_formStarts[id]);
  }
  uint32_t formOf(std::size_t i) const { return m_blocks[i >> kBlockBits][i & kBlockMask]; }

  // Bytes held, for the benchmarks.
  std::size_t memoryUsed() const;

 private:
  static constexpr unsigned kBlockBits = 20;
  static constexpr std::size_t kBlockMask = (std::size_t{1} << kBlockBits) - 1;

  static uint64_t tagOf(uint64_t hash) { return hash >> 32; }
  static uint64_t slotEntry(uint64_t hash, uint32_t id) {
    return (tagOf(hash) << 32) | (uint64_t{id} + 1);
  }
  uint32_t intern(std::string_view token);
  void growIndex();
  void push(uint32_t id);

  std::string m_forms;                 // every distinct form, one after the other
  std::vector<uint64_t> m_formStarts;  // start of each form, then the end of m_forms
  std::vector<uint64_t> m_formHashes;  // hash of each form, for rehashing
  // Open addressing: the high half of the form's hash above its id + 1, so
  // that a probe reads the form only when the halves agree; or 0.
  std::vector<uint64_t> m_slots;
  // Occurrences in blocks of 2^20, so that growing never copies them.
  std::vector<std::unique_ptr<uint32_t[]>> m_blocks;
  std::size_t m_size = 0;
};

}  // namespace velmora
