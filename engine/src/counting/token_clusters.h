// The frequency lists counted by token numbers. A corpus whose prepared
// lines hold only tokens of plain characters between blanks is held as one
// number per token and the length of its chain of single-blank neighbours;
// a cluster is then a tuple of numbers, and each list is counted over the
// distinct tuples, their texts built once each. The counted lines are those
// of countEntryViews over the entries the text cutting and projection give.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "counting/key_table.h"
#include "velmora/entry_list.h"
#include "velmora/mapped_allocator.h"

namespace velmora::detail {

// The text a list counts for a cluster: the cluster as cut (" a_X b_Y "),
// its words ("a b") or its tags ("X Y").
enum class ClusterForm { Whole, Word, Tag };

class TokenCorpus {
 public:
  // sepClass: the separator class of tagged data.
  explicit TokenCorpus(std::string_view sepClass);

  // False when the class is not a bracket of plain characters: the
  // projection is then the expression's and the corpus is counted from its
  // texts.
  bool usable() const { return m_usable; }

  // Adds prepared lines (a blank before and after, TAB and form feed
  // written as blanks): line j is bytes [ends[j - 1], ends[j]) (from 0 for
  // the first). False, with the corpus left unusable, when a line holds a
  // byte below 33 other than the blank, or text that is not readable in the
  // active code page (in GBK: any byte above 127).
  bool addLines(std::string_view bytes, const std::vector<std::size_t>& ends);

  // Writes prepared line j into text; called from several threads at once,
  // each with a text of its own, and twice for each line.
  using LineSource = std::function<void(std::size_t j, std::string& text)>;

  // As above for lines 0 to lineCount - 1 of prepare, which are not held.
  bool addLines(std::size_t lineCount, const LineSource& prepare);

  // Appends to lines (nameValueSeparator '\t') the counted lines of the
  // clusters of n tokens in form, sorted by sortType, exactly as
  // countEntryViews gives them for the list of those texts in corpus order.
  // A cluster's word or tag text is the blank-joined pieces of its tokens
  // (the text before, or after, a token's first separator) when each piece
  // is regular: not empty, without "##", and for tags after a separator;
  // other clusters are projected from their text. REQUIRES: n >= 1.
  void count(int n, ClusterForm form, EntryList& lines, std::string_view sortType) const;

 private:
  // The stages of count, in order. numberClusters sets ids[k] to the
  // number of the tuple of n tokens in form at k (where m_chain[k] >= n) and
  // returns, per length m from 2, the pairs (tuple of m - 1, token) that
  // numberPairs numbered for it.
  std::vector<MappedVector<uint64_t>> numberClusters(int n, ClusterForm form,
                                                     std::vector<uint32_t>& ids) const;
  MappedVector<uint64_t> numberPairs(int m, ClusterForm form, std::vector<uint32_t>& ids) const;
  // Numbers each tuple's entry text in texts by the tuple's number.
  // REQUIRES: texts holds nothing.
  void tupleTexts(int n, ClusterForm form, const std::vector<MappedVector<uint64_t>>& levels,
                  KeyTable& texts) const;
  // ids[k] of each cluster holding an irregular piece: its projected text's.
  void projectIrregularClusters(int n, ClusterForm form, std::vector<uint32_t>& ids,
                                KeyTable& texts) const;

  uint32_t internToken(std::string_view token);
  uint32_t formOf(ClusterForm form, uint32_t token) const;
  std::string_view formText(ClusterForm form, uint32_t id) const;

  std::string m_sepClass;
  bool m_usable = false;
  bool m_separator[256] = {};
  KeyTable m_tokens;                           // each distinct token as written
  KeyTable m_words;                            // each distinct word piece
  KeyTable m_tags;                             // each distinct tag piece
  std::vector<uint32_t> m_wordOf;              // per token number
  std::vector<uint32_t> m_tagOf;               // per token number
  std::vector<uint8_t> m_wordIrregular;        // per token number
  std::vector<uint8_t> m_tagIrregular;         // per token number
  std::vector<std::size_t> m_irregularWordAt;  // corpus positions of irregular words
  std::vector<std::size_t> m_irregularTagAt;   // corpus positions of irregular tags
  std::vector<uint32_t> m_token;               // per token of the corpus, in order
  std::vector<uint8_t> m_chain;  // tokens from this one to its chain's end, at most 255
};

}  // namespace velmora::detail
