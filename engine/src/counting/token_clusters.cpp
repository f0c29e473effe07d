#include "counting/token_clusters.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "counting/cluster_scan.h"
#include "counting/clusters.h"
#include "counting/frequency_counting.h"
#include "memory/release_memory.h"
#include "sort/entry_order.h"
#include "sort/rank_select.h"
#include "threads/parallel.h"
#include "velmora/code_page.h"
#include "velmora/mapped_allocator.h"
#include "velmora/string_list.h"
#include "velmora/tokens.h"

namespace velmora::detail {
namespace {

uint64_t pairHash(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  return x;
}

// Which of parts tables numbers a pair: by the high half of its hash, as
// the low bits place it in the table.
unsigned shareOf(uint64_t pair, unsigned parts) {
  return static_cast<unsigned>(((pairHash(pair) >> 32) * parts) >> 32);
}

// Pairs of numbers (a cluster of m - 1 tokens and the next token) numbered
// in order of first use. A slot holds the pair and its number side by side
// in 12 bytes, so that a look-up in a table far larger than the caches
// misses once, and a part's table (which holds nearly every cluster of a
// corpus that repeats itself) stays small.
class PairTable {
 public:
  PairTable() { resize(1024); }

  uint32_t idOf(uint64_t pair) {
    for (std::size_t slot = pairHash(pair) & m_mask;; slot = (slot + 1) & m_mask) {
      Slot& held = m_slots[slot];
      if (held.id == 0) {
        const auto id = static_cast<uint32_t>(m_pairs.size());
        m_pairs.push_back(pair);
        held = Slot::of(pair, id);
        if (m_pairs.size() * 10 > m_slots.size() * 7) {
          resize(m_slots.size() * 2);
        }
        return id;
      }
      if (held.pair() == pair) {
        return held.id - 1;
      }
    }
  }

  const MappedVector<uint64_t>& pairs() const { return m_pairs; }

  // Frees the look-up: the pairs stay, in order of their numbers.
  void dropSlots() { releaseMemory(m_slots); }

 private:
  struct Slot {
    uint32_t low;
    uint32_t high;
    uint32_t id;  // id + 1; 0 for a free slot

    static Slot of(uint64_t pair, uint32_t id) {
      return {static_cast<uint32_t>(pair), static_cast<uint32_t>(pair >> 32), id + 1};
    }
    uint64_t pair() const { return (static_cast<uint64_t>(high) << 32) | low; }
  };

  void resize(std::size_t capacity) {
    m_slots.assign(capacity, Slot{0, 0, 0});
    m_mask = capacity - 1;
    for (std::size_t id = 0; id < m_pairs.size(); ++id) {
      std::size_t slot = pairHash(m_pairs[id]) & m_mask;
      while (m_slots[slot].id != 0) {
        slot = (slot + 1) & m_mask;
      }
      m_slots[slot] = Slot::of(m_pairs[id], static_cast<uint32_t>(id));
    }
  }

  MappedVector<uint64_t> m_pairs;
  MappedVector<Slot> m_slots;
  std::size_t m_mask = 0;
};

bool isPlainPiece(std::string_view piece) {
  return !piece.empty() && piece.find("##") == std::string_view::npos;
}

void appendNumber(std::string& text, std::size_t value) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

}  // namespace

TokenCorpus::TokenCorpus(std::string_view sepClass) : m_sepClass(sepClass) {
  if (sepClass.size() < 3 || sepClass.front() != '[' || sepClass.back() != ']') {
    return;
  }
  for (const char ch : sepClass.substr(1, sepClass.size() - 2)) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 33 || b > 126 || ch == '\\' || ch == '[' || ch == ']' || ch == '^' || ch == '-') {
      return;
    }
    m_separator[b] = true;
  }
  m_usable = true;
}

namespace {

// False when a prepared line holds a byte the counting by numbers does not
// cover.
bool isPlainLine(std::string_view text, bool gbk) {
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 33 && ch != ' ') || (gbk && b > 127)) {
      return false;
    }
  }
  return gbk || isReadableText(text);
}

// Tokens are the runs between blanks.
std::size_t tokenCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != ' ' && (pos == 0 || text[pos - 1] == ' ')) {
      ++count;
    }
  }
  return count;
}

// Writes the tokens of one prepared line (numbered in table) to tokens and
// their chain lengths to chain, and returns how many there are; a chain
// runs on while one blank alone separates two tokens, as in the cutting of
// clusters.
std::size_t tokenizeLine(std::string_view text, KeyTable& table, uint32_t* tokens, uint8_t* chain) {
  std::size_t count = 0;
  std::size_t chainStart = 0;
  std::size_t pos = 0;
  std::size_t previousEnd = std::string_view::npos;
  const auto endChain = [&] {
    for (std::size_t k = chainStart; k < count; ++k) {
      chain[k] = static_cast<uint8_t>(std::min<std::size_t>(count - k, 255));
    }
    chainStart = count;
  };
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ' ') {
      ++pos;
    }
    if (previousEnd != std::string_view::npos && start != previousEnd + 1) {
      endChain();
    }
    tokens[count++] = table.idOf(text.substr(start, pos - start));
    previousEnd = pos;
  }
  endChain();
  return count;
}

}  // namespace

uint32_t TokenCorpus::internToken(std::string_view token) {
  const uint32_t id = m_tokens.idOf(token);
  if (id == m_wordOf.size()) {
    std::size_t separator = 0;
    while (separator < token.size() && !m_separator[static_cast<unsigned char>(token[separator])]) {
      ++separator;
    }
    const std::string_view word = token.substr(0, separator);
    const std::string_view tag =
        separator < token.size() ? token.substr(separator + 1) : std::string_view();
    m_wordIrregular.push_back(!isPlainPiece(word));
    m_tagIrregular.push_back(separator == token.size() || !isPlainPiece(tag));
    m_wordOf.push_back(m_words.idOf(word));
    m_tagOf.push_back(m_tags.idOf(tag));
  }
  return id;
}

bool TokenCorpus::addLines(std::string_view bytes, const std::vector<std::size_t>& ends) {
  return addLines(ends.size(), [&](std::size_t j, std::string& text) {
    const std::size_t start = j == 0 ? 0 : ends[j - 1];
    text.assign(bytes.substr(start, ends[j] - start));
  });
}

// The lines are cut into tokens in parts side by side, each part numbering
// its tokens in a table of its own and writing them in place, after a pass
// that counts them; the parts' tokens then take the corpus's numbers, part
// by part.
bool TokenCorpus::addLines(std::size_t lineCount, const LineSource& prepare) {
  const bool gbk = activeCodePage() != CodePage::Utf8;
  const unsigned parts = workerCount(lineCount);
  struct Part {
    KeyTable table;
    std::size_t tokens = 0;
    bool plain = true;
    std::vector<std::size_t> wordAt;
    std::vector<std::size_t> tagAt;
  };
  std::vector<Part> local(parts);
  parallelParts(lineCount, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    Part& own = local[part];
    std::string text;
    for (std::size_t j = begin; j < end && own.plain; ++j) {
      prepare(j, text);
      own.plain = isPlainLine(text, gbk);
      own.tokens += tokenCount(text);
    }
  });
  std::vector<std::size_t> first(parts + 1, m_token.size());
  for (unsigned part = 0; part < parts; ++part) {
    if (!local[part].plain) {
      return false;
    }
    first[part + 1] = first[part] + local[part].tokens;
  }
  m_token.resize(first.back());
  m_chain.resize(first.back());
  parallelParts(lineCount, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    Part& own = local[part];
    std::string text;
    std::size_t at = first[part];
    for (std::size_t j = begin; j < end; ++j) {
      prepare(j, text);
      at += tokenizeLine(text, own.table, m_token.data() + at, m_chain.data() + at);
    }
  });
  std::vector<std::vector<uint32_t>> toCorpus(parts);
  for (unsigned part = 0; part < parts; ++part) {
    const KeyTable& table = local[part].table;
    toCorpus[part].resize(table.size());
    for (uint32_t id = 0; id < table.size(); ++id) {
      toCorpus[part][id] = internToken(table.key(id));
    }
    local[part].table = KeyTable();
  }
  parallelParts(parts, parts, [&](unsigned part, std::size_t, std::size_t) {
    Part& own = local[part];
    for (std::size_t at = first[part]; at < first[part + 1]; ++at) {
      const uint32_t id = toCorpus[part][m_token[at]];
      m_token[at] = id;
      if (m_wordIrregular[id] != 0) {
        own.wordAt.push_back(at);
      }
      if (m_tagIrregular[id] != 0) {
        own.tagAt.push_back(at);
      }
    }
  });
  for (const Part& own : local) {
    m_irregularWordAt.insert(m_irregularWordAt.end(), own.wordAt.begin(), own.wordAt.end());
    m_irregularTagAt.insert(m_irregularTagAt.end(), own.tagAt.begin(), own.tagAt.end());
  }
  return true;
}

uint32_t TokenCorpus::formOf(ClusterForm form, uint32_t token) const {
  switch (form) {
    case ClusterForm::Word:
      return m_wordOf[token];
    case ClusterForm::Tag:
      return m_tagOf[token];
    case ClusterForm::Whole:
      break;
  }
  return token;
}

std::string_view TokenCorpus::formText(ClusterForm form, uint32_t id) const {
  switch (form) {
    case ClusterForm::Word:
      return m_words.key(id);
    case ClusterForm::Tag:
      return m_tags.key(id);
    case ClusterForm::Whole:
      break;
  }
  return m_tokens.key(id);
}

namespace {

// The entries of each counted text, and where each part's entries start
// among all of them in corpus order.
struct TextCounts {
  std::vector<std::size_t> ofText;     // per text number
  std::vector<std::size_t> partStart;  // parts + 1 bounds
};

// ids[k] is the text number of the cluster at k where chain[k] >= length.
TextCounts countEntries(const std::vector<uint32_t>& ids, const std::vector<uint8_t>& chain,
                        uint8_t length, std::size_t distinct, unsigned parts) {
  std::vector<MappedVector<uint32_t>> partCounts(parts);
  TextCounts counted{.ofText = std::vector<std::size_t>(distinct, 0),
                     .partStart = std::vector<std::size_t>(parts + 1, 0)};
  parallelParts(ids.size(), parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    MappedVector<uint32_t>& own = partCounts[part];
    own.assign(distinct, 0);
    std::size_t found = 0;
    for (std::size_t k = begin; k < end; ++k) {
      if (chain[k] >= length) {
        ++own[ids[k]];
        ++found;
      }
    }
    counted.partStart[part + 1] = found;
  });
  for (const MappedVector<uint32_t>& own : partCounts) {
    for (std::size_t id = 0; id < distinct; ++id) {
      counted.ofText[id] += own[id];
    }
  }
  releaseMemory(partCounts);
  for (unsigned part = 0; part < parts; ++part) {
    counted.partStart[part + 1] += counted.partStart[part];
  }
  return counted;
}

// The texts' ranks under the list's compare rule (case ignored), and for
// each rank its entries and the counted texts that share it.
struct TextRanks {
  std::vector<uint32_t> rankOf;      // per text number
  std::vector<uint32_t> variantOf;   // among the counted texts of its rank
  std::vector<std::size_t> entries;  // per rank
  // The counted texts of rank r are variantIds[variantEnd[r - 1] (0 for
  // the first) .. variantEnd[r]): one list for every rank, as most ranks
  // have one text and tens of millions of lists of one cost more than
  // their texts.
  std::vector<uint32_t> variantEnd;  // per rank
  std::vector<uint32_t> variantIds;
  std::size_t mostVariants = 1;

  std::size_t rankCount() const { return entries.size(); }
  std::size_t variantCount(std::size_t rank) const {
    return variantEnd[rank] - (rank == 0 ? 0 : variantEnd[rank - 1]);
  }
  uint32_t variant(std::size_t rank, std::size_t v) const {
    return variantIds[(rank == 0 ? 0 : variantEnd[rank - 1]) + v];
  }
};

TextRanks rankTexts(const KeyTable& texts, const std::vector<std::size_t>& counts) {
  const std::size_t distinct = texts.size();
  std::vector<std::string_view> textViews(distinct);
  for (std::size_t id = 0; id < distinct; ++id) {
    textViews[id] = texts.key(static_cast<uint32_t>(id));
  }
  std::vector<uint32_t> sortedRanks;
  const SortOrder byText = entrySortOrder(textViews, false, &sortedRanks);
  releaseMemory(textViews);
  TextRanks ranks{.rankOf = std::vector<uint32_t>(distinct),
                  .variantOf = std::vector<uint32_t>(distinct, 0)};
  for (std::size_t k = 0; k < byText.size(); ++k) {
    if (k == 0 || sortedRanks[k] != sortedRanks[k - 1]) {
      ranks.entries.push_back(0);
      ranks.variantEnd.push_back(static_cast<uint32_t>(ranks.variantIds.size()));
    }
    const uint32_t id = byText[k];
    const auto rank = static_cast<uint32_t>(ranks.entries.size() - 1);
    ranks.rankOf[id] = rank;
    if (counts[id] > 0) {
      ranks.entries[rank] += counts[id];
      ranks.variantOf[id] = static_cast<uint32_t>(ranks.variantCount(rank));
      ranks.variantIds.push_back(id);
      ranks.variantEnd[rank] = static_cast<uint32_t>(ranks.variantIds.size());
    }
  }
  for (std::size_t rank = 0; rank < ranks.rankCount(); ++rank) {
    ranks.mostVariants = std::max(ranks.mostVariants, ranks.variantCount(rank));
  }
  return ranks;
}

unsigned bitsFor(std::size_t values) {
  unsigned bits = 0;
  while ((std::size_t{1} << bits) < values) {
    ++bits;
  }
  return bits;
}

// A run of equal entries shows the text the list's sort leaves last in it:
// per rank, the number of that text among the rank's counted texts. Where a
// rank has one counted text that is the text; otherwise the last item of
// the rank's run is selected from the sort of the entries in corpus order,
// each item its rank and the number of its text among the rank's texts.
// Takes ids (as countEntries reads them) and lets them go.
std::vector<uint32_t> shownVariants(const TextRanks& ranks, std::vector<uint32_t>&& ids,
                                    const std::vector<uint8_t>& chain, uint8_t length,
                                    const std::vector<std::size_t>& partStart, unsigned parts) {
  std::vector<uint32_t> shown(ranks.rankCount(), 0);
  if (ranks.mostVariants <= 1) {
    return shown;
  }
  const std::size_t positions = ids.size();
  const std::size_t entries = partStart.back();
  const unsigned variantBits = bitsFor(ranks.mostVariants);
  std::vector<std::size_t> wanted;
  std::size_t runStart = 0;
  for (std::size_t rank = 0; rank < ranks.rankCount(); ++rank) {
    if (ranks.variantCount(rank) > 1) {
      wanted.push_back(runStart + ranks.entries[rank] - 1);
    }
    runStart += ranks.entries[rank];
  }
  const auto select = [&](auto item) {
    using Item = decltype(item);
    const auto itemOf = [&](uint32_t id) {
      return (static_cast<Item>(ranks.rankOf[id]) << variantBits) | ranks.variantOf[id];
    };
    std::vector<Item> items;
    if constexpr (std::is_same_v<Item, uint32_t>) {
      // Written over the ids: each part packs its items at its start,
      // then the parts close up in order (no item passes its source).
      items = std::move(ids);
      std::vector<std::size_t> starts(parts);
      parallelParts(positions, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
        starts[part] = begin;
        std::size_t i = begin;
        for (std::size_t k = begin; k < end; ++k) {
          if (chain[k] >= length) {
            items[i++] = itemOf(items[k]);
          }
        }
      });
      for (unsigned part = 1; part < parts; ++part) {
        std::memmove(items.data() + partStart[part], items.data() + starts[part],
                     (partStart[part + 1] - partStart[part]) * sizeof(Item));
      }
      items.resize(entries);
    } else {
      items.resize(entries);
      parallelParts(positions, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
        std::size_t i = partStart[part];
        for (std::size_t k = begin; k < end; ++k) {
          if (chain[k] >= length) {
            items[i++] = itemOf(ids[k]);
          }
        }
      });
      releaseMemory(ids);
    }
    rankSelect(items, variantBits, wanted);
    std::size_t next = 0;
    for (std::size_t rank = 0; rank < ranks.rankCount(); ++rank) {
      if (ranks.variantCount(rank) > 1) {
        shown[rank] = static_cast<uint32_t>(items[wanted[next++]] & ((Item{1} << variantBits) - 1));
      }
    }
  };
  if (bitsFor(ranks.rankCount()) + variantBits <= 32) {
    select(uint32_t{0});
  } else {
    select(uint64_t{0});
  }
  return shown;
}

std::size_t decimalDigits(std::size_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) {
    ++digits;
  }
  return digits;
}

// The counted line of each rank that has entries, in rank order. The ranks
// are taken in parts side by side: reading each rank's text is a miss of the
// cache (the texts lie in the order of first use), and on one thread those
// misses were most of a large list's time. The lines are measured first and
// made a stretch of ranks at a time, so that beside the list only one
// stretch's pieces are held.
void addCountedLines(const TextRanks& ranks, const std::vector<uint32_t>& shown,
                     const KeyTable& texts, EntryList& lines) {
  constexpr std::size_t kStretches = 16;
  const std::size_t count = ranks.rankCount();
  const auto textOf = [&](std::size_t rank) {
    return trimView(texts.key(ranks.variant(rank, shown[rank])));
  };
  const unsigned parts = workerCount(count);
  std::vector<std::size_t> partEntries(parts, 0);
  std::vector<std::size_t> partBytes(parts, 0);
  parallelParts(count, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    for (std::size_t rank = begin; rank < end; ++rank) {
      if (ranks.entries[rank] > 0) {
        ++partEntries[part];
        partBytes[part] += textOf(rank).size() + 2 + decimalDigits(ranks.entries[rank]);
      }
    }
  });
  std::size_t entries = lines.size();
  std::size_t bytes = lines.arena().size();
  for (unsigned part = 0; part < parts; ++part) {
    entries += partEntries[part];
    bytes += partBytes[part];
  }
  lines.reserve(entries, bytes);
  const std::size_t stretch = std::max<std::size_t>(1, (count + kStretches - 1) / kStretches);
  for (std::size_t first = 0; first < count; first += stretch) {
    const std::size_t last = std::min(count, first + stretch);
    std::vector<EntryList> pieces(workerCount(last - first));
    parallelParts(last - first, static_cast<unsigned>(pieces.size()),
                  [&](unsigned part, std::size_t begin, std::size_t end) {
                    EntryList& piece = pieces[part];
                    std::string line;
                    for (std::size_t rank = first + begin; rank < first + end; ++rank) {
                      if (ranks.entries[rank] > 0) {
                        line.assign(textOf(rank));
                        line += ' ';
                        line += lines.nameValueSeparator;
                        appendNumber(line, ranks.entries[rank]);
                        piece.add(line);
                      }
                    }
                  });
    for (EntryList& piece : pieces) {
      lines.append(piece);
      piece = EntryList();
    }
  }
}

}  // namespace

// A cluster of m tokens starting at k is the pair (its first m - 1 tokens,
// token k + m - 1), so the numbers of length m come from those of the
// length before, in parts side by side, each part numbering its pairs in a
// table of its own; the parts' tables are then joined by share of the
// pairs' hashes, side by side too.
MappedVector<uint64_t> TokenCorpus::numberPairs(int m, ClusterForm form,
                                                std::vector<uint32_t>& ids) const {
  const std::size_t positions = m_token.size();
  const unsigned parts = workerCount(positions);
  std::vector<PairTable> local(parts);
  parallelParts(positions, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    PairTable& table = local[part];
    for (std::size_t k = begin; k < end; ++k) {
      if (m_chain[k] >= m) {
        const uint32_t last = formOf(form, m_token[k + static_cast<std::size_t>(m) - 1]);
        ids[k] = table.idOf((static_cast<uint64_t>(ids[k]) << 32) | last);
      }
    }
    table.dropSlots();
  });
  // The parts' pairs are joined by share of their hashes, one worker per
  // share, the shares' numbers following each other.
  std::vector<PairTable> joined(parts);
  std::vector<std::vector<uint32_t>> toJoined(parts);
  for (unsigned part = 0; part < parts; ++part) {
    toJoined[part].resize(local[part].pairs().size());
  }
  parallelParts(parts, parts, [&](unsigned share, std::size_t, std::size_t) {
    for (unsigned part = 0; part < parts; ++part) {
      const MappedVector<uint64_t>& pairs = local[part].pairs();
      for (std::size_t id = 0; id < pairs.size(); ++id) {
        if (shareOf(pairs[id], parts) == share) {
          toJoined[part][id] = joined[share].idOf(pairs[id]);
        }
      }
    }
  });
  std::vector<uint32_t> base(parts + 1, 0);
  for (unsigned share = 0; share < parts; ++share) {
    base[share + 1] = base[share] + static_cast<uint32_t>(joined[share].pairs().size());
  }
  parallelParts(positions, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    std::vector<uint32_t>& numbers = toJoined[part];
    const MappedVector<uint64_t>& pairs = local[part].pairs();
    for (std::size_t id = 0; id < numbers.size(); ++id) {
      numbers[id] += base[shareOf(pairs[id], parts)];
    }
    local[part] = PairTable();
    for (std::size_t k = begin; k < end; ++k) {
      if (m_chain[k] >= m) {
        ids[k] = numbers[ids[k]];
      }
    }
  });
  MappedVector<uint64_t> pairs;
  pairs.reserve(base[parts]);
  for (PairTable& table : joined) {
    pairs.insert(pairs.end(), table.pairs().begin(), table.pairs().end());
    table = PairTable();
  }
  return pairs;
}

std::vector<MappedVector<uint64_t>> TokenCorpus::numberClusters(int n, ClusterForm form,
                                                                std::vector<uint32_t>& ids) const {
  const std::size_t positions = m_token.size();
  ids.resize(positions);
  parallelFor(positions, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      ids[k] = formOf(form, m_token[k]);
    }
  });
  std::vector<MappedVector<uint64_t>> levels;
  for (int m = 2; m <= n; ++m) {
    levels.push_back(numberPairs(m, form, ids));
  }
  return levels;
}

// The tuples' texts differ from each other (their pieces hold no blank and
// a tuple has n of them), so text k is tuple k's and nothing is looked up.
// They are written side by side straight into the table's bytes, after a
// pass that measures them.
void TokenCorpus::tupleTexts(int n, ClusterForm form,
                             const std::vector<MappedVector<uint64_t>>& levels,
                             KeyTable& texts) const {
  const std::size_t tuples = n == 1 ? (form == ClusterForm::Word  ? m_words.size()
                                       : form == ClusterForm::Tag ? m_tags.size()
                                                                  : m_tokens.size())
                                    : levels.back().size();
  const std::size_t padding = form == ClusterForm::Whole ? 2 : 0;
  const auto pathOf = [&](std::size_t id, std::vector<uint32_t>& path) {
    auto current = static_cast<uint32_t>(id);
    for (int m = n; m >= 2; --m) {
      const uint64_t pair = levels[static_cast<std::size_t>(m - 2)][current];
      path[static_cast<std::size_t>(m - 1)] = static_cast<uint32_t>(pair);
      current = static_cast<uint32_t>(pair >> 32);
    }
    path[0] = current;
  };
  const unsigned parts = workerCount(tuples);
  std::vector<std::size_t> ends(tuples);
  std::vector<std::size_t> partBytes(parts + 1, 0);
  parallelParts(tuples, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    std::vector<uint32_t> path(static_cast<std::size_t>(n));
    std::size_t bytes = 0;
    for (std::size_t id = begin; id < end; ++id) {
      pathOf(id, path);
      bytes += padding + static_cast<std::size_t>(n - 1);
      for (const uint32_t piece : path) {
        bytes += formText(form, piece).size();
      }
      ends[id] = bytes;
    }
    partBytes[part + 1] = bytes;
  });
  for (unsigned part = 0; part < parts; ++part) {
    partBytes[part + 1] += partBytes[part];
  }
  std::string bytes(partBytes[parts], ' ');
  std::vector<uint64_t> hashes(tuples);
  std::vector<uint8_t> holdsHash(parts, 0);
  parallelParts(tuples, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    std::vector<uint32_t> path(static_cast<std::size_t>(n));
    std::size_t at = partBytes[part];
    for (std::size_t id = begin; id < end; ++id) {
      pathOf(id, path);
      const std::size_t start = at;
      at += padding / 2;  // over the blank before a cluster as cut
      for (int m = 0; m < n; ++m) {
        at += m > 0 ? 1 : 0;
        const std::string_view piece = formText(form, path[static_cast<std::size_t>(m)]);
        std::memcpy(bytes.data() + at, piece.data(), piece.size());
        at += piece.size();
      }
      at += padding / 2;
      ends[id] += partBytes[part];
      const std::string_view text(bytes.data() + start, at - start);
      hashes[id] = wordHash(text, false);
      holdsHash[part] |= static_cast<uint8_t>(text.find('#') != std::string_view::npos);
    }
  });
  texts.assignDistinct(std::move(bytes), std::move(ends), std::move(hashes),
                       std::find(holdsHash.begin(), holdsHash.end(), 1) != holdsHash.end());
}

void TokenCorpus::projectIrregularClusters(int n, ClusterForm form, std::vector<uint32_t>& ids,
                                           KeyTable& texts) const {
  if (form == ClusterForm::Whole) {
    return;
  }
  const auto length = static_cast<uint8_t>(n);
  std::string raw;
  std::string projected;
  const std::string_view mode = form == ClusterForm::Word ? kModeWord : kModePos;
  const std::vector<std::size_t>& at =
      form == ClusterForm::Word ? m_irregularWordAt : m_irregularTagAt;
  std::size_t done = 0;  // clusters before this start are projected
  for (const std::size_t j : at) {
    for (std::size_t k = std::max(done, j + 1 >= length ? j + 1 - length : 0); k <= j; ++k) {
      if (m_chain[k] < length) {
        continue;
      }
      raw.assign(1, ' ');
      for (int m = 0; m < n; ++m) {
        raw += m_tokens.key(m_token[k + static_cast<std::size_t>(m)]);
        raw += ' ';
      }
      projectTokensInto(raw, m_sepClass, mode, projected);
      ids[k] = texts.idOf(projected);
    }
    done = j + 1;
  }
}

void TokenCorpus::count(int n, ClusterForm form, EntryList& lines,
                        std::string_view sortType) const {
  const std::size_t positions = m_token.size();
  const auto length = static_cast<uint8_t>(n);
  std::vector<uint32_t> ids;
  std::vector<MappedVector<uint64_t>> levels = numberClusters(n, form, ids);

  // Every entry's number is that of its text: a regular cluster's is its
  // tuple's text. A cluster with an irregular token is projected from its
  // text as cut; the irregular clusters are few (the header lines of a
  // corpus, say), so they are listed one by one.
  KeyTable texts;
  tupleTexts(n, form, levels, texts);
  releaseMemory(levels);
  projectIrregularClusters(n, form, ids, texts);
  texts.dropLookUp();

  const unsigned parts = workerCount(positions);
  const TextCounts counted = countEntries(ids, m_chain, length, texts.size(), parts);
  const TextRanks ranks = rankTexts(texts, counted.ofText);
  const std::vector<uint32_t> shown =
      shownVariants(ranks, std::move(ids), m_chain, length, counted.partStart, parts);
  addCountedLines(ranks, shown, texts, lines);
  sortCountedLines(lines, sortType);
}

}  // namespace velmora::detail
