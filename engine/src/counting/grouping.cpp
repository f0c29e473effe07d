#include "velmora/grouping.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <iterator>
#include <numeric>
#include <unordered_set>
#include <utility>
#include <vector>

#include "counting/clusters.h"
#include "counting/group_record.h"
#include "counting/pattern_keys.h"
#include "display/ordered_document.h"
#include "display/token_projector.h"
#include "sort/record_sort.h"
#include "threads/parallel.h"
#include "velmora/code_page.h"
#include "velmora/projection.h"
#include "velmora/text.h"

namespace velmora {
namespace {

using detail::groupLine;
using detail::groupRecordOf;

constexpr std::string_view kPayloadMark = "###";

char lowerByte(char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<char>(b + ('a' - 'A')) : b;
}

bool sameKey(std::string_view a, std::string_view b, bool fold) {
  if (a.size() != b.size()) {
    return false;
  }
  if (!fold) {
    return a == b;
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (lowerByte(a[k]) != lowerByte(b[k])) {
      return false;
    }
  }
  return true;
}

struct SplitEntry {
  std::string_view key;
  std::string_view payload;
};

// Trimmed, then split at the last "###"; an entry without one is all key.
SplitEntry splitEntry(std::string_view entry) {
  const std::string_view trimmed = trimView(entry);
  const std::size_t mark = trimmed.rfind(kPayloadMark);
  if (mark == std::string_view::npos) {
    return {trimmed, {}};
  }
  return {trimmed.substr(0, mark), trimmed.substr(mark + kPayloadMark.size())};
}

// The distinct payloads of one run. The list that is written holds each
// payload once, the latest first, each followed by ","; a payload is new
// when ",P," does not occur in "," + that list. While no payload holds a
// comma, that test is exactly set membership, and while the payloads arrive
// in strictly ascending byte order (as the sorted run delivers them) a
// payload above the last one is new without a lookup.
class PayloadRun {
 public:
  void add(std::string_view payload) {
    if (m_literal) {
      addLiteral(payload);
      return;
    }
    if (payload.find(',') != std::string_view::npos) {
      m_literalList = listText();
      m_literal = true;
      addLiteral(payload);
      return;
    }
    if (!m_items.empty() && m_ascending) {
      const int order = payload.compare(m_items.back());
      if (order == 0) {
        return;
      }
      if (order > 0) {
        m_items.push_back(payload);
        return;
      }
      m_ascending = false;
      m_seen.insert(m_items.begin(), m_items.end());
    }
    if (m_items.empty()) {
      m_items.push_back(payload);
      return;
    }
    if (m_seen.insert(payload).second) {
      m_items.push_back(payload);
    }
  }

  std::string listText() const {
    if (m_literal) {
      return m_literalList;
    }
    std::string list;
    for (std::size_t k = m_items.size(); k-- > 0;) {
      list += m_items[k];
      list += ',';
    }
    return list;
  }

  void clear() {
    m_items.clear();
    m_seen.clear();
    m_ascending = true;
    m_literal = false;
    m_literalList.clear();
  }

 private:
  void addLiteral(std::string_view payload) {
    const std::string needle = "," + std::string(payload) + ",";
    if (("," + m_literalList).find(needle) == std::string::npos) {
      m_literalList = std::string(payload) + "," + m_literalList;
    }
  }

  std::vector<std::string_view> m_items;  // in order of arrival
  std::unordered_set<std::string_view> m_seen;
  bool m_ascending = true;
  bool m_literal = false;
  std::string m_literalList;
};

// Merges runs of equal keys of the sorted entries 0..count-1, followed by
// the entry after (the empty end marker, or the entry that follows a piece of
// the list): emit(key as written, COUNT, PAYLOADS) per run.
template <typename EntryAt, typename Emit>
void emitRuns(std::size_t count, const EntryAt& entryAt, std::string_view after, bool foldCase,
              const Emit& emit, const YieldFn& yield) {
  std::size_t runStart = 0;
  PayloadRun payloads;
  SplitEntry current = splitEntry(entryAt(0));
  for (std::size_t i = 0; i < count; ++i) {
    if (yield) {
      yield();
    }
    const SplitEntry next = splitEntry(i + 1 < count ? entryAt(i + 1) : after);
    payloads.add(current.payload);
    if (!sameKey(current.key, next.key, foldCase)) {
      emit(current.key, i + 1 - runStart, payloads.listText());
      payloads.clear();
      runStart = i + 1;
    }
    current = next;
  }
}

}  // namespace

namespace TDisplay {

void GroupPatterns(TStringList& Entries, TStringList& Output, bool FoldCase, const YieldFn& yield) {
  if (Entries.empty()) {
    return;
  }
  Entries.caseSensitive = !FoldCase;
  listQuickSort(Entries.entries, [&](const std::string& a, const std::string& b) {
    return CompareEntries(Entries, a, b);
  });
  const std::size_t count = Entries.size();
  Entries.add(std::string());
  emitRuns(
      count, [&](std::size_t i) { return std::string_view(Entries[i]); }, Entries[count], FoldCase,
      [&](std::string_view key, std::size_t runLength, const std::string& payloads) {
        Output.add(groupLine(key, runLength, payloads));
      },
      yield);
}

}  // namespace TDisplay

void KeyedHitList::add(std::string_view text, uint32_t hit) {
  auto it = m_ids.find(text);
  if (it == m_ids.end()) {
    it = m_ids.emplace(std::string(text), static_cast<uint32_t>(texts.size())).first;
    texts.emplace_back(text);
  }
  entries.push_back({it->second, hit});
}

std::string KeyedHitList::entryText(std::size_t i) const {
  std::string text = texts[entries[i].text];
  text += kPayloadMark;
  char number[16];
  const auto written = std::to_chars(number, number + sizeof number, entries[i].hit);
  text.append(number, written.ptr);
  return text;
}

// Since no text holds "#", CompareEntries on "A###m" and "B###n" answers what
// it answers on "A#" and "B#" unless those are equal, and then what it answers
// on the decimals m and n (the first difference of the entries lies inside
// the texts, or is the "#" against a byte of the longer text). So the pairs
// (rank of "A#", rank of m) compare exactly as the entries, the list
// quicksort makes the same exchanges on them, and the runs are then read from
// the entries written out one at a time, in the sorted order.
void groupKeyedHits(KeyedHitList& Entries, TStringList& Output, bool FoldCase,
                    const YieldFn& yield) {
  if (Entries.entries.empty()) {
    return;
  }
  TStringList rule;
  rule.caseSensitive = !FoldCase;
  std::vector<std::string> marked;
  marked.reserve(Entries.texts.size());
  for (const auto& text : Entries.texts) {
    marked.push_back(text + '#');
  }
  std::vector<uint32_t> byText(marked.size());
  std::iota(byText.begin(), byText.end(), 0u);
  std::sort(byText.begin(), byText.end(),
            [&](uint32_t a, uint32_t b) { return CompareEntries(rule, marked[a], marked[b]) < 0; });
  std::vector<uint32_t> textRank(marked.size());
  uint32_t rank = 0;
  for (std::size_t k = 0; k < byText.size(); ++k) {
    if (k > 0 && CompareEntries(rule, marked[byText[k - 1]], marked[byText[k]]) != 0) {
      ++rank;
    }
    textRank[byText[k]] = rank;
  }
  marked = {};

  // The decimals of the hits in their byte order; each is distinct.
  uint32_t maxHit = 0;
  for (const auto& entry : Entries.entries) {
    maxHit = std::max(maxHit, entry.hit);
  }
  std::vector<uint32_t> byHit(std::size_t{maxHit} + 1);
  std::iota(byHit.begin(), byHit.end(), 0u);
  std::sort(byHit.begin(), byHit.end(), [](uint32_t a, uint32_t b) {
    char da[16];
    char db[16];
    const char* ea = std::to_chars(da, da + sizeof da, a).ptr;
    const char* eb = std::to_chars(db, db + sizeof db, b).ptr;
    return std::string_view(da, ea - da) < std::string_view(db, eb - db);
  });
  std::vector<uint32_t> hitRank(byHit.size());
  for (std::size_t k = 0; k < byHit.size(); ++k) {
    hitRank[byHit[k]] = static_cast<uint32_t>(k);
  }
  byHit = {};

  listQuickSort(Entries.entries, [&](const KeyedHitList::Entry& a, const KeyedHitList::Entry& b) {
    const uint32_t ta = textRank[a.text];
    const uint32_t tb = textRank[b.text];
    if (ta != tb) {
      return ta < tb ? -1 : 1;
    }
    const uint32_t ha = hitRank[a.hit];
    const uint32_t hb = hitRank[b.hit];
    return ha < hb ? -1 : (ha > hb ? 1 : 0);
  });

  // The entries of the run being read and the one after it; earlier runs'
  // entries are let go once the run is emitted.
  std::deque<std::string> live;
  emitRuns(
      Entries.entries.size(),
      [&](std::size_t i) { return std::string_view(live.emplace_back(Entries.entryText(i))); },
      std::string_view(), FoldCase,
      [&](std::string_view key, std::size_t runLength, const std::string& payloads) {
        Output.add(groupLine(key, runLength, payloads));
        while (live.size() > 1) {
          live.pop_front();
        }
      },
      yield);
}

namespace {

// The entries of GroupHits, "LEFT\tCENTER\tRIGHT###HitIndex" with the
// placeholder for empty contexts, in one buffer per part of the hits; with
// the case ignored also a copy with 'a'..'z' raised to 'A'..'Z'.
struct EntryArena {
  std::string bytes;
  std::string folded;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // offset, size

  void add(std::string_view left, std::string_view center, std::string_view right,
           int32_t hitIndex) {
    const std::size_t start = bytes.size();
    detail::appendContext(bytes, left.empty() ? kGroupPlaceholder : left);
    bytes += '\t';
    detail::appendContext(bytes, center);
    bytes += '\t';
    detail::appendContext(bytes, right.empty() ? kGroupPlaceholder : right);
    endEntry(start, hitIndex);
  }

  // KEY###hitIndex, KEY already holding its placeholders.
  void addKey(std::string_view key, int32_t hitIndex) {
    const std::size_t start = bytes.size();
    bytes += key;
    endEntry(start, hitIndex);
  }

  void endEntry(std::size_t start, int32_t hitIndex) {
    bytes += kPayloadMark;
    char number[16];
    const auto written = std::to_chars(number, number + sizeof number, hitIndex);
    bytes.append(number, written.ptr);
    ranges.emplace_back(start, bytes.size() - start);
  }

  void fold() {
    folded = bytes;
    for (char& ch : folded) {
      if (ch >= 'a' && ch <= 'z') {
        ch = static_cast<char>(ch - ('a' - 'A'));
      }
    }
  }
};

// Groups the entries of the parts, which hold the hits in order, part by
// part. The entries never become a string list: they are sorted as keyed
// positions by the list quicksort's procedure. With the case ignored the keys
// are the folded copies, so a plain byte comparison of two keys answers
// exactly what CompareEntries answers for the two entries, and the sort makes
// the same exchanges. The runs are then read from the entries as written, in
// the sorted order, as GroupPatterns reads them; as a run never spans two
// entries with different keys, the sorted entries are cut into pieces at such
// places and the pieces' runs are read side by side.
TArrResultStr groupEntries(std::vector<EntryArena>& arenas, bool caseSensitive,
                           const YieldFn& yield) {
  std::vector<std::size_t> firstOfPart(arenas.size() + 1, 0);
  for (std::size_t part = 0; part < arenas.size(); ++part) {
    firstOfPart[part + 1] = firstOfPart[part] + arenas[part].ranges.size();
  }
  const std::size_t count = firstOfPart.back();
  if (count == 0) {
    return {};
  }
  std::vector<std::string_view> entries(count);
  std::vector<detail::KeyedIndex> order(count);
  runInParts(arenas.size(), static_cast<unsigned>(arenas.size()), {},
             [&](unsigned, std::size_t begin, std::size_t end, const YieldFn&) {
               for (std::size_t part = begin; part < end; ++part) {
                 const EntryArena& arena = arenas[part];
                 const std::string& keys = caseSensitive ? arena.bytes : arena.folded;
                 std::size_t i = firstOfPart[part];
                 for (const auto& [start, size] : arena.ranges) {
                   entries[i] = std::string_view(arena.bytes).substr(start, size);
                   order[i] = detail::keyedIndex(keys.data() + start, size, i);
                   ++i;
                 }
               }
             });
  detail::sortRecordsInParallel(
      order, [](const detail::KeyedIndex& a, const detail::KeyedIndex& b) {
        return detail::compareKeys(a, b);  // a lambda, so that the sort inlines it
      });
  for (auto& arena : arenas) {
    std::string().swap(arena.folded);
  }
  const auto sortedEntry = [&](std::size_t i) { return entries[order[i].index]; };

  // Piece boundaries: each the first entry of a run.
  const unsigned pieces = workerCount(count);
  std::vector<std::size_t> cuts = {0};
  for (unsigned piece = 1; piece < pieces; ++piece) {
    std::size_t cut = std::max(cuts.back() + 1, count * piece / pieces);
    while (cut < count && sameKey(splitEntry(sortedEntry(cut - 1)).key,
                                  splitEntry(sortedEntry(cut)).key, !caseSensitive)) {
      ++cut;
    }
    if (cut >= count) {
      break;
    }
    cuts.push_back(cut);
  }
  cuts.push_back(count);

  // Piece 0 on the calling thread with the yield once per entry; the calling
  // thread then yields while the other pieces finish.
  std::vector<TArrResultStr> pieceGroups(cuts.size() - 1);
  runInParts(pieceGroups.size(), static_cast<unsigned>(pieceGroups.size()), yield,
             [&](unsigned piece, std::size_t, std::size_t, const YieldFn& pieceYield) {
               const std::size_t first = cuts[piece];
               const std::string_view after =
                   cuts[piece + 1] < count ? sortedEntry(cuts[piece + 1]) : "";
               emitRuns(
                   cuts[piece + 1] - first, [&](std::size_t i) { return sortedEntry(first + i); },
                   after, !caseSensitive,
                   [&](std::string_view key, std::size_t runLength, const std::string& payloads) {
                     pieceGroups[piece].push_back(groupRecordOf(key, runLength, payloads));
                   },
                   pieceYield);
             });
  std::size_t groupCount = 0;
  for (const auto& groups : pieceGroups) {
    groupCount += groups.size();
  }
  TArrResultStr groups;
  groups.reserve(groupCount);
  for (auto& piece : pieceGroups) {
    std::move(piece.begin(), piece.end(), std::back_inserter(groups));
    TArrResultStr().swap(piece);
  }
  return groups;
}

// Builds the entries of hits [0, count) in parts, entry(i, arena) adding the
// entry of hit i.
template <typename Source, typename AddEntry>
std::vector<EntryArena> buildEntries(const Source& source, bool caseSensitive, const YieldFn& yield,
                                     const AddEntry& addEntry) {
  const unsigned parts = workerCount(source.size());
  std::vector<EntryArena> arenas(parts);
  runInParts(source.size(), parts, yield,
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               EntryArena& arena = arenas[part];
               std::size_t total = 0;
               for (std::size_t i = begin; i < end; ++i) {
                 const auto& hit = source[i];
                 total += hit.Left.size() + hit.Center.size() + hit.Right.size() + 24;
               }
               arena.bytes.reserve(total);
               arena.ranges.reserve(end - begin);
               addEntry(part, begin, end, arena, partYield);
               if (!caseSensitive) {
                 arena.fold();
               }
             });
  return arenas;
}

}  // namespace

void GroupHits(TArrResultStr& Hits, bool CaseSensitive, const YieldFn& yield) {
  std::vector<EntryArena> arenas = buildEntries(
      Hits, CaseSensitive, {},
      [&](unsigned, std::size_t begin, std::size_t end, EntryArena& arena, const YieldFn&) {
        for (std::size_t i = begin; i < end; ++i) {
          arena.add(Hits[i].Left, Hits[i].Center, Hits[i].Right, Hits[i].HitIndex);
        }
      });
  TArrResultStr().swap(Hits);
  Hits = groupEntries(arenas, CaseSensitive, yield);
}

namespace detail {

TArrResultStr groupKeys(const PatternKeys& keys, bool caseSensitive, bool byFreq,
                        const YieldFn& yield, GroupHitNumbers* hits) {
  if (!keys.anyHoldsHash) {
    return groupPatternKeys(keys, caseSensitive, byFreq, yield, hits);
  }
  // A key that holds "#" can make two entries order otherwise than their
  // keys and numbers do: the entries are written out and grouped as they
  // stand.
  const std::size_t count = keys.keyOfHit.size();
  const unsigned parts = workerCount(count);
  std::vector<EntryArena> arenas(parts);
  parallelParts(count, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    EntryArena& arena = arenas[part];
    std::size_t total = 0;
    for (std::size_t i = begin; i < end; ++i) {
      total += keys.keys[keys.keyOfHit[i]].size() + 16;
    }
    arena.bytes.reserve(total);
    arena.ranges.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
      arena.addKey(keys.keys[keys.keyOfHit[i]], static_cast<int32_t>(i));
    }
    if (!caseSensitive) {
      arena.fold();
    }
  });
  TArrResultStr groups = groupEntries(arenas, caseSensitive, yield);
  if (byFreq && !groups.empty()) {
    TDisplay::SortByFreq(groups, 0, static_cast<int>(groups.size()) - 1);
  }
  GroupHitNumbers numbers = takeHitLists(groups);
  if (hits != nullptr) {
    *hits = std::move(numbers);
  }
  return groups;
}

GroupHitNumbers takeHitLists(TArrResultStr& groups) {
  GroupHitNumbers hits;
  std::vector<uint32_t> numbers;
  for (TResultStr& group : groups) {
    numbers.clear();
    for (const std::size_t n : hitNumbers(group.HitList)) {
      numbers.push_back(static_cast<uint32_t>(n));
    }
    hits.add(numbers);
    std::string().swap(group.HitList);
  }
  return hits;
}

}  // namespace detail

void projectAndGroupHits(std::string_view LeftMode, std::string_view CenterMode,
                         std::string_view RightMode, const HitList& Source, TArrResultStr& Groups,
                         TColumnWidths& Widths, std::string_view SepClass, bool CaseSensitive,
                         const YieldFn& yield) {
  const detail::PatternKeys keys =
      detail::projectPatternKeys(LeftMode, CenterMode, RightMode, Source, SepClass, yield);
  GroupHitNumbers hits;
  Groups = detail::groupKeys(keys, CaseSensitive, false, yield, &hits);
  Widths = keys.widths;
  // The records carry their hits as the decimal text GroupHits writes.
  parallelFor(Groups.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      std::string& text = Groups[k].HitList;
      for (const uint32_t n : hits.of(k)) {
        char digits[16];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        text += ',';
      }
    }
  });
}

std::vector<std::size_t> hitNumbers(std::string_view hitList) {
  std::vector<std::size_t> numbers;
  std::size_t start = 0;
  while (start < hitList.size()) {
    std::size_t end = hitList.find(',', start);
    if (end == std::string_view::npos) {
      end = hitList.size();
    }
    const std::string_view piece = hitList.substr(start, end - start);
    std::size_t value = 0;
    const auto [rest, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (!piece.empty() && error == std::errc() && rest == piece.data() + piece.size()) {
      numbers.push_back(value);
    }
    start = end + 1;
  }
  return numbers;
}

bool sortsByFreq(std::string_view SortType) {
  return SortType.find("CENTER") == std::string_view::npos &&
         SortType.find("LEFT") == std::string_view::npos &&
         SortType.find("RIGHT") == std::string_view::npos &&
         SortType.find(kSortFreq) != std::string_view::npos;
}

void SortGroups(std::string_view SortType, TArrResultStr& Groups, bool CaseSensitive) {
  if (Groups.empty()) {
    return;
  }
  const int last = static_cast<int>(Groups.size()) - 1;
  if (SortType.find("CENTER") != std::string_view::npos) {
    TDisplay::SortByCenter(Groups, 0, last, SortType, CaseSensitive);
  } else if (SortType.find("LEFT") != std::string_view::npos) {
    TDisplay::SortByLeft(Groups, 0, last, CaseSensitive);
  } else if (SortType.find("RIGHT") != std::string_view::npos) {
    TDisplay::SortByRight(Groups, 0, last, CaseSensitive);
  } else if (sortsByFreq(SortType)) {
    TDisplay::SortByFreq(Groups, 0, last);
  }
}

}  // namespace velmora
