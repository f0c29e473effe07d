/*
 * Equal entries are counted by sorting them, finding the positions where a run of equal neighbours
 * ends, and writing one text line per run. Cross lists work the same way on the key of each entry,
 * then pass the parts of each key through the same counting to make the group text. All this runs
 * on views and an order of indices; the list is rearranged only after the views into it are
 * finished with. Sorting by count reads the numbers back out of the finished lines, so line layout
 * and separator must match the readers at the top.
 */
#include "counting/clusters.h"

#include <charconv>
#include <memory>
#include <utility>
#include <vector>

#include "counting/cluster_scan.h"
#include "counting/frequency_counting.h"
#include "memory/release_memory.h"
#include "sort/entry_order.h"
#include "text/collation.h"
#include "text/folded_text.h"
#include "threads/parallel.h"
#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// Reads a whole number as the counting code writes it: optional sign, then
// digits. Anything else reads as 0; no counted line of this unit has that.
long long readWholeNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) {
    return 0;
  }
  long long value = 0;
  for (; i < text.size(); ++i) {
    // A stray character voids the digits already read: "12x" gives 0, not 12. Callers must
    // therefore cut the field exactly at its end.
    if (text[i] < '0' || text[i] > '9') {
      return 0;
    }
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// The search runs from the back because the entry itself may hold the separator: with '=', "a=b
// =3" still gives 3.
long long countOfLine(std::string_view line, char separator) {
  const std::size_t last = line.rfind(separator);
  return readWholeNumber(last == std::string_view::npos ? line : line.substr(last + 1));
}

// The count must be closed by the separator or the end of the line. With a TAB as separator, "run
// \t5\tNN (3)" gives 5, since the TAB before the first part ends the number.
long long groupCountOfLine(std::string_view line, char separator) {
  const std::size_t first = line.find(separator);
  if (first == std::string_view::npos) {
    return readWholeNumber(line);
  }
  std::string_view rest = line.substr(first + 1);
  return readWholeNumber(rest.substr(0, rest.find(separator)));
}

// Compares instead of subtracting, since the difference of two long long values can overflow.
int sign(long long a, long long b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The two list types share one algorithm through these.
std::vector<std::string_view> viewsOf(const TStringList& list, std::size_t count) {
  // The views point into the list's own strings, so they must not be read after the list is
  // changed or permuted.
  std::vector<std::string_view> views(count);
  for (std::size_t i = 0; i < count; ++i) {
    views[i] = list.entries[i];
  }
  return views;
}

std::vector<std::string_view> viewsOf(const EntryList& list, std::size_t count) {
  std::vector<std::string_view> views(count);
  for (std::size_t i = 0; i < count; ++i) {
    views[i] = list[i];
  }
  return views;
}

// order[k] is the old index of the entry that moves to place k. Each index must occur exactly
// once: the strings are moved out, so a repeated index would find an emptied string and a left-out
// one would lose its entry.
void permuteList(TStringList& list, const SortOrder& order) {
  std::vector<std::string> sorted;
  sorted.reserve(list.entries.size());
  for (const uint32_t index : order) {
    sorted.push_back(std::move(list.entries[index]));
  }
  list.entries = std::move(sorted);
}

void permuteList(EntryList& list, const SortOrder& order) {
  list.permute(order);
}

void addLine(TStringList& list, std::string_view line) {
  list.add(std::string(line));
}
void addLine(EntryList& list, std::string_view line) {
  list.add(line);
}

// Sorts a list in place as listQuickSort with the rule for sortType would.
template <typename List>
void sortByCountOrEntries(List& list, std::string_view sortType, bool groupCounts) {
  if (list.size() < 2) {
    return;
  }
  const std::vector<std::string_view> views = viewsOf(list, list.size());
  SortOrder order;
  // Each count is parsed once here, not again at every comparison of the sort.
  if (sortType == kFreqOrder) {
    std::vector<long long> counts(views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
      counts[i] = groupCounts ? groupCountOfLine(views[i], list.nameValueSeparator)
                              : countOfLine(views[i], list.nameValueSeparator);
    }
    order = countSortOrder(counts);
  } else {
    order = entrySortOrder(views, list.caseSensitive);
  }
  // The order is complete by now, so the views are no longer needed when the strings they point to
  // start moving.
  permuteList(list, order);
}

// Outer blanks are ignored here although the sort sees them, so " run" and "run" are counted
// together only where the sort left them as neighbours.
bool sameTrimmed(std::string_view a, std::string_view b, bool foldCase) {
  a = trimView(a);
  b = trimView(b);
  return foldCase ? foldedEqual(a, b) : a == b;
}

// The counting pass over sorted entries (the end marker not included): calls
// emit(entry i trimmed, run length) whenever entry i and the next differ.
void appendNumber(std::string& line, std::size_t value) {
  // A 64-bit value has at most 20 digits, so the conversion cannot run out of room and its error
  // code needs no check.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, static_cast<std::size_t>(end - digits));
}

// The old content of line is replaced while its buffer is reused from call to call. Entry "the"
// with separator '=' and count 3 gives "the =3".
void appendCountedLine(std::string& line, std::string_view entry, char separator,
                       std::size_t count) {
  line.assign(entry);
  line += ' ';
  line += separator;
  appendNumber(line, count);
}

// The positions i of a sorted list whose entry differs from the next (the
// end marker after the last), in order. Neighbours of equal rank are equal
// whole and so trimmed; only the others are compared, in parts side by side.
template <typename At>
std::vector<std::size_t> runEnds(std::size_t n, At&& at, const std::vector<uint32_t>& ranks,
                                 bool foldCase) {
  const unsigned parts = workerCount(n);
  // Each part fills a list of its own, so the workers need no lock.
  std::vector<std::vector<std::size_t>> ends(parts);
  parallelParts(n, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (i + 1 == n) {
        // The last entry is compared with the empty end marker, so a run of blank entries at the
        // very end yields no position and no counted line.
        if (!sameTrimmed(at(i), std::string_view(), foldCase)) {
          ends[part].push_back(i);
        }
      } else if (ranks[i] != ranks[i + 1] && !sameTrimmed(at(i), at(i + 1), foldCase)) {
        ends[part].push_back(i);
      }
    }
  });
  // countViews takes run lengths from successive positions, so they must rise; joining the lists
  // by part number keeps them in order.
  std::vector<std::size_t> all;
  for (auto& list : ends) {
    all.insert(all.end(), list.begin(), list.end());
    releaseMemory(list);
  }
  return all;
}

// The counting of CountFrequencies over views, left as they are: order
// receives the order in which the list's sort leaves them. The counted lines
// go to output, which is then sorted.
template <typename Output>
void countViews(const std::vector<std::string_view>& entries, Output& output,
                std::string_view sortType, bool foldCase, const YieldFn& yield, SortOrder& order) {
  std::vector<uint32_t> ranks;
  // ranks goes by sorted position, not by index in entries, which is why runEnds can compare
  // ranks[i] with ranks[i + 1] directly.
  order = entrySortOrder(entries, !foldCase, &ranks);
  auto at = [&](std::size_t i) { return entries[order[i]]; };
  const std::vector<std::size_t> ends = runEnds(order.size(), at, ranks, foldCase);
  releaseMemory(ranks);
  std::string line;
  std::size_t runStart = 0;
  std::size_t yielded = 0;
  for (const std::size_t i : ends) {
    // The comparisons ran in parallel, but yield is called here on the calling thread, for all
    // entries up to the end of a run before that run's line is added. An empty yield is allowed
    // and skipped.
    for (; yield && yielded <= i; ++yielded) {
      yield();
    }
    // For sorted entries a, a, b the ends are 1 and 2: the first line counts 1 + 1 - 0 = 2,
    // runStart becomes 2, and the second counts 2 + 1 - 2 = 1.
    appendCountedLine(line, trimView(at(i)), output.nameValueSeparator, i + 1 - runStart);
    addLine(output, line);
    runStart = i + 1;
  }
  // Blank entries after the last reported end still get their yield, so the calls add up to the
  // number of entries.
  for (; yield && yielded < order.size(); ++yielded) {
    yield();
  }
  sortByCountOrEntries(output, sortType, false);
}

template <typename List, typename Output>
void countFrequencies(List& entries, Output& output, std::string_view sortType, bool foldCase,
                      const YieldFn& yield) {
  if (entries.empty()) {
    return;
  }
  // countViews sorts by foldCase itself; setting the flag keeps the list's own rule in step with
  // the order it is left in.
  entries.caseSensitive = !foldCase;
  std::vector<std::string_view> views = viewsOf(entries, entries.size());
  SortOrder order;
  countViews(views, output, sortType, foldCase, yield, order);
  releaseMemory(views);
  permuteList(entries, order);
  // An empty text would sort to the front, so the marker is added only after the permutation.
  addLine(entries, std::string_view());
}

// Splits a trimmed entry into the key and the part of a cross list.
void splitPart(std::string_view entry, bool wordFirst, std::string_view& key,
               std::string_view& part) {
  // Only the first underscore splits: with wordFirst, "a_b_NN" gives key "a" and part "b_NN".
  // Without an underscore the whole entry counts as the text after it, so it becomes the part for
  // wordFirst and the key otherwise.
  const std::size_t underscore = entry.find('_');
  if (underscore == std::string_view::npos) {
    key = wordFirst ? std::string_view() : entry;
    part = wordFirst ? entry : std::string_view();
    return;
  }
  const std::string_view before = entry.substr(0, underscore);
  const std::string_view after = entry.substr(underscore + 1);
  key = wordFirst ? before : after;
  part = wordFirst ? after : before;
}

// GROUP of a part line: the parts counted, ordered by groupOrder, each
// counted line "PART (N" followed by ") \t", trimmed.
std::string groupText(const std::vector<std::string_view>& parts, std::string_view groupOrder,
                      bool foldCase) {
  TStringList counted;
  // With '(' as separator, countViews writes "NN (2" and its sort by count finds the 2 after the
  // last bracket.
  counted.nameValueSeparator = '(';
  if (!parts.empty()) {
    SortOrder order;
    // No yield is passed, as countPartViews already reports these entries itself.
    countViews(parts, counted, groupOrder, foldCase, {}, order);
  }
  // The line end after each counted line becomes the closing bracket, so "NN (2" and "VB (1" turn
  // into "NN (2) \tVB (1)"; the trim takes off the last blank and TAB.
  return trim(replaceAll(counted.text(), "\r\n", ") \t", activeCodePage()));
}

// The cross lists over views, left as they are: order receives the order
// in which the list's sort leaves them (empty: as they stand).
template <typename Output>
void countPartViews(const std::vector<std::string_view>& entries, Output& output, bool wordFirst,
                    bool caseSensitive, std::string_view listOrder, std::string_view groupOrder,
                    bool foldCase, const YieldFn& yield, SortOrder& order) {
  const std::size_t n = entries.size();
  order.clear();
  // Groups are runs of neighbours, so equal keys must be brought together first: whole entries
  // begin with the word, while the tag order goes by the text after the underscore. A single entry
  // needs no order.
  if (n > 1) {
    order = wordFirst ? entrySortOrder(entries, caseSensitive) : tagSortOrder(entries);
  }
  auto at = [&](std::size_t i) { return order.empty() ? entries[i] : entries[order[i]]; };
  // Every entry's key and part, and where the key changes (the end
  // marker's key is empty), found in parts side by side.
  std::vector<std::string_view> keys(n);
  std::vector<std::string_view> partOf(n);
  parallelFor(n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      splitPart(trimView(at(i)), wordFirst, keys[i], partOf[i]);
    }
  });
  const unsigned workers = workerCount(n);
  std::vector<std::vector<std::size_t>> found(workers);
  parallelParts(n, workers, [&](unsigned worker, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // Comparing the last key with an empty one means that entries with an empty key at the end
      // of the list form no group and give no line.
      const std::string_view next = i + 1 < n ? keys[i + 1] : std::string_view();
      if (!(foldCase ? foldedEqual(keys[i], next) : keys[i] == next)) {
        found[worker].push_back(i);
      }
    }
  });
  std::vector<std::string_view> parts;
  std::size_t groupStart = 0;
  std::string line;
  // Walking the lists by worker number makes last rise across both loops, so groupStart can carry
  // over from one list to the next.
  for (const auto& ends : found) {
    for (const std::size_t last : ends) {
      for (std::size_t i = groupStart; yield && i <= last; ++i) {
        yield();
      }
      // The end of the range is exclusive, hence the + 1: groupStart 2 and last 4 copy parts 2, 3
      // and 4, and the count below is 4 + 1 - 2 = 3.
      parts.assign(partOf.begin() + static_cast<long>(groupStart),
                   partOf.begin() + static_cast<long>(last) + 1);
      const std::string group = groupText(parts, groupOrder, foldCase);
      // The last entry of the group supplies the spelling of the key, which shows when foldCase
      // has joined "Run" and "run".
      line.assign(keys[last]);
      line += ' ';
      line += output.nameValueSeparator;
      appendNumber(line, last + 1 - groupStart);
      line += '\t';
      line += group;
      addLine(output, line);
      groupStart = last + 1;
    }
  }
  for (std::size_t i = groupStart; yield && i < n; ++i) {
    yield();
  }
  sortByCountOrEntries(output, listOrder, true);
}

template <typename List, typename Output>
void countByPart(List& entries, Output& output, bool wordFirst, std::string_view listOrder,
                 std::string_view groupOrder, bool foldCase, const YieldFn& yield) {
  std::vector<std::string_view> views = viewsOf(entries, entries.size());
  SortOrder order;
  // The list's own case sensitivity governs the sort of the entries, while foldCase decides which
  // keys and parts are joined.
  countPartViews(views, output, wordFirst, entries.caseSensitive, listOrder, groupOrder, foldCase,
                 yield, order);
  releaseMemory(views);
  // An empty order means the entries stay as they stand; permuting a string list by it would drop
  // them all.
  if (!order.empty()) {
    permuteList(entries, order);
  }
  // The marker is added to an empty list too, unlike in countFrequencies.
  addLine(entries, std::string_view());
}

template <typename Output>
void collectClusters(std::string_view line, int n, Output& output, const YieldFn& yield) {
  if (n < 1) {
    return;
  }
  std::string text;
  text.reserve(line.size() + 2);
  text += ' ';
  text += line;
  text += ' ';
  std::string entry;
  scanClusters(text, n, [&](std::size_t begin, std::size_t length) {
    if (yield) {
      yield();
    }
    // The match is trimmed and wrapped again so that both ends are exactly one blank: a match that
    // begins with a TAB still gives an entry that begins with a blank.
    entry = " ";
    entry += trimView(std::string_view(text).substr(begin, length));
    entry += ' ';
    addLine(output, entry);
  });
}

}  // namespace

void countEntryViews(const std::vector<std::string_view>& entries, EntryList& output,
                     std::string_view sortType, bool foldCase, const YieldFn& yield) {
  // With no entries, output is left alone, so lines it already holds are not sorted either.
  if (!entries.empty()) {
    SortOrder order;
    countViews(entries, output, sortType, foldCase, yield, order);
  }
}

void countPartEntryViews(const std::vector<std::string_view>& entries, EntryList& output,
                         bool wordFirst, std::string_view listOrder, std::string_view groupOrder,
                         bool foldCase, const YieldFn& yield) {
  SortOrder order;
  countPartViews(entries, output, wordFirst, false, listOrder, groupOrder, foldCase, yield, order);
}

void sortCountedLines(EntryList& lines, std::string_view sortType) {
  sortByCountOrEntries(lines, sortType, false);
}

int CompareEntries(const TStringList& list, std::string_view a, std::string_view b) {
  return wordCompare(a, b, !list.caseSensitive);
}

// The sides are swapped to put larger counts first: for "x =5" against "y =2" the call is sign(2,
// 5), which is -1.
int CompareByCount(const TStringList& list, std::string_view a, std::string_view b) {
  return sign(countOfLine(b, list.nameValueSeparator), countOfLine(a, list.nameValueSeparator));
}

int CompareByGroupCount(const TStringList& list, std::string_view a, std::string_view b) {
  return sign(groupCountOfLine(b, list.nameValueSeparator),
              groupCountOfLine(a, list.nameValueSeparator));
}

// The list is not consulted: tags compare without regard to case whatever its setting.
int CompareByTag(const TStringList&, std::string_view a, std::string_view b) {
  return localeCompare(tagKey(a), tagKey(b), true);
}

namespace TDisplay {

void CollectClusters(std::string_view line, int n, TStringList& output, const YieldFn& yield) {
  collectClusters(line, n, output, yield);
}

void CollectClusters(std::string_view line, int n, EntryList& output, const YieldFn& yield) {
  collectClusters(line, n, output, yield);
}

void CountFrequencies(TStringList& entries, TStringList& output, std::string_view sortType,
                      bool foldCase, const YieldFn& yield) {
  countFrequencies(entries, output, sortType, foldCase, yield);
}

void CountFrequencies(EntryList& entries, TStringList& output, std::string_view sortType,
                      bool foldCase, const YieldFn& yield) {
  countFrequencies(entries, output, sortType, foldCase, yield);
}

void CountFrequencies(EntryList& entries, EntryList& output, std::string_view sortType,
                      bool foldCase, const YieldFn& yield) {
  countFrequencies(entries, output, sortType, foldCase, yield);
}

void CountByPart(TStringList& entries, TStringList& output, bool wordFirst,
                 std::string_view listOrder, std::string_view groupOrder, bool foldCase,
                 const YieldFn& yield) {
  countByPart(entries, output, wordFirst, listOrder, groupOrder, foldCase, yield);
}

void CountByPart(EntryList& entries, EntryList& output, bool wordFirst, std::string_view listOrder,
                 std::string_view groupOrder, bool foldCase, const YieldFn& yield) {
  countByPart(entries, output, wordFirst, listOrder, groupOrder, foldCase, yield);
}

Status UnifySeparators(std::string_view line, std::string_view pattern,
                       std::string_view replacement, bool foldCase, std::string& out) {
  if (pattern.empty()) {
    return Status::invalidPattern("empty separator expression");
  }
  Matcher matcher;
  Status status = matcher.compile(pattern, {.caseInsensitive = foldCase});
  if (!status.isOk()) {
    return status;
  }
  // The result is built in a local string, so a failed replacement leaves out as it was, and line
  // may be a view into out.
  std::string replaced;
  status = matcher.replaceAll(line, replacement, replaced);
  if (!status.isOk()) {
    return status;
  }
  out = trim(replaced);
  return Status::ok();
}

}  // namespace TDisplay
}  // namespace velmora
