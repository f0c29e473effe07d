#include "collocates/collocate_grouping.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <unordered_map>

#include "counting/clusters.h"
#include "sort/decimal_order.h"
#include "text/collation.h"
#include "threads/parallel.h"
#include "velmora/string_list.h"
#include "velmora/text.h"

namespace velmora {
namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
using TextIds = std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>>;

uint32_t intern(TextIds& ids, std::vector<std::string>& texts, std::string_view text) {
  auto it = ids.find(text);
  if (it == ids.end()) {
    it = ids.emplace(std::string(text), static_cast<uint32_t>(texts.size())).first;
    texts.emplace_back(text);
  }
  return it->second;
}

int bitsFor(std::size_t values) {
  int bits = 0;
  while (bits < 64 && (std::size_t{1} << bits) < values) {
    ++bits;
  }
  return bits;
}

// The classes of one table: the keys that the grouping's compare rule holds
// equal (case variants, when case is ignored) form one class, whose entries
// make one group line.
struct KeyClasses {
  std::vector<std::string> keys;
  std::vector<uint32_t> classOfKey;
  std::vector<uint32_t> variantOfKey;  // its number among its class's keys
  std::vector<uint32_t> keyOfToken;
  std::vector<uint32_t> classOfToken;
  std::vector<uint32_t> representative;  // a key of each class
  std::size_t mostVariants = 1;
};

// False when a key holds a byte up to the blank: trimming and the TAB of the
// group lines would then take part in the order.
bool classify(const CollocateSlots& slots, const CollocateKeyOf& keyOf, bool ignoreCase,
              KeyClasses& out) {
  TextIds keyIds;
  std::vector<uint32_t>& keyOfToken = out.keyOfToken;
  keyOfToken.resize(slots.tokenCount());
  for (uint32_t t = 0; t < slots.tokenCount(); ++t) {
    const std::string_view key = keyOf(slots.token(t));
    for (const char c : key) {
      if (static_cast<unsigned char>(c) <= 32) {
        return false;
      }
    }
    keyOfToken[t] = intern(keyIds, out.keys, key);
  }
  TextIds classIds;
  std::vector<std::string> classTexts;
  std::vector<uint32_t> variants;
  out.classOfKey.resize(out.keys.size());
  out.variantOfKey.resize(out.keys.size());
  for (uint32_t k = 0; k < out.keys.size(); ++k) {
    const uint32_t c = ignoreCase ? intern(classIds, classTexts, asciiLower(out.keys[k])) : k;
    if (c >= out.representative.size()) {
      out.representative.push_back(k);
      variants.push_back(0);
    }
    out.classOfKey[k] = c;
    out.variantOfKey[k] = variants[c]++;
    out.mostVariants = std::max<std::size_t>(out.mostVariants, variants[c]);
  }
  out.classOfToken.resize(slots.tokenCount());
  for (uint32_t t = 0; t < slots.tokenCount(); ++t) {
    out.classOfToken[t] = out.classOfKey[keyOfToken[t]];
  }
  return true;
}

// The slots of one hit within the spans, as classes and keys.
struct HitSlots {
  std::array<uint32_t, 2 * kSlotCount> classes;
  std::array<uint32_t, 2 * kSlotCount> tokens;
  int size = 0;
};

class SpanReader {
 public:
  SpanReader(const CollocateSlots& slots, const std::vector<uint32_t>& classOfToken, int leftSpan,
             int rightSpan)
      : m_slots(slots), m_classOfToken(classOfToken), m_left(leftSpan), m_right(rightSpan) {}

  void read(std::size_t hit, HitSlots& out) const {
    const uint32_t* row = m_slots.row(hit);
    out.size = 0;
    const auto take = [&](uint32_t token) {
      if (token != CollocateSlots::kNoCollocate) {
        out.classes[static_cast<std::size_t>(out.size)] = m_classOfToken[token];
        out.tokens[static_cast<std::size_t>(out.size)] = token;
        ++out.size;
      }
    };
    for (int k = 0; k < m_left; ++k) {
      take(row[k]);
    }
    for (int k = 0; k < m_right; ++k) {
      take(row[m_slots.leftHeld() + k]);
    }
  }

 private:
  const CollocateSlots& m_slots;
  const std::vector<uint32_t>& m_classOfToken;
  int m_left;
  int m_right;
};

// Calls take(class) once for each distinct class among the hit's slots.
template <typename Take>
void forDistinct(const HitSlots& hit, Take&& take) {
  for (int i = 0; i < hit.size; ++i) {
    const uint32_t c = hit.classes[static_cast<std::size_t>(i)];
    bool seen = false;
    for (int k = 0; k < i && !seen; ++k) {
      seen = hit.classes[static_cast<std::size_t>(k)] == c;
    }
    if (!seen) {
      take(c);
    }
  }
}

// Splits [0, count) into parts ranges of about equal weight.
std::vector<std::size_t> weightedBounds(const std::vector<std::size_t>& weights, unsigned parts) {
  const std::size_t total = std::accumulate(weights.begin(), weights.end(), std::size_t{0});
  std::vector<std::size_t> bounds{0};
  std::size_t sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (bounds.size() < parts && sum * parts >= total * bounds.size() && i + 1 < weights.size()) {
      bounds.push_back(i + 1);
    }
  }
  bounds.push_back(weights.size());
  return bounds;
}

// The key of the last entry of each class's run, read from the entries
// sorted with the list quicksort as groupKeyedHits sorts them: each entry
// one number, its class's rank, then its hit's rank, then (compared by
// neither) which of its class's keys it is. False when those do not fit in
// 63 bits.
bool lastKeysBySort(const CollocateSlots& slots, const KeyClasses& classes,
                    const SpanReader& reader, const std::vector<uint32_t>& byRank,
                    const std::vector<uint64_t>& entryCount, std::vector<uint32_t>& keyOfClass) {
  const std::size_t hitCount = slots.hitCount();
  const int rankBits = bitsFor(byRank.size());
  const int hitBits = bitsFor(hitCount);
  const int variantBits = bitsFor(classes.mostVariants);
  if (rankBits + hitBits + variantBits > 63) {
    return false;
  }
  std::vector<uint64_t> rankOfClass(classes.representative.size(), 0);
  for (std::size_t r = 0; r < byRank.size(); ++r) {
    rankOfClass[byRank[r]] = r;
  }
  std::vector<uint64_t> hitRank(hitCount);
  {
    const std::vector<uint32_t> byDecimal = descendingDecimalOrder(hitCount);
    for (std::size_t k = 0; k < hitCount; ++k) {
      hitRank[byDecimal[k]] = hitCount - 1 - k;
    }
  }
  // The entries in the order they are collected: hit by hit, left slots
  // then right slots.
  std::vector<std::size_t> entryStart(hitCount + 1, 0);
  {
    HitSlots hit;
    for (std::size_t h = 0; h < hitCount; ++h) {
      reader.read(h, hit);
      entryStart[h + 1] = entryStart[h] + static_cast<std::size_t>(hit.size);
    }
  }
  std::vector<uint64_t> entries(entryStart[hitCount]);
  parallelFor(hitCount, [&](std::size_t begin, std::size_t end) {
    HitSlots hit;
    for (std::size_t h = begin; h < end; ++h) {
      reader.read(h, hit);
      for (int i = 0; i < hit.size; ++i) {
        const uint32_t c = hit.classes[static_cast<std::size_t>(i)];
        const uint32_t key = classes.keyOfToken[hit.tokens[static_cast<std::size_t>(i)]];
        entries[entryStart[h] + static_cast<std::size_t>(i)] =
            (rankOfClass[c] << (hitBits + variantBits)) | (hitRank[h] << variantBits) |
            classes.variantOfKey[key];
      }
    }
  });
  entryStart = {};
  hitRank = {};
  auto compare = [variantBits](uint64_t a, uint64_t b) {
    a >>= variantBits;
    b >>= variantBits;
    return a < b ? -1 : (a > b ? 1 : 0);
  };
  if (entries.size() > 1) {
    sortRangesInParallel(
        0, static_cast<long>(entries.size()) - 1, parallelSortDepth(entries.size()),
        [&](long lo, long hi, long& i, long& j) {
          listQuickSortPartition(entries, lo, hi, compare, i, j);
        },
        [&](long lo, long hi) { listQuickSort(entries, lo, hi, compare); });
  }
  // Keys of a class by their number among its keys.
  std::vector<std::vector<uint32_t>> keysOfClass(classes.representative.size());
  for (uint32_t k = 0; k < classes.keys.size(); ++k) {
    keysOfClass[classes.classOfKey[k]].push_back(k);
  }
  const uint64_t variantMask = variantBits == 0 ? 0 : (~uint64_t{0} >> (64 - variantBits));
  std::size_t end = 0;
  for (const uint32_t c : byRank) {
    end += entryCount[c];
    keyOfClass[c] = keysOfClass[c][entries[end - 1] & variantMask];
  }
  return true;
}

// The entries of each class, and the first hit holding it in descending
// decimal order (the last of its run).
struct ClassEntries {
  std::vector<uint64_t> count;     // per class
  std::vector<uint32_t> firstHit;  // per class; kNoHit where count is 0
};
constexpr uint32_t kNoHit = UINT32_MAX;

// Counted per part of the hits in descending decimal order, side by side,
// then joined in part order.
ClassEntries countClassEntries(const SpanReader& reader, std::size_t hitCount,
                               std::size_t classCount, const YieldFn& yield) {
  std::vector<uint32_t> byDecimal;
  runWhileYielding(hitCount, yield, [&] { byDecimal = descendingDecimalOrder(hitCount); });
  const unsigned parts = workerCount(hitCount);
  std::vector<std::vector<uint64_t>> partEntries(parts);
  std::vector<std::vector<uint32_t>> partFirst(parts);
  runInParts(hitCount, parts, yield,
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               std::vector<uint64_t>& entries = partEntries[part];
               std::vector<uint32_t>& first = partFirst[part];
               entries.assign(classCount, 0);
               first.assign(classCount, kNoHit);
               HitSlots hit;
               for (std::size_t k = begin; k < end; ++k) {
                 if (partYield && (k & 0x3FF) == 0) {
                   partYield();
                 }
                 const uint32_t h = byDecimal[k];
                 reader.read(h, hit);
                 for (int i = 0; i < hit.size; ++i) {
                   const uint32_t c = hit.classes[static_cast<std::size_t>(i)];
                   if (entries[c]++ == 0) {
                     first[c] = h;
                   }
                 }
               }
             });
  byDecimal = {};
  ClassEntries joined{.count = std::vector<uint64_t>(classCount, 0),
                      .firstHit = std::vector<uint32_t>(classCount, kNoHit)};
  runWhileYielding(hitCount, yield, [&] {
    for (unsigned part = 0; part < parts; ++part) {
      const std::vector<uint64_t>& entries = partEntries[part];
      const std::vector<uint32_t>& first = partFirst[part];
      for (std::size_t c = 0; c < classCount; ++c) {
        joined.count[c] += entries[c];
        if (joined.firstHit[c] == kNoHit) {
          joined.firstHit[c] = first[c];
        }
      }
    }
  });
  return joined;
}

// The same from tallied slots: each class's tokens' entries and first hits.
ClassEntries tallyClassEntries(const CollocateSlots& slots, const KeyClasses& classes) {
  const std::size_t classCount = classes.representative.size();
  ClassEntries joined{.count = std::vector<uint64_t>(classCount, 0),
                      .firstHit = std::vector<uint32_t>(classCount, kNoHit)};
  for (uint32_t t = 0; t < slots.tokenCount(); ++t) {
    const uint32_t c = classes.classOfToken[t];
    joined.count[c] += slots.tokenEntries(t);
    const uint32_t hit = slots.tokenFirstHit(t);
    if (joined.firstHit[c] == kNoHit || decimalComesFirst(hit, joined.firstHit[c])) {
      joined.firstHit[c] = hit;
    }
  }
  return joined;
}

// Each class's key from tallied slots: the tokens of its first hit are
// those of the class whose own first hit it is. False where they give
// several keys: only the sort of every entry decides then.
bool tallyLastKeys(const CollocateSlots& slots, const KeyClasses& classes,
                   const ClassEntries& entries, std::vector<uint32_t>& keyOfClass) {
  keyOfClass.assign(classes.representative.size(), UINT32_MAX);
  for (uint32_t t = 0; t < slots.tokenCount(); ++t) {
    const uint32_t c = classes.classOfToken[t];
    if (slots.tokenFirstHit(t) != entries.firstHit[c]) {
      continue;
    }
    const uint32_t key = classes.keyOfToken[t];
    if (keyOfClass[c] == UINT32_MAX) {
      keyOfClass[c] = key;
    } else if (keyOfClass[c] != key) {
      return false;
    }
  }
  return true;
}

// The classes that occur, in the order of their runs: by "KEY#" of a key of
// each under the grouping's compare rule.
std::vector<uint32_t> classesInRunOrder(const KeyClasses& classes, const ClassEntries& entries,
                                        bool ignoreCase, std::size_t hitCount,
                                        const YieldFn& yield) {
  const std::size_t classCount = classes.representative.size();
  std::vector<uint32_t> byRank;
  for (uint32_t c = 0; c < classCount; ++c) {
    if (entries.count[c] > 0) {
      byRank.push_back(c);
    }
  }
  if (byRank.empty()) {
    return byRank;
  }
  TStringList rule;
  rule.caseSensitive = !ignoreCase;
  runWhileYielding(hitCount, yield, [&] {
    std::vector<std::string> marked(classCount);
    for (const uint32_t c : byRank) {
      marked[c] = classes.keys[classes.representative[c]] + '#';
    }
    std::sort(byRank.begin(), byRank.end(), [&](uint32_t a, uint32_t b) {
      return CompareEntries(rule, marked[a], marked[b]) < 0;
    });
  });
  return byRank;
}

// Each class's key: the key of its last hit's slots, unless they hold
// several of its keys, when the sort decides. False when it cannot.
bool lastKeysOfClasses(const CollocateSlots& slots, const KeyClasses& classes,
                       const SpanReader& reader, const std::vector<uint32_t>& byRank,
                       const ClassEntries& entries, const YieldFn& yield,
                       std::vector<uint32_t>& keyOfClass) {
  keyOfClass.assign(classes.representative.size(), UINT32_MAX);
  bool undecided = false;
  for (const uint32_t c : byRank) {
    HitSlots hit;
    reader.read(entries.firstHit[c], hit);
    for (int i = 0; i < hit.size; ++i) {
      if (hit.classes[static_cast<std::size_t>(i)] != c) {
        continue;
      }
      const uint32_t key = classes.keyOfToken[hit.tokens[static_cast<std::size_t>(i)]];
      if (keyOfClass[c] == UINT32_MAX) {
        keyOfClass[c] = key;
      } else if (keyOfClass[c] != key) {
        undecided = true;
      }
    }
  }
  if (!undecided) {
    return true;
  }
  bool decided = false;
  runWhileYielding(slots.hitCount(), yield, [&] {
    decided = lastKeysBySort(slots, classes, reader, byRank, entries.count, keyOfClass);
  });
  return decided;
}

// The lines' heads "KEY\tCOUNT\t", in the order the table sorts them: with
// no blank or control byte in a key and no two keys alike, "KEY" TAB decides
// every compare. Sets classOfLine to each line's class.
std::vector<std::string> sortedHeads(const KeyClasses& classes, std::vector<uint32_t>&& byRank,
                                     const std::vector<uint32_t>& keyOfClass,
                                     const ClassEntries& entries, bool ignoreCase,
                                     std::size_t hitCount, const YieldFn& yield,
                                     std::vector<uint32_t>& classOfLine) {
  std::vector<std::string> heads(classes.representative.size());
  for (const uint32_t c : byRank) {
    heads[c] = classes.keys[keyOfClass[c]] + '\t';
  }
  std::vector<uint32_t> byLine = std::move(byRank);
  runWhileYielding(hitCount, yield, [&] {
    std::sort(byLine.begin(), byLine.end(), [&](uint32_t a, uint32_t b) {
      return localeCompare(heads[a], heads[b], ignoreCase) < 0;
    });
  });
  std::vector<std::string> lineHeads(byLine.size());
  char number[24];
  for (std::size_t i = 0; i < byLine.size(); ++i) {
    std::string& head = lineHeads[i];
    head = std::move(heads[byLine[i]]);
    head.append(number,
                std::to_chars(number, number + sizeof number, entries.count[byLine[i]]).ptr);
    head += '\t';
  }
  classOfLine = std::move(byLine);
  return lineHeads;
}

}  // namespace

// groupKeyedHits sorts the entries by (rank of "KEY#", rank of the hit's
// decimal), so each class's entries form one run, the run's count is its
// entries, its hit list the distinct hits in descending byte order of their
// decimals, and its key the key of the run's last entry. Those are counted
// here directly. Only which case variant comes last, where the last hit
// holds several, depends on the quicksort's exchanges: then the sort itself
// is run, on one packed number per entry. The hit lists are left to
// slotGroupHits and slotGroupLines: most runs never read one.
bool groupSlotCollocates(const CollocateSlots& slots, const CollocateKeyOf& keyOf, int leftSpan,
                         int rightSpan, bool ignoreCase, SlotGroups& groups, const YieldFn& yield) {
  if (!localeIsByteOrder()) {
    return false;
  }
  // The steps on one thread run beside the calling one, which keeps
  // yielding, once the hits are many.
  const std::size_t hitCount = slots.hitCount();
  KeyClasses classes;
  bool classified = false;
  runWhileYielding(hitCount, yield,
                   [&] { classified = classify(slots, keyOf, ignoreCase, classes); });
  if (!classified) {
    return false;
  }
  leftSpan = std::clamp(leftSpan, 0, slots.leftHeld());
  rightSpan = std::clamp(rightSpan, 0, slots.rightHeld());
  if (slots.tallied() && (leftSpan != slots.leftHeld() || rightSpan != slots.rightHeld())) {
    return false;  // the tallies count every held slot
  }
  const SpanReader reader(slots, classes.classOfToken, leftSpan, rightSpan);
  const ClassEntries entries =
      slots.tallied() ? tallyClassEntries(slots, classes)
                      : countClassEntries(reader, hitCount, classes.representative.size(), yield);
  std::vector<uint32_t> byRank = classesInRunOrder(classes, entries, ignoreCase, hitCount, yield);
  if (byRank.empty()) {
    groups = SlotGroups{.leftSpan = leftSpan, .rightSpan = rightSpan};
    return true;
  }
  if (classes.keys[classes.representative[byRank.back()]].empty()) {
    return false;  // the end marker would join the last run
  }
  std::vector<uint32_t> keyOfClass;
  if (slots.tallied()
          ? !tallyLastKeys(slots, classes, entries, keyOfClass)
          : !lastKeysOfClasses(slots, classes, reader, byRank, entries, yield, keyOfClass)) {
    return false;
  }
  SlotGroups made{.leftSpan = leftSpan, .rightSpan = rightSpan};
  made.heads = sortedHeads(classes, std::move(byRank), keyOfClass, entries, ignoreCase, hitCount,
                           yield, made.classOfLine);
  made.classOfToken = std::move(classes.classOfToken);
  groups = std::move(made);
  return true;
}

std::string slotGroupHits(const CollocateSlots& slots, const SlotGroups& groups, std::size_t line) {
  const uint32_t wanted = groups.classOfLine[line];
  const SpanReader reader(slots, groups.classOfToken, groups.leftSpan, groups.rightSpan);
  const std::vector<uint32_t> byDecimal = descendingDecimalOrder(slots.hitCount());
  const unsigned parts = workerCount(byDecimal.size());
  std::vector<std::string> partText(parts);
  parallelParts(byDecimal.size(), parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    std::string& text = partText[part];
    char number[24];
    HitSlots hit;
    for (std::size_t k = begin; k < end; ++k) {
      reader.read(byDecimal[k], hit);
      for (int i = 0; i < hit.size; ++i) {
        if (hit.classes[static_cast<std::size_t>(i)] == wanted) {
          text.append(number, std::to_chars(number, number + sizeof number, byDecimal[k]).ptr);
          text += ',';
          break;
        }
      }
    }
  });
  std::string hits = std::move(partText[0]);
  for (unsigned part = 1; part < parts; ++part) {
    hits += partText[part];
  }
  return hits;
}

namespace {

// Every line's hit list: the distinct hits whose slots hold its class, in
// descending decimal order; line i's are hits[start[i] .. start[i + 1]).
struct LineHitLists {
  std::vector<std::size_t> start;  // line count + 1 bounds
  std::vector<uint32_t> hits;
};

// Two passes over the hits in descending decimal order, per part side by
// side: the distinct hits of each line in each part, then every part's hits
// written at its place in each line's list.
LineHitLists lineHitLists(const CollocateSlots& slots, const SlotGroups& groups,
                          const YieldFn& yield) {
  const std::size_t lineCount = groups.heads.size();
  std::size_t classCount = 0;
  for (const uint32_t c : groups.classOfLine) {
    classCount = std::max<std::size_t>(classCount, c + std::size_t{1});
  }
  std::vector<uint32_t> lineOfClass(classCount, UINT32_MAX);
  for (std::size_t i = 0; i < lineCount; ++i) {
    lineOfClass[groups.classOfLine[i]] = static_cast<uint32_t>(i);
  }
  const SpanReader reader(slots, groups.classOfToken, groups.leftSpan, groups.rightSpan);
  const std::size_t hitCount = slots.hitCount();
  std::vector<uint32_t> byDecimal;
  runWhileYielding(hitCount, yield, [&] { byDecimal = descendingDecimalOrder(hitCount); });

  const unsigned parts = workerCount(hitCount);
  std::vector<std::vector<uint32_t>> partHits(parts);
  runInParts(hitCount, parts, yield,
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               std::vector<uint32_t>& distinct = partHits[part];
               distinct.assign(lineCount, 0);
               HitSlots hit;
               for (std::size_t k = begin; k < end; ++k) {
                 if (partYield && (k & 0x3FF) == 0) {
                   partYield();
                 }
                 reader.read(byDecimal[k], hit);
                 forDistinct(hit, [&](uint32_t c) { ++distinct[lineOfClass[c]]; });
               }
             });
  LineHitLists lists{.start = std::vector<std::size_t>(lineCount + 1, 0)};
  for (std::size_t i = 0; i < lineCount; ++i) {
    std::size_t offset = lists.start[i];
    for (unsigned part = 0; part < parts; ++part) {
      const uint32_t n = partHits[part][i];
      partHits[part][i] = static_cast<uint32_t>(offset - lists.start[i]);
      offset += n;
    }
    lists.start[i + 1] = offset;
  }
  lists.hits.resize(lists.start[lineCount]);
  runInParts(hitCount, parts, yield,
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               std::vector<uint32_t>& next = partHits[part];
               HitSlots hit;
               for (std::size_t k = begin; k < end; ++k) {
                 if (partYield && (k & 0x3FF) == 0) {
                   partYield();
                 }
                 const uint32_t h = byDecimal[k];
                 reader.read(h, hit);
                 forDistinct(hit, [&](uint32_t c) {
                   const uint32_t i = lineOfClass[c];
                   lists.hits[lists.start[i] + next[i]++] = h;
                 });
               }
             });
  return lists;
}

// Each line's head followed by its hit list "HIT,HIT,...,", the lines in
// pieces of about equal length side by side. Empties heads.
std::vector<std::string> joinHeadsAndHits(std::vector<std::string>& heads,
                                          const LineHitLists& lists, const YieldFn& yield) {
  const std::size_t lineCount = heads.size();
  std::vector<std::size_t> weights(lineCount);
  for (std::size_t i = 0; i < lineCount; ++i) {
    weights[i] = lists.start[i + 1] - lists.start[i] + 1;
  }
  const unsigned lineParts = workerCount(lists.start[lineCount]);
  const std::vector<std::size_t> bounds = weightedBounds(weights, lineParts);
  std::vector<std::string> lines(lineCount);
  parallelParts(
      bounds.size() - 1, static_cast<unsigned>(bounds.size() - 1),
      [&](unsigned, std::size_t first, std::size_t last) {
        char number[24];
        for (std::size_t i = bounds[first]; i < bounds[last]; ++i) {
          std::string& line = lines[i];
          line.reserve(heads[i].size() + (lists.start[i + 1] - lists.start[i]) * 8);
          line = std::move(heads[i]);
          for (std::size_t k = lists.start[i]; k < lists.start[i + 1]; ++k) {
            line.append(number, std::to_chars(number, number + sizeof number, lists.hits[k]).ptr);
            line += ',';
          }
        }
      },
      yield);
  heads.clear();
  return lines;
}

}  // namespace

std::vector<std::string> slotGroupLines(const CollocateSlots& slots, SlotGroups& groups,
                                        const YieldFn& yield) {
  const LineHitLists lists = lineHitLists(slots, groups, yield);
  return joinHeadsAndHits(groups.heads, lists, yield);
}

}  // namespace velmora
