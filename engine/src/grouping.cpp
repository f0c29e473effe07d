#include "velmora/grouping.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "velmora/clusters.h"
#include "velmora/projection.h"
#include "velmora/text.h"

namespace velmora {
namespace {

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

// Merges runs of equal keys of the sorted entries 0..count-1 (entryAt(count)
// is the empty end marker) into group lines.
template <typename EntryAt>
void emitRuns(std::size_t count, const EntryAt& entryAt, bool foldCase,
              std::vector<std::string>& output, const YieldFn& yield) {
  std::size_t runStart = 0;
  PayloadRun payloads;
  SplitEntry current = splitEntry(entryAt(0));
  for (std::size_t i = 0; i < count; ++i) {
    if (yield) {
      yield();
    }
    const SplitEntry next = i + 1 < count ? splitEntry(entryAt(i + 1)) : SplitEntry{};
    payloads.add(current.payload);
    if (!sameKey(current.key, next.key, foldCase)) {
      std::string line(current.key);
      line += '\t';
      line += decimal(static_cast<long long>(i + 1 - runStart));
      line += '\t';
      line += payloads.listText();
      output.push_back(std::move(line));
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
      count, [&](std::size_t i) { return std::string_view(Entries[i]); }, FoldCase, Output.entries,
      yield);
}

}  // namespace TDisplay

namespace {

// Fills a group record from its trimmed group line:
// LEFT TAB CENTER TAB RIGHT TAB COUNT TAB PAYLOADS.
TResultStr groupRecord(std::string_view line) {
  std::string_view rest = trimView(line);
  std::string_view fields[4];
  for (auto& field : fields) {
    const std::size_t tab = rest.find('\t');
    field = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  TResultStr group;
  group.Left = fields[0] == kGroupPlaceholder ? std::string() : std::string(fields[0]);
  group.Center = std::string(fields[1]);
  group.Right = fields[2] == kGroupPlaceholder ? std::string() : std::string(fields[2]);
  long long freq = 0;
  for (const char ch : fields[3]) {
    if (ch < '0' || ch > '9') {
      break;
    }
    freq = freq * 10 + (ch - '0');
  }
  group.Freq = static_cast<int32_t>(freq);
  group.HitList = std::string(rest);
  group.FileName.clear();
  group.HitIndex = -1;
  return group;
}

}  // namespace

// The entries are held in one buffer and sorted as views: the list quicksort
// makes the same comparisons and exchanges on views of the texts as on the
// texts, and the list is discarded afterwards, so the groups are those that
// GroupPatterns gives for the same entries in a string list.
void GroupHits(TArrResultStr& Hits, bool CaseSensitive, const YieldFn& yield) {
  std::string arena;
  std::size_t total = 0;
  for (const auto& hit : Hits) {
    total += hit.Left.size() + hit.Center.size() + hit.Right.size() + 24;
  }
  arena.reserve(total);
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  ranges.reserve(Hits.size());
  for (auto& hit : Hits) {
    if (hit.Left.empty()) {
      hit.Left = kGroupPlaceholder;
    }
    if (hit.Right.empty()) {
      hit.Right = kGroupPlaceholder;
    }
    const std::size_t start = arena.size();
    arena += hit.Left;
    arena += '\t';
    arena += hit.Center;
    arena += '\t';
    arena += hit.Right;
    arena += kPayloadMark;
    arena += decimal(hit.HitIndex);
    ranges.emplace_back(start, arena.size() - start);
  }
  std::vector<std::string_view> entries;
  entries.reserve(ranges.size());
  for (const auto& [start, size] : ranges) {
    entries.emplace_back(arena.data() + start, size);
  }

  std::vector<std::string> lines;
  if (!entries.empty()) {
    TStringList rule;  // CompareEntries reads only the case sensitivity
    rule.caseSensitive = CaseSensitive;
    listQuickSort(entries, [&rule](std::string_view a, std::string_view b) {
      return CompareEntries(rule, a, b);
    });
    emitRuns(
        entries.size(), [&](std::size_t i) { return entries[i]; }, !CaseSensitive, lines, yield);
  }
  Hits.clear();
  Hits.reserve(lines.size());
  for (const auto& line : lines) {
    Hits.push_back(groupRecord(line));
  }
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
  } else if (SortType.find(kSortFreq) != std::string_view::npos) {
    TDisplay::SortByFreq(Groups, 0, last);
  }
}

}  // namespace velmora
