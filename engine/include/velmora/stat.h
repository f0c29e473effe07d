// TStat gathers what the collocate table is made of: the corpus tokens and
// the corpus frequency of every form (whole token, word part, tag part), the
// collocates found inside the spans around the node hits with their counts
// and hit lists, and the scored rows of the last computation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/collocate_slots.h"
#include "velmora/hit_list.h"
#include "velmora/measures.h"
#include "velmora/param_info.h"
#include "velmora/progress.h"
#include "velmora/status.h"
#include "velmora/text_file.h"
#include "velmora/token_list.h"
#include "velmora/tokens.h"

namespace velmora {

// One row of the collocate table; the scores are stored rounded.
struct TStatResult {
  int32_t N = 0;
  int32_t Span = 0;
  int32_t Fn = 0;
  std::string Collocate;
  int32_t Fc = 0;
  int32_t Fnc = 0;
  double MI = 0;
  double MI3 = 0;
  double ZScore = 0;
  double TScore = 0;
  double LogLog = 0;
  double LogLikelihood = 0;

  bool operator==(const TStatResult&) const = default;
};
using TStatResultArr = std::vector<TStatResult>;

// Hash for heterogeneous lookup of std::string keys by std::string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// Corpus frequency of every form. Lookup ignores ASCII letter case unless
// the table is case-sensitive; any form, "=" and blanks included, is found.
class FrequencyTable {
 public:
  // REQUIRES: the table is empty (the case rule decides how forms merge).
  void setCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }
  bool caseSensitive() const { return m_caseSensitive; }
  void clear() { m_counts.clear(); }
  void reserve(std::size_t forms) { m_counts.reserve(forms); }
  std::size_t size() const { return m_counts.size(); }
  bool empty() const { return m_counts.empty(); }

  // Adds count occurrences of form (merged with its case variants when the
  // table ignores case).
  void add(std::string_view form, int64_t count);
  void remove(std::string_view form);
  // False when form has no entry.
  bool find(std::string_view form, int64_t& count) const;

 private:
  std::string keyOf(std::string_view form) const;

  bool m_caseSensitive = false;
  std::unordered_map<std::string, int64_t, TextHash, std::equal_to<>> m_counts;
};

// The group lines of one collocate mode, "NAME\tCOUNT\tHITS" with HITS the
// distinct hit numbers each followed by ",", in table order, looked up by
// NAME (the text before the first TAB) with the table's case rule. When a
// name occurs on several lines, the last one answers. A line may leave its
// HITS to a maker that writes them when the line is read whole: a table of
// millions of hits is mostly shown by its counts alone.
class CollocateTable {
 public:
  // The HITS of the deferred line with this number.
  using HitListMaker = std::function<std::string(std::size_t deferred)>;

  void setCaseSensitive(bool caseSensitive);
  bool caseSensitive() const { return m_caseSensitive; }
  void clear();
  std::size_t size() const { return m_lines.size(); }
  bool empty() const { return m_lines.empty(); }
  // Line i whole.
  std::string operator[](std::size_t i) const;
  std::vector<std::string> lines() const;
  // Line i up to its HITS ("NAME\tCOUNT\t" for a deferred line; a whole
  // line is given whole). Valid until the table changes.
  std::string_view leading(std::size_t i) const { return m_lines[i]; }

  void add(std::string line);
  // Replaces every line by lines, in their order.
  void assign(std::vector<std::string> lines);
  // Replaces every line by heads[i] + makeHits(i), in their order; each
  // head ends with the TAB before its HITS.
  void assignDeferred(std::vector<std::string> heads, HitListMaker makeHits);
  // Position of the line named name, or -1.
  long indexOfName(std::string_view name) const;
  // The text after the name's TAB ("COUNT\tHITS"), or empty.
  std::string value(std::string_view name) const;
  // Deletes the line named name; false when there is none.
  bool remove(std::string_view name);
  // The line named oldName gets the name newName; false when there is none.
  bool rename(std::string_view oldName, std::string_view newName);
  // Sorts the whole lines by the locale collation, ignoring letter case when
  // ignoreCase is set.
  void sortLines(bool ignoreCase);

  static std::string_view nameOf(std::string_view line);

 private:
  static constexpr std::size_t kWhole = SIZE_MAX;

  std::string keyOf(std::string_view name) const;
  void rebuildIndex();
  // Writes every deferred line whole.
  void makeWhole();

  bool m_caseSensitive = false;
  std::vector<std::string> m_lines;  // whole lines, or the heads of deferred ones
  // Per line: its number for m_makeHits, or kWhole; empty when all are whole.
  std::vector<std::size_t> m_deferred;
  HitListMaker m_makeHits;
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> m_index;
};

// Which collocate tables a collection fills. Only the table of the run's
// collocate mode is ever read before the next collection, so a run may fill
// that one alone.
struct CollocateModes {
  bool both = true;  // Default: every table
  bool word = true;
  bool pos = true;

  // The one table of mode ("BOTH", "WORD", "POS"); none for any other text.
  static CollocateModes only(std::string_view mode);
};

// The word part of a token is the text before its first "_", the tag part
// the text after it; a token without "_" has an empty word part and is its
// own tag part.
std::string_view wordPartOf(std::string_view token);
std::string_view tagPartOf(std::string_view token);

class TStat {
 public:
  TokenList Tokens;  // every token of the loaded corpus, in file and line order
  // A corpus loaded by its counts: the occurrences of each form of Tokens
  // that Tokens itself no longer holds, and their number.
  std::vector<int64_t> FormCounts;
  std::size_t CountedTokens = 0;
  // The files the last loadCorpusCounts read; the others' counts came from
  // the cache.
  std::size_t FilesCounted = 0;
  FrequencyTable FreqBoth;
  FrequencyTable FreqWord;
  FrequencyTable FreqPos;
  CollocateTable CollBoth;
  CollocateTable CollWord;
  CollocateTable CollPos;
  TStatResultArr Results;  // the rows of the last computation
  TextLines FileLines;     // the corpus file being read; empty between calls
  TStatCounts Counts;
  std::string Separator;  // the run's separator class; empty: raw text
  // The lines of the last ComputeResults that made no row: their count or
  // their corpus frequency could not be read.
  std::size_t LeftOutCollocates = 0;

  void ClearAll();
  void ClearCollocates();
  void SetSeparator(std::string_view text) { Separator = std::string(text); }

  // Appends the tokens of one corpus file: lines trimmed, header lines ("<")
  // skipped, raw lines normalised, tokens cut as clusters of one token. A
  // file that cannot be read gives its error; the tokens appended so far stay.
  Status LoadCorpusFile(const std::string& fileName, const YieldFn& yield = {});
  // LoadCorpusFile for each file in order, the next file read while the
  // present one is cut into tokens; stops at the first file that cannot be
  // read.
  Status loadCorpusFiles(const std::vector<std::string>& fileNames, const YieldFn& yield = {});
  // loadCorpusFiles for a caller that reads the frequencies alone: each
  // file's tokens are counted by form (FormCounts) block by block as it is
  // read, so that Tokens keeps the forms without their order and no file is
  // held whole.
  Status loadCorpusCounts(const std::vector<std::string>& fileNames, const YieldFn& yield = {});
  // The same, with the counts of each file kept in a cache file in
  // cacheFolder (none when empty): a file whose stamp (size, modification
  // time, first and last blocks) is the one kept is not read again; the
  // others are counted alone and the cache file written anew. The tokens,
  // forms and counts are those loadCorpusCounts gives. REQUIRES: no token
  // loaded yet (else the cache is passed over).
  Status loadCorpusCounts(const std::vector<std::string>& fileNames, const YieldFn& yield,
                          const std::string& cacheFolder);
  // The tokens loaded, held or counted.
  std::size_t tokenCount() const { return Tokens.size() + CountedTokens; }

  // Fills the frequency tables from Tokens and FormCounts and sets Counts.N. The caller
  // empties the three tables first.
  void BuildFrequencies(bool ignoreCase, const YieldFn& yield = {});

  // Fills the collocate tables from the first leftSpan left and rightSpan
  // right slots of every row of wordMatrix and sets Counts.Fn. A slot that
  // fails isCollocateSlot (pads, tokens with "#", empty) is never a
  // collocate. The caller
  // empties the tables first (ClearCollocates).
  void CollectCollocates(const TWordMatrix& wordMatrix, int leftSpan, int rightSpan,
                         bool ignoreCase, CollocateModes modes = {}, const YieldFn& yield = {});
  // The same from the hits themselves: each hit's slots are cut from its
  // contexts exactly as the word matrix would hold them, so that no matrix
  // is kept. leftWidth is the left context width of the search that found
  // the hits. hitsRead (optional) runs once every hit has been read, before
  // the grouping: the hits may be let go there.
  void collectCollocatesOfHits(const HitList& hits, int leftWidth, int leftSpan, int rightSpan,
                               bool ignoreCase, CollocateModes modes = {},
                               const YieldFn& yield = {}, const YieldFn& hitsRead = {});
  // The same from the hits' slots, cut before (spans beyond the held slots
  // are cut to them). The tables are made from numbers on every worker where
  // that gives the lines of the literal grouping, and by that grouping
  // elsewhere.
  void collectCollocatesOfSlots(const CollocateSlots& slots, int leftSpan, int rightSpan,
                                bool ignoreCase, CollocateModes modes = {},
                                const YieldFn& yield = {});
  // The same, with each hit list written only when its line is read whole:
  // the tables share the slots until they are cleared. Tallied slots give
  // tables whose hit lists are empty, or false where they cannot give the
  // lines (the tables then empty): the hits must be cut into rows.
  bool collectCollocatesOfSlots(std::shared_ptr<const CollocateSlots> slots, int leftSpan,
                                int rightSpan, bool ignoreCase, CollocateModes modes = {},
                                const YieldFn& yield = {});

  // Empties Results and makes one row per line of the collocate table of
  // params.CollMode, in table order, with f(c) from the matching frequency
  // table and the six stored scores. A line whose count or frequency cannot
  // be read makes no row and is counted in LeftOutCollocates; the lines
  // after it make theirs.
  void ComputeResults(const TParamInfo& params, const YieldFn& yield = {});

  // The hit list of name in the table of params.CollMode, or empty.
  std::string HitsOf(std::string_view name, const TParamInfo& params) const;
  // Replaces the lines of names (in order, blank names skipped) by one line
  // newName with their summed count and their hit lists one after the other.
  void MergeCollocates(std::string_view newName, const std::vector<std::string>& names,
                       const TParamInfo& params);
  // Position of the line named name in the table of mode, or -1 (also for a
  // mode other than "BOTH", "WORD" and "POS").
  long CollocateIndexOf(std::string_view mode, std::string_view name) const;
  void RenameCollocateEntry(std::string_view mode, std::string_view oldName,
                            std::string_view newName);

  // The collocate and frequency tables of a mode, or null for another text.
  CollocateTable* collocateTable(std::string_view mode);
  const CollocateTable* collocateTable(std::string_view mode) const;
  const FrequencyTable* frequencyTable(std::string_view mode) const;

 private:
  // Appends the tokens of lines, then empties them.
  void appendTokensOf(TextLines& lines);
  Status loadFiles(const std::vector<std::string>& fileNames, const YieldFn& yield);
  void buildFrequencies(bool ignoreCase);
  template <typename SlotsOf>
  void collect(std::size_t rowCount, SlotsOf&& slotsOf, int leftSpan, int rightSpan,
               bool ignoreCase, CollocateModes modes, const YieldFn& yield,
               const YieldFn& rowsRead = {});
  // held set: the tables' deferred lines share it; null: lines made whole.
  bool collectOfSlots(const CollocateSlots& slots,
                      const std::shared_ptr<const CollocateSlots>& held, int leftSpan,
                      int rightSpan, bool ignoreCase, CollocateModes modes, const YieldFn& yield);
};

}  // namespace velmora
