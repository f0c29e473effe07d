// The counts a keyword table is scored from: every item of either side once
// (merged regardless of ASCII letter case, as the frequency lists merge
// entries, and shown in the form first counted, target first), its
// frequency on each side, and per side the tokens of every file, so that
// each item's range and Gries' DP follow. Filled side by side, file by
// file, then finished once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "counting/key_table.h"
#include "velmora/dispersion.h"
#include "velmora/entry_list.h"
#include "velmora/progress.h"
#include "velmora/status.h"

namespace velmora {

class KeywordCountTable {
 public:
  static constexpr int kTarget = 0;
  static constexpr int kReference = 1;

  // Adds one corpus file of a side from its counted lines ("ENTRY TAB
  // COUNT", as countLengthOneList gives them); its tokens are their sum.
  void addFile(int side, const EntryList& lines);
  // Adds count occurrences of item to the reference read from a list.
  void addListItem(std::string_view item, std::uint64_t count);
  // Ranges and DP of every item; yield (if set) runs every few thousand
  // items. REQUIRES: every file added.
  void finish(const YieldFn& yield = {});

  std::size_t size() const { return m_items.size(); }
  std::string_view item(std::uint32_t i) const { return m_forms.key(i); }
  std::uint64_t frequency(int side, std::uint32_t i) const { return m_sides[side].frequency[i]; }
  std::uint32_t range(int side, std::uint32_t i) const { return m_sides[side].range[i]; }
  std::optional<double> dp(int side, std::uint32_t i) const;

  std::uint64_t tokens(int side) const { return m_sides[side].tokens; }
  std::uint32_t files(int side) const {
    return static_cast<std::uint32_t>(m_sides[side].fileTokens.size());
  }
  bool isList(int side) const { return m_sides[side].list; }

 private:
  struct Occurrence {
    std::uint32_t item;
    std::uint32_t file;
    std::uint64_t count;
  };
  struct Side {
    std::uint64_t tokens = 0;
    bool list = false;
    std::vector<std::uint64_t> fileTokens;
    std::vector<Occurrence> occurrences;  // in file order; released by finish
    std::vector<std::uint64_t> frequency;
    std::vector<std::uint32_t> range;
    std::vector<double> dp;  // NaN where undefined
  };

  std::uint32_t itemOf(std::string_view form);

  detail::KeyTable m_items;  // the folded items
  detail::KeyTable m_forms;  // each item's form as first counted, same numbers
  std::string m_folded;
  Side m_sides[2];
};

}  // namespace velmora
