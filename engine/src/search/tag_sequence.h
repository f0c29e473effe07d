// The search of a tag-sequence node without the matcher. A node expression
// made only of tokens \S+RUN one space apart (RUN a run of ASCII letters,
// digits and underscores, such as a tag after its separator, perhaps with
// \b after the last) is decided token by token against the tokens of the
// padded line, by comparing each token's end with its run.
//
// Why that gives the matcher's hits. Where every byte of the padded line is
// printable ASCII or a blank (space or TAB), \s is exactly those blanks and
// \S every other byte, case folding is ASCII folding, and word characters
// are the run's characters. Then ((\s\S+){L})\s(E)((\s\S+){R}) matches at
// the white space w exactly when the L tokens after w are each one blank
// apart, the node's first token follows the L-th after one blank, each
// token of E but the last ends with its run after at least one other byte
// and is followed by a space, and, with R > 0, the last ends with its run
// too and is followed by R tokens one blank apart. With R = 0 the last
// token need only hold its run one byte or more into it, and the node ends
// where the greedy \S+ leaves it: after the last such run (that \b, when
// given, allows). A node decides its w, and later nodes have later ws; so
// the unanchored search from one character past each hit's w finds the
// valid nodes in order, each once. Lines with any other byte are left to
// the matcher.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/hit_list.h"

namespace velmora {

// The runs of expr's tokens when it has that shape (lower case when any
// case matches), and whether \b ends it; no runs otherwise.
struct TagSequenceShape {
  std::vector<std::string> runs;
  bool endsWithBoundary = false;
};
TagSequenceShape tagSequenceShape(std::string_view expr, bool caseInsensitive);

class TagSequenceSearch {
 public:
  TagSequenceSearch() = default;
  TagSequenceSearch(std::string_view expr, bool caseInsensitive, int leftSpan, int rightSpan);

  bool active() const { return !m_shape.runs.empty(); }

  // Finds the hits of padded (a prepared search line) in order and calls
  // onHit(pieces, nodeStart) for each, the pieces as the matcher's groups
  // trimmed give them. Returns false, having called nothing, when the line
  // holds a byte this search cannot decide: the matcher must search it.
  template <typename OnHit>
  bool search(std::string_view padded, OnHit&& onHit) {
    return search(padded, {.lineEnd = padded.size()}, onHit);
  }

  // Where the line stands in a padded line whose pads are known: before
  // lineBegin one blank and then pads, each padSize bytes of a token and
  // one blank; after lineEnd the same. Their tokens are counted, not read.
  // REQUIRES: a pad token ends with a byte no run holds.
  struct Layout {
    std::size_t lineBegin = 0;
    std::size_t lineEnd = 0;
    std::size_t padSize = 0;
  };
  template <typename OnHit>
  bool search(std::string_view padded, const Layout& layout, OnHit&& onHit);

 private:
  // Splits padded into tokens; false for a byte other than printable ASCII
  // and blanks.
  bool splitTokens(std::string_view padded, const Layout& layout);
  // The tokens of the pads in [from, to): one blank, then pads.
  void countPads(std::size_t from, std::size_t to, std::size_t padSize);
  // A run of up to eight bytes as one word, to compare a token's end with
  // in one step (little-endian: the first byte lowest).
  struct RunWord {
    uint64_t value = 0;
    uint64_t fold = 0;  // the case bit of each letter, set where any case matches
    unsigned shift = 0;
    bool fits = false;
  };
  static RunWord wordOf(std::string_view run, bool anyCase);
  // The token ends with run k after at least one other byte.
  bool endsWithRun(std::string_view padded, std::size_t token, std::size_t k) const {
    const RunWord& word = m_words[k];
    const uint32_t end = m_ends[token];
    if (!word.fits || end < 8) {
      return endsWithRunSlowly(padded, token, k);
    }
    // The eight bytes up to the token's end, the run's in the high ones;
    // a letter of either case read as its lower case.
    uint64_t bytes = 0;
    std::memcpy(&bytes, padded.data() + end - 8, 8);
    return ((bytes >> word.shift) | word.fold) == word.value &&
           end - m_begins[token] > m_shape.runs[k].size();
  }
  bool endsWithRunSlowly(std::string_view padded, std::size_t token, std::size_t k) const;
  // With R = 0: where the last token's part in the node ends; 0 for none.
  std::size_t lastRunEnd(std::string_view padded, std::size_t token) const;
  // Tokens first to last each one blank after the one before, and white
  // space before the first.
  bool oneBlankApart(std::size_t first, std::size_t last) const {
    if (m_begins[first] == 0) {
      return false;
    }
    for (std::size_t j = first; j < last; ++j) {
      if (m_begins[j + 1] != m_ends[j] + 1) {
        return false;
      }
    }
    return true;
  }

  TagSequenceShape m_shape;
  std::vector<RunWord> m_words;  // of the runs
  bool m_anyCase = false;
  std::size_t m_leftSpan = 0;
  std::size_t m_rightSpan = 0;
  // The line's tokens: where each begins and ends.
  std::unique_ptr<uint32_t[]> m_begins;
  std::unique_ptr<uint32_t[]> m_ends;
  std::size_t m_count = 0;
  std::size_t m_capacity = 0;
  // The tokens of the line itself, between its pads: [first, stop).
  std::size_t m_lineFirst = 0;
  std::size_t m_lineStop = 0;
  // The line's tokens that end with the first run's last byte (case folded
  // where any case matches), ascending.
  std::unique_ptr<uint32_t[]> m_marked;
  std::size_t m_markedCount = 0;
  char m_markByte = 0;
  char m_markFold = 0;
};

template <typename OnHit>
bool TagSequenceSearch::search(std::string_view padded, const Layout& layout, OnHit&& onHit) {
  if (!splitTokens(padded, layout)) {
    return false;
  }
  const std::size_t count = m_count;
  const std::size_t n = m_shape.runs.size();
  const std::size_t L = m_leftSpan;
  const std::size_t R = m_rightSpan;
  if (count < L + n + R) {
    return true;
  }
  // Unless the node is one token that may end inside it (n = 1, R = 0),
  // its first token ends with a run, which no pad does: the pads are not
  // tried.
  const bool firstEndsWithRun = n > 1 || R > 0;
  std::size_t first = L;
  std::size_t stop = count - n - R + 1;
  if (firstEndsWithRun) {
    first = std::max(first, m_lineFirst);
    stop = std::min(stop, m_lineStop);
  }
  // The tokens tried: where the first must end with its run, only those
  // whose last byte is the run's, as the split marked them.
  const std::size_t tries = firstEndsWithRun ? m_markedCount : stop - first;
  for (std::size_t t = 0; t < tries; ++t) {
    const std::size_t i = firstEndsWithRun ? m_marked[t] : first + t;
    if (i < first || i >= stop) {
      continue;
    }
    if (firstEndsWithRun && !endsWithRun(padded, i, 0)) {
      continue;
    }
    bool node = true;
    for (std::size_t k = 0; k + 1 < n && node; ++k) {
      // One space, not any blank, follows each token of the node but the last.
      node = (k == 0 || endsWithRun(padded, i + k, k)) && padded[m_ends[i + k]] == ' ' &&
             m_begins[i + k + 1] == m_ends[i + k] + 1;
    }
    if (!node) {
      continue;
    }
    const std::size_t last = i + n - 1;
    std::size_t nodeEnd = m_ends[last];
    if (R > 0) {
      if ((n > 1 && !endsWithRun(padded, last, n - 1)) || !oneBlankApart(last, last + R)) {
        continue;
      }
    } else {
      nodeEnd = lastRunEnd(padded, last);
      if (nodeEnd == 0) {
        continue;
      }
    }
    if (!oneBlankApart(i - L, i)) {
      continue;
    }
    HitPieces pieces;
    if (L > 0) {
      pieces.leftBegin = m_begins[i - L];
      pieces.leftSize = m_ends[i - 1] - m_begins[i - L];
    }
    pieces.centerBegin = m_begins[i];
    pieces.centerSize = static_cast<uint32_t>(nodeEnd - m_begins[i]);
    if (R > 0) {
      pieces.rightBegin = m_begins[last + 1];
      pieces.rightSize = m_ends[last + R] - m_begins[last + 1];
    }
    onHit(pieces, static_cast<std::size_t>(m_begins[i]));
  }
  return true;
}

}  // namespace velmora
