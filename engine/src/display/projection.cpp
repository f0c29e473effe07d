#include "velmora/projection.h"

#include <algorithm>
#include <utility>

#include "display/ordered_document.h"
#include "display/presorted.h"
#include "display/sort_keys.h"
#include "display/token_projector.h"
#include "sort/key_ranks.h"
#include "sort/record_sort.h"
#include "threads/parallel.h"
#include "velmora/code_page.h"
#include "velmora/display_records.h"
#include "velmora/text.h"
#include "velmora/tokens.h"

namespace velmora {

template <typename Key>
void applyRecordOrder(DisplayRecords& records, std::size_t lo, const std::vector<Key>& order) {
  // The records are 32 bytes each: gathered into a new array and copied
  // back, on every core for many.
  std::vector<DisplayRecords::Ref> sorted(order.size());
  std::vector<DisplayRecords::Ref>& refs = records.m_refs;
  parallelFor(order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      sorted[k] = refs[lo + order[k].index];
    }
  });
  if (lo == 0 && sorted.size() == refs.size()) {
    refs.swap(sorted);
    return;
  }
  std::copy(sorted.begin(), sorted.end(), refs.begin() + static_cast<std::ptrdiff_t>(lo));
}

template <typename Key>
DisplayRecords joinRecordsInOrder(std::vector<DisplayRecords>&& parts,
                                  const std::vector<Key>& order) {
  std::vector<std::size_t> starts(parts.size() + 1, 0);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    starts[p + 1] = starts[p] + parts[p].size();
  }
  // Each record numbered in place and found through one table, filled in
  // the records' own order: the gather that follows then reads the table
  // and the record, and searches no part.
  using Ref = DisplayRecords::Ref;
  std::vector<const Ref*> refOf(starts.back());
  parallelFor(refOf.size(), [&](std::size_t begin, std::size_t end) {
    auto p = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), begin) -
                                      starts.begin() - 1);
    for (std::size_t k = begin; k < end; ++p) {
      const std::size_t stop = std::min(end, starts[p + 1]);
      Ref* ref = parts[p].m_refs.data() + (k - starts[p]);
      const auto offset = static_cast<int32_t>(starts[p]);
      for (; k < stop; ++k, ++ref) {
        ref->hitIndex += offset;
        refOf[k] = ref;
      }
    }
  });
  DisplayRecords out;
  out.m_refs.resize(order.size());
  parallelFor(order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      out.m_refs[k] = *refOf[order[k].index];
    }
  });
  for (DisplayRecords& part : parts) {
    for (auto& arena : part.m_arenas) {
      out.m_arenas.push_back(std::move(arena));
    }
  }
  parts.clear();
  return out;
}

namespace {

using detail::appendReversed;
using detail::KeyForm;
using detail::lowerInPlace;

// Puts records[lo..] in the order of the sorted keys: position k receives the
// record that key k stands for. A large range is gathered into a new array
// on every core (following the permutation's cycles on one thread took
// seconds for millions of records, each move a cache miss); a small one is
// permuted in place, cycle by cycle, so that each record moves once.
template <typename Key>
void applyOrder(TArrResultStr& records, int lo, const std::vector<Key>& keys) {
  const std::size_t count = keys.size();
  const auto first = static_cast<std::size_t>(lo);
  if (count >= kParallelMinimum) {
    TArrResultStr sorted(count);
    parallelFor(count, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        sorted[k] = std::move(records[first + keys[k].index]);
      }
    });
    if (first == 0 && count == records.size()) {
      records.swap(sorted);
      return;
    }
    parallelFor(count, [&](std::size_t begin, std::size_t end) {
      std::move(sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                sorted.begin() + static_cast<std::ptrdiff_t>(end),
                records.begin() + static_cast<std::ptrdiff_t>(first + begin));
    });
    return;
  }
  const auto at = [&](std::size_t k) -> TResultStr& { return records[first + k]; };
  std::vector<bool> placed(count, false);
  for (std::size_t start = 0; start < count; ++start) {
    if (placed[start]) {
      continue;
    }
    placed[start] = true;
    if (keys[start].index == start) {
      continue;
    }
    TResultStr held = std::move(at(start));
    std::size_t k = start;
    for (;;) {
      const std::size_t from = keys[k].index;
      if (from == start) {
        at(k) = std::move(held);
        break;
      }
      at(k) = std::move(at(from));
      placed[from] = true;
      k = from;
    }
  }
}

// Builds every record's key once. A key is a pure function of its record, so
// sorting the keys with their positions makes exactly the comparisons and
// exchanges that sorting the records would; the records are then put in the
// resulting order in one pass.
// A record's place in the range before a sort; left unwritten when made, as
// the order of millions is filled on every core.
struct Position {
  Position() {}  // NOLINT(modernize-use-equals-default)
  uint32_t index;
};

template <typename Key>
void applyOrder(DisplayRecords& records, int lo, const std::vector<Key>& keys) {
  applyRecordOrder(records, static_cast<std::size_t>(lo), keys);
}

// The order the record quicksort leaves keys in (keys[k].index == k before;
// folds: compared with their ASCII letters lowered); keys are left sorted or
// as they were.
std::vector<Position> orderOfKeys(std::vector<detail::KeyedIndex>& keys, bool folds) {
  const std::size_t count = keys.size();
  // The compares as lambdas, so that the sort inlines them.
  std::vector<Position> order(count);
  std::vector<uint64_t> ranked;
  if (!folds && count >= kParallelMinimum && detail::rankedOrder(keys, ranked)) {
    parallelFor(count, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        order[k].index = static_cast<uint32_t>(ranked[k]);
      }
    });
  } else {
    if (folds) {
      detail::sortRecordsInParallel(keys,
                                    [](const detail::KeyedIndex& a, const detail::KeyedIndex& b) {
                                      return detail::compareFoldedKeys(a, b);
                                    });
    } else {
      detail::sortRecordsInParallel(keys,
                                    [](const detail::KeyedIndex& a, const detail::KeyedIndex& b) {
                                      return detail::compareKeys(a, b);
                                    });
    }
    parallelFor(count, [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        order[k].index = keys[k].index;
      }
    });
  }
  return order;
}

// Records from which a case-blind key as written is compared in place.
constexpr std::size_t kFoldedKeysFrom = std::size_t{1} << 24;

template <typename Records, typename Field>
void sortByTextKey(Records& records, int lo, int hi, Field field, KeyForm form, bool lower) {
  if (records.empty() || lo >= hi) {
    return;
  }
  const std::size_t count = static_cast<std::size_t>(hi - lo + 1);
  std::vector<detail::KeyedIndex> keys(count);
  const unsigned parts = workerCount(count);
  std::vector<std::string> arenas(parts);
  // Keys are written out, reversed or lowered as the sort asks, into
  // compact arenas that the sort reads faster than the records' texts. For
  // tens of millions of records the lowered copies would take gigabytes: a
  // key as written is then read in place and lowered as it is compared,
  // which orders the keys the same.
  const bool folds = lower && form == KeyForm::AsWritten && count > kFoldedKeysFrom;
  const bool copy = form == KeyForm::Reversed || (lower && !folds);
  runInParts(count, parts, {},
             [&](unsigned part, std::size_t begin, std::size_t end, const YieldFn&) {
               if (!copy) {
                 for (std::size_t k = begin; k < end; ++k) {
                   const std::string_view text = field(records[static_cast<std::size_t>(lo) + k]);
                   keys[k] = folds ? detail::foldedKeyedIndex(text.data(), text.size(), k)
                                   : detail::keyedIndex(text.data(), text.size(), k);
                 }
                 return;
               }
               std::string& arena = arenas[part];
               std::size_t total = 0;
               for (std::size_t k = begin; k < end; ++k) {
                 total += field(records[static_cast<std::size_t>(lo) + k]).size() + 1;
               }
               arena.reserve(total);
               std::vector<std::pair<std::size_t, std::size_t>> ranges(end - begin);
               for (std::size_t k = begin; k < end; ++k) {
                 const std::string_view text = field(records[static_cast<std::size_t>(lo) + k]);
                 if (form == KeyForm::Reversed) {
                   ranges[k - begin] = appendReversed(arena, text);
                 } else {
                   ranges[k - begin] = {arena.size(), text.size()};
                   arena += text;
                 }
               }
               if (lower) {
                 lowerInPlace(arena.data(), arena.size());
               }
               for (std::size_t k = begin; k < end; ++k) {
                 const auto& [offset, size] = ranges[k - begin];
                 keys[k] = detail::keyedIndex(arena.data() + offset, size, k);
               }
             });
  std::vector<Position> order = orderOfKeys(keys, folds);
  // Only the order is wanted now: the key texts and the keys go before the
  // records are gathered anew.
  std::vector<std::string>().swap(arenas);
  std::vector<detail::KeyedIndex>().swap(keys);
  applyOrder(records, lo, order);
}

}  // namespace

namespace {

struct ProjectionModes {
  std::string_view left;
  std::string_view center;
  std::string_view right;
};

// width := the wider of width and text's display width. A text is never
// wider than its bytes (a wide character takes at least three), so a text
// of no more bytes than width is not measured.
void widenTo(int& width, CodePage cp, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(width)) {
    width = std::max(width, displayWidth(cp, text));
  }
}

// Hits projected by a worker at a time.
constexpr std::size_t kProjectedBlock = std::size_t{1} << 12;

// Projects hits [from, to) of source into records from..to-1 of builder,
// in parts side by side (part p writing into the builder's part p), the
// widths of each part growing in partWidths. The parts take blocks of hits
// in turn rather than a fixed share each, so that a worker held up (on a
// busy machine, waiting for its time slice) does not hold up the rest.
// With a yield, the calling thread's part first projects the first share
// of blocks itself, yielding before each hit: however the others run, it
// yields at least once per part-count hits.
void projectRange(const ProjectionModes& modes, const HitList& source, std::size_t from,
                  std::size_t to, DisplayRecords::Builder& builder,
                  std::vector<TColumnWidths>& partWidths, std::string_view sepClass,
                  const YieldFn& yield) {
  const CodePage cp = activeCodePage();
  const std::size_t blocks = (to - from + kProjectedBlock - 1) / kProjectedBlock;
  const auto parts = static_cast<unsigned>(partWidths.size());
  const std::size_t callersShare = yield ? (blocks + parts - 1) / parts : 0;
  ItemsInTurn blocksInTurn(blocks, callersShare);
  runInParts(parts, parts, yield,
             [&](unsigned part, std::size_t, std::size_t, const YieldFn& partYield) {
               const detail::TokenProjector projector(sepClass);
               TColumnWidths& widths = partWidths[part];
               std::string left;
               std::string center;
               std::string right;
               const auto project = [&](std::size_t block) {
                 const std::size_t begin = from + block * kProjectedBlock;
                 const std::size_t end = std::min(to, begin + kProjectedBlock);
                 DisplayRecords::Builder::Writer writer = builder.writer(part, begin);
                 for (std::size_t i = begin; i < end; ++i) {
                   if (partYield) {
                     partYield();
                   }
                   const HitView hit = source[i];
                   projector.project(hit.Left, modes.left, left);
                   projector.project(hit.Center, modes.center, center);
                   projector.project(hit.Right, modes.right, right);
                   writer.add(left, center, right, hit.FileName, static_cast<int32_t>(i));
                   widenTo(widths.LeftWidth, cp, left);
                   widenTo(widths.CenterWidth, cp, center);
                   widenTo(widths.RightWidth, cp, right);
                 }
               };
               if (part == 0) {
                 for (std::size_t block = 0; block < callersShare; ++block) {
                   project(block);
                 }
               }
               for (std::size_t block = 0; blocksInTurn.take(block);) {
                 project(block);
               }
             });
}

TColumnWidths widest(const std::vector<TColumnWidths>& partWidths) {
  TColumnWidths widths;
  for (const auto& w : partWidths) {
    widths.LeftWidth = std::max(widths.LeftWidth, w.LeftWidth);
    widths.CenterWidth = std::max(widths.CenterWidth, w.CenterWidth);
    widths.RightWidth = std::max(widths.RightWidth, w.RightWidth);
  }
  return widths;
}

// Hits projected at a time when they go once projected.
constexpr std::size_t kReleaseSlice = std::size_t{1} << 20;

}  // namespace

void ProjectHits(std::string_view LeftMode, std::string_view CenterMode, std::string_view RightMode,
                 const HitList& Source, DisplayRecords& Out, TColumnWidths& Widths,
                 std::string_view SepClass, const YieldFn& yield) {
  const unsigned parts = workerCount(Source.size());
  std::vector<TColumnWidths> partWidths(parts);
  DisplayRecords::Builder builder(Source.size(), parts);
  projectRange({LeftMode, CenterMode, RightMode}, Source, 0, Source.size(), builder, partWidths,
               SepClass, yield);
  Out = builder.take();
  Widths = widest(partWidths);
}

void ProjectHits(std::string_view LeftMode, std::string_view CenterMode, std::string_view RightMode,
                 HitList&& Source, DisplayRecords& Out, TColumnWidths& Widths,
                 std::string_view SepClass, const YieldFn& yield) {
  const std::size_t count = Source.size();
  const unsigned parts = workerCount(count);
  std::vector<TColumnWidths> partWidths(parts);
  DisplayRecords::Builder builder(count, parts);
  for (std::size_t from = 0; from < count; from += kReleaseSlice) {
    const std::size_t to = std::min(count, from + kReleaseSlice);
    projectRange({LeftMode, CenterMode, RightMode}, Source, from, to, builder, partWidths, SepClass,
                 yield);
    Source.releaseBefore(to);
  }
  Source.clear();
  Out = builder.take();
  Widths = widest(partWidths);
}

void ProjectHits(std::string_view LeftMode, std::string_view CenterMode, std::string_view RightMode,
                 const HitList& Source, TArrResultStr& Out, TColumnWidths& Widths,
                 std::string_view SepClass, const YieldFn& yield) {
  DisplayRecords records;
  ProjectHits(LeftMode, CenterMode, RightMode, Source, records, Widths, SepClass, yield);
  Out = records.records();
}

namespace {

struct FreqIndex {
  int32_t freq;
  uint32_t index;
};

}  // namespace

std::vector<uint32_t> freqOrder(const std::vector<int32_t>& freqs) {
  std::vector<FreqIndex> keys(freqs.size());
  for (std::size_t k = 0; k < freqs.size(); ++k) {
    keys[k] = {freqs[k], static_cast<uint32_t>(k)};
  }
  detail::sortRecordsInParallel(keys, [](const FreqIndex& a, const FreqIndex& b) {
    return a.freq > b.freq ? -1 : (a.freq < b.freq ? 1 : 0);
  });
  std::vector<uint32_t> order(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    order[k] = keys[k].index;
  }
  return order;
}

namespace detail {

DisplayRecords joinedInKeyOrder(std::vector<DisplayRecords>&& parts,
                                std::vector<KeyedIndex>& keys) {
  if (keys.size() < 2) {
    keys.clear();
    return DisplayRecords::joined(std::move(parts));
  }
  const std::vector<Position> order = orderOfKeys(keys, false);
  std::vector<KeyedIndex>().swap(keys);
  return joinRecordsInOrder(std::move(parts), order);
}

}  // namespace detail

namespace TDisplay {

void SplitOnSpace(std::string_view Text, TStringList& List) {
  List.clear();
  std::size_t start = 0;
  for (std::size_t k = 0; k < Text.size(); ++k) {
    if (isTokenBlank(Text[k])) {
      List.add(std::string(Text.substr(start, k - start)));
      start = k + 1;
    }
  }
  List.add(std::string(Text.substr(start)));
}

std::string LeftKey(std::string_view Text, bool CaseSensitive) {
  TStringList pieces;
  SplitOnSpace(Text, pieces);
  std::string joined;
  for (std::size_t k = pieces.size(); k-- > 0;) {
    joined += pieces[k];
    joined += ' ';
  }
  joined = trim(joined);
  return CaseSensitive ? joined : asciiLower(joined);
}

std::string CenterKey(std::string_view Text, bool AsWritten, bool CaseSensitive) {
  if (!AsWritten) {
    return LeftKey(Text, CaseSensitive);
  }
  return CaseSensitive ? std::string(Text) : asciiLower(Text);
}

namespace {

template <typename Records>
void sortByFile(Records& records, int lo, int hi) {
  sortByTextKey(
      records, lo, hi, [](const auto& r) -> std::string_view { return r.FileName; },
      KeyForm::AsWritten, true);
}

template <typename Records>
void sortByLeft(Records& records, int lo, int hi, bool caseSensitive) {
  sortByTextKey(
      records, lo, hi, [](const auto& r) -> std::string_view { return r.Left; }, KeyForm::Reversed,
      !caseSensitive);
}

template <typename Records>
void sortByCenter(Records& records, int lo, int hi, std::string_view sortName, bool caseSensitive) {
  KeyForm form;
  if (sortName == kSortCenterL) {
    form = KeyForm::AsWritten;
  } else if (sortName == kSortCenterR) {
    form = KeyForm::Reversed;
  } else {
    return;
  }
  sortByTextKey(
      records, lo, hi, [](const auto& r) -> std::string_view { return r.Center; }, form,
      !caseSensitive);
}

template <typename Records>
void sortByRight(Records& records, int lo, int hi, bool caseSensitive) {
  sortByTextKey(
      records, lo, hi, [](const auto& r) -> std::string_view { return r.Right; },
      KeyForm::AsWritten, !caseSensitive);
}

}  // namespace

void SortByFile(TArrResultStr& Records, int Lo, int Hi) {
  sortByFile(Records, Lo, Hi);
}
void SortByLeft(TArrResultStr& Records, int Lo, int Hi, bool CaseSensitive) {
  sortByLeft(Records, Lo, Hi, CaseSensitive);
}
void SortByCenter(TArrResultStr& Records, int Lo, int Hi, std::string_view SortName,
                  bool CaseSensitive) {
  sortByCenter(Records, Lo, Hi, SortName, CaseSensitive);
}
void SortByRight(TArrResultStr& Records, int Lo, int Hi, bool CaseSensitive) {
  sortByRight(Records, Lo, Hi, CaseSensitive);
}

void SortByFile(DisplayRecords& Records, int Lo, int Hi) {
  sortByFile(Records, Lo, Hi);
}
void SortByLeft(DisplayRecords& Records, int Lo, int Hi, bool CaseSensitive) {
  sortByLeft(Records, Lo, Hi, CaseSensitive);
}
void SortByCenter(DisplayRecords& Records, int Lo, int Hi, std::string_view SortName,
                  bool CaseSensitive) {
  sortByCenter(Records, Lo, Hi, SortName, CaseSensitive);
}
void SortByRight(DisplayRecords& Records, int Lo, int Hi, bool CaseSensitive) {
  sortByRight(Records, Lo, Hi, CaseSensitive);
}

void SortByFreq(TArrResultStr& Records, int Lo, int Hi) {
  if (Records.empty() || Lo >= Hi) {
    return;
  }
  const std::size_t count = static_cast<std::size_t>(Hi - Lo + 1);
  std::vector<int32_t> freqs(count);
  for (std::size_t k = 0; k < count; ++k) {
    freqs[k] = Records[static_cast<std::size_t>(Lo) + k].Freq;
  }
  const std::vector<uint32_t> order = freqOrder(freqs);
  std::vector<FreqIndex> keys(count);
  for (std::size_t k = 0; k < count; ++k) {
    keys[k].index = order[k];
  }
  applyOrder(Records, Lo, keys);
}

}  // namespace TDisplay
}  // namespace velmora
