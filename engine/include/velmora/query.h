// TQuery finds every keyword-in-context hit of one expression in one corpus
// file: the expression is wrapped in a pattern that captures exactly L tokens
// of left context, the node and R tokens of right context, and that pattern
// is tried at every token of every line. Hits of several files accumulate
// until Clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/hit_list.h"
#include "velmora/hit_receiver.h"
#include "velmora/progress.h"
#include "velmora/status.h"
#include "velmora/text_file.h"
#include "velmora/tokens.h"

namespace velmora {

class CompiledSearch;

struct SearchOptions {
  bool caseSensitive = false;  // Default: off (the "Case" box unchecked)
  int leftSpan = 5;            // Default: 5; L, the tokens of left context, 0 to 15
  int rightSpan = 5;           // Default: 5; R, the tokens of right context, 0 to 15
  // Default: off. On, the engine's own receiver (keeper) also fills
  // WordMatrix, one element per hit.
  bool buildMatrix = false;
};

class TQuery {
 public:
  TQuery();
  ~TQuery();
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  HitList Hits;             // since the last Clear, in the order found
  TWordMatrix WordMatrix;   // one element per hit of searches that asked for it
  std::string Separator;    // the separator class of the last Load; empty: raw data
  std::string CurrentFile;  // the loaded file's name without its folder
  TextLines Lines;          // every line of the loaded file, as read, or one block of them
  // The index in its file of Lines[0]: 0 after Load; a search over a file
  // read in blocks sets it to each block's first line.
  std::size_t FirstLine = 0;

  void Clear();

  // Changes at every Clear, which starts every search's hits: a caller that
  // keeps what it made of Hits knows by an unchanged number that Hits are
  // still the hits it made it of, whichever command searched since.
  std::uint64_t hitsGeneration() const { return m_hitsGeneration; }

  // Replaces Lines by the file's lines and returns their number in lineCount.
  // Keeps Hits. A file that cannot be read gives an error naming it.
  Status Load(const std::string& path, const std::string& sepClass, int& lineCount);

  // Appends the hits of Expr (already expanded and wrapped by the caller) in
  // the loaded lines. progress is set to the 1-based line number in the file
  // before each line. An expression that does not compile ends the file's search
  // silently with kInvalidPattern (no hits, nothing to report to a user); a
  // search cut short by a resource limit returns kResourceLimit with a
  // message naming the file and the line, keeping the hits found so far.
  // report yields before each line and at each hit, so that a window stays
  // responsive both through many hits and through a long file with few.
  // The pattern is compiled once and kept while the expression, case, spans
  // and code page stay the same, so searching file after file compiles once.
  // The hits go to receiver, as one block, after the search; by default
  // (none) to keeper(options).
  Status Search(std::string_view expr, const SearchOptions& options, int& progress,
                Progress& report = noProgress(), HitReceiver* receiver = nullptr);

  // The receiver that appends hits to Hits, and their slots to WordMatrix
  // when options build a matrix.
  HitListReceiver keeper(const SearchOptions& options);

 private:
  std::uint64_t m_hitsGeneration = 0;
  std::unique_ptr<CompiledSearch> m_compiled;
};

// The wrapper takes five of the matcher's groups; the rest are Expr's own.
inline constexpr int kMaxExpressionGroups = 9;

// The pattern that captures the contexts around Expr:
// ((\s\S+){L})\s(Expr)((\s\S+){R})
std::string buildSearchPattern(std::string_view expr, int leftSpan, int rightSpan);

// A line as it is searched: trimmed, padded with twice the spans of pad
// tokens and, for raw data, normalised. Empty when the line is skipped (it
// starts with "<" after trimming).
bool prepareSearchLine(std::string_view line, bool raw, int leftSpan, int rightSpan,
                       std::string& padded);

}  // namespace velmora
