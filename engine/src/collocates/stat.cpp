#include "velmora/stat.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <numeric>
#include <utility>

#include "collocates/collocate_grouping.h"
#include "collocates/corpus_counts_cache.h"
#include "counting/clusters.h"
#include "text/collation.h"
#include "text/file_batches.h"
#include "text/normalize.h"
#include "threads/ordered_blocks.h"
#include "threads/parallel.h"
#include "velmora/entry_list.h"
#include "velmora/grouping.h"
#include "velmora/string_list.h"
#include "velmora/text.h"

namespace velmora {
namespace {

constexpr char kTab = '\t';
// A tag part longer than this is cut to it before grouping.
constexpr std::size_t kMaxTagPart = 255;

bool isTagged(const std::string& separator) {
  return !trimView(separator).empty();
}

// Calls take(token) for every token of a corpus line as the loading cuts
// it: the line trimmed, a header line ("<") skipped, a raw line normalised,
// the tokens those of its clusters of one token. clusters and normalised
// are the caller's scratch.
template <typename Take>
void forEachCorpusToken(std::string_view line, bool raw, EntryList& clusters,
                        std::string& normalised, Take&& take) {
  line = trimView(line);
  if (!line.empty() && line.front() == '<') {
    return;
  }
  if (raw) {
    normalised = TDisplay::NormalizeRaw(line);
    line = normalised;
  }
  clusters.clear();
  TDisplay::CollectClusters(line, 1, clusters);
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    const std::string_view entry = clusters[k];  // a blank, the token, a blank
    take(entry.size() >= 2 ? entry.substr(1, entry.size() - 2) : trimView(entry));
  }
}

// The forms one worker met with while counting blocks of a corpus, each
// with its occurrences and the place (block, then token) where it first
// occurred.
struct FormTally {
  TokenList forms;
  std::vector<uint64_t> first;  // per form
  std::vector<int64_t> counts;  // per form

  // count occurrences of form, the first of them at place.
  // Returns the form's number in the tally.
  uint32_t add(std::string_view form, uint64_t place, int64_t count = 1) {
    const uint32_t id = forms.addForm(form);
    if (id == counts.size()) {
      first.push_back(place);
      counts.push_back(0);
    }
    first[id] = std::min(first[id], place);
    counts[id] += count;
    return id;
  }

  // Adds other's forms and counts to these; other is let go.
  void join(FormTally&& other) {
    for (uint32_t k = 0; k < other.forms.formCount(); ++k) {
      add(other.forms.form(k), other.first[k], other.counts[k]);
    }
    other = FormTally();
  }
};

// Adds the forms of the workers' tallies to tokens and their counts to
// formCounts and counted, the forms new there numbered as they first occur.
void joinTallies(std::vector<FormTally>& tallies, TokenList& tokens,
                 std::vector<int64_t>& formCounts, std::size_t& counted) {
  // In pairs, the pairs of each round side by side: each form's first place
  // is the least of its places and its count the sum, whatever the order.
  std::size_t left = tallies.size();
  while (left > 1) {
    const std::size_t half = left / 2;
    const std::size_t kept = left - half;
    parallelParts(half, static_cast<unsigned>(half),
                  [&](unsigned, std::size_t begin, std::size_t end) {
                    for (std::size_t pair = begin; pair < end; ++pair) {
                      tallies[pair].join(std::move(tallies[kept + pair]));
                    }
                  });
    left = kept;
  }
  if (tallies.empty()) {
    return;
  }
  const FormTally& joined = tallies[0];
  std::vector<uint32_t> byFirst(joined.counts.size());
  std::iota(byFirst.begin(), byFirst.end(), 0u);
  std::sort(byFirst.begin(), byFirst.end(),
            [&](uint32_t a, uint32_t b) { return joined.first[a] < joined.first[b]; });
  for (const uint32_t id : byFirst) {
    const uint32_t form = tokens.addForm(joined.forms.form(id));
    if (form >= formCounts.size()) {
      formCounts.resize(form + std::size_t{1}, 0);
    }
    formCounts[form] += joined.counts[id];
    counted += static_cast<std::size_t>(joined.counts[id]);
  }
  tallies.clear();
}

// Blocks of a corpus file counted at once: about this many bytes each, so
// that counting a file holds a few blocks of it, never the whole.
constexpr std::size_t kCountBlockBytes = std::size_t{1} << 20;
// Units per worker in a round of counting: the forms new in a round are
// counted in the workers' own tallies, those known before it in one list
// that every worker reads.
constexpr std::size_t kCountRoundBlocksPerWorker = 4;

// The whole text as a decimal integer, or false.
bool parseInteger(std::string_view text, int64_t& value) {
  if (text.empty()) {
    return false;
  }
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') {
    ++first;
  }
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

int32_t spanValue(const std::string& text) {
  int64_t value = 0;
  return parseInteger(trimView(text), value) ? static_cast<int32_t>(value) : 0;
}

// Counting leaves out a run of empty entries only when it is the last run,
// that is when every entry was empty.
void dropLoneEmptyForm(FrequencyTable& table) {
  int64_t count = 0;
  if (table.size() == 1 && table.find("", count)) {
    table.clear();
  }
}

}  // namespace

// ---- FrequencyTable ----

std::string FrequencyTable::keyOf(std::string_view form) const {
  return m_caseSensitive ? std::string(form) : asciiLower(form);
}

void FrequencyTable::add(std::string_view form, int64_t count) {
  m_counts[keyOf(form)] += count;
}

void FrequencyTable::remove(std::string_view form) {
  const auto it = m_counts.find(keyOf(form));
  if (it != m_counts.end()) {
    m_counts.erase(it);
  }
}

bool FrequencyTable::find(std::string_view form, int64_t& count) const {
  const auto it = m_caseSensitive ? m_counts.find(form) : m_counts.find(asciiLower(form));
  if (it == m_counts.end()) {
    return false;
  }
  count = it->second;
  return true;
}

// ---- CollocateTable ----

std::string_view CollocateTable::nameOf(std::string_view line) {
  return line.substr(0, line.find(kTab));
}

std::string CollocateTable::keyOf(std::string_view name) const {
  return m_caseSensitive ? std::string(name) : asciiLower(name);
}

void CollocateTable::setCaseSensitive(bool caseSensitive) {
  if (caseSensitive != m_caseSensitive) {
    m_caseSensitive = caseSensitive;
    rebuildIndex();
  }
}

void CollocateTable::clear() {
  m_lines.clear();
  m_deferred.clear();
  m_makeHits = {};
  m_index.clear();
}

std::string CollocateTable::operator[](std::size_t i) const {
  if (m_deferred.empty() || m_deferred[i] == kWhole) {
    return m_lines[i];
  }
  return m_lines[i] + m_makeHits(m_deferred[i]);
}

std::vector<std::string> CollocateTable::lines() const {
  std::vector<std::string> whole;
  whole.reserve(m_lines.size());
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    whole.push_back((*this)[i]);
  }
  return whole;
}

void CollocateTable::add(std::string line) {
  m_lines.push_back(std::move(line));
  if (!m_deferred.empty()) {
    m_deferred.push_back(kWhole);
  }
  const std::string_view text = m_lines.back();
  if (text.find(kTab) != std::string_view::npos) {
    m_index[keyOf(nameOf(text))] = m_lines.size() - 1;
  }
}

void CollocateTable::assign(std::vector<std::string> lines) {
  m_lines = std::move(lines);
  m_deferred.clear();
  m_makeHits = {};
  rebuildIndex();
}

void CollocateTable::assignDeferred(std::vector<std::string> heads, HitListMaker makeHits) {
  m_lines = std::move(heads);
  m_deferred.resize(m_lines.size());
  for (std::size_t i = 0; i < m_deferred.size(); ++i) {
    m_deferred[i] = i;
  }
  m_makeHits = std::move(makeHits);
  rebuildIndex();
}

void CollocateTable::makeWhole() {
  if (!m_deferred.empty()) {
    std::vector<std::string> whole = lines();
    m_lines = std::move(whole);
    m_deferred.clear();
    m_makeHits = {};
  }
}

long CollocateTable::indexOfName(std::string_view name) const {
  const auto it = m_index.find(keyOf(name));
  return it == m_index.end() ? -1 : static_cast<long>(it->second);
}

std::string CollocateTable::value(std::string_view name) const {
  const long index = indexOfName(name);
  if (index < 0) {
    return {};
  }
  const std::string line = (*this)[static_cast<std::size_t>(index)];
  return line.substr(line.find(kTab) + 1);
}

bool CollocateTable::remove(std::string_view name) {
  const long index = indexOfName(name);
  if (index < 0) {
    return false;
  }
  m_lines.erase(m_lines.begin() + index);
  if (!m_deferred.empty()) {
    m_deferred.erase(m_deferred.begin() + index);
  }
  rebuildIndex();
  return true;
}

bool CollocateTable::rename(std::string_view oldName, std::string_view newName) {
  const long index = indexOfName(oldName);
  if (index < 0) {
    return false;
  }
  std::string& line = m_lines[static_cast<std::size_t>(index)];
  line = std::string(newName) + line.substr(line.find(kTab));
  rebuildIndex();
  return true;
}

void CollocateTable::sortLines(bool ignoreCase) {
  makeWhole();
  std::stable_sort(m_lines.begin(), m_lines.end(), [&](const std::string& a, const std::string& b) {
    return localeCompare(a, b, ignoreCase) < 0;
  });
  rebuildIndex();
}

void CollocateTable::rebuildIndex() {
  m_index.clear();
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].find(kTab) != std::string::npos) {
      m_index[keyOf(nameOf(m_lines[i]))] = i;
    }
  }
}

// ---- parts and modes ----

CollocateModes CollocateModes::only(std::string_view mode) {
  return {.both = mode == kModeBoth, .word = mode == kModeWord, .pos = mode == kModePos};
}

std::string_view wordPartOf(std::string_view token) {
  const std::size_t underscore = token.find('_');
  return underscore == std::string_view::npos ? std::string_view() : token.substr(0, underscore);
}

std::string_view tagPartOf(std::string_view token) {
  const std::size_t underscore = token.find('_');
  return underscore == std::string_view::npos ? token : token.substr(underscore + 1);
}

// ---- TStat ----

void TStat::ClearAll() {
  Tokens.clear();
  FormCounts.clear();
  CountedTokens = 0;
  FreqBoth.clear();
  FreqWord.clear();
  FreqPos.clear();
  ClearCollocates();
}

void TStat::ClearCollocates() {
  CollBoth.clear();
  CollWord.clear();
  CollPos.clear();
}

Status TStat::LoadCorpusFile(const std::string& fileName, const YieldFn& yield) {
  return loadCorpusFiles({fileName}, yield);
}

Status TStat::loadCorpusFiles(const std::vector<std::string>& fileNames, const YieldFn& yield) {
  return loadFiles(fileNames, yield);
}

namespace {

// A unit of counting: a batch of small files (file_batches.h), each opened
// and read whole by the worker that counts the unit, or one block of a file
// of a MiB or more, opened on the calling thread.
struct CountUnit {
  std::size_t firstFile = 0;  // the batch [firstFile, endFile), or the large file's number
  std::size_t endFile = 0;
  std::shared_ptr<const TextFileBlocks> file;  // the large file, when set
  std::size_t block = 0;                       // of file
};

// The counts of one file or block as a worker made them: each form as its
// number among the known forms, or (kNewRef set) as its text among those
// the round met first, which get their numbers only when the round joins.
struct CapturedCounts {
  static constexpr uint32_t kNewRef = uint32_t{1} << 31;
  std::size_t file = 0;
  bool whole = false;          // the whole file, not one of its blocks
  std::vector<uint32_t> refs;  // in the order the forms first occur
  std::vector<uint64_t> counts;
  std::string newText;               // the new forms one after the other
  std::vector<std::size_t> newEnds;  // per new form, where it ends in newText

  std::string_view newForm(std::size_t k) const {
    const std::size_t start = k == 0 ? 0 : newEnds[k - 1];
    return std::string_view(newText).substr(start, newEnds[k] - start);
  }
};

// The units of a corpus, planned a round at a time: a large file is opened
// when its first block is planned and let go with its last unit.
class CountPlan {
 public:
  CountPlan(const std::vector<std::string>& fileNames, unsigned workers)
      : m_fileNames(fileNames),
        m_starts(fileBatchStarts(fileNames, workers, kCountBlockBytes, 0, &m_lookups)) {}

  // stamps receives the stamp of each file as it is opened.
  void keepStamps(std::vector<FileStamp>& stamps) {
    m_stamps = &stamps;
    m_stamps->assign(m_fileNames.size(), {});
  }

  // Appends up to count units to units; an open's error, if any, after the
  // units planned before it.
  Status plan(std::size_t count, std::vector<CountUnit>& units) {
    while (units.size() < count && m_batch + 1 < m_starts.size()) {
      const std::size_t first = m_starts[m_batch];
      const std::size_t end = m_starts[m_batch + 1];
      if (end - first > 1) {
        units.push_back({.firstFile = first, .endFile = end});
        ++m_batch;
        continue;
      }
      if (!m_file) {
        auto file = std::make_shared<TextFileBlocks>();
        if (Status status = file->open(m_fileNames[first], activeCodePage(), kCountBlockBytes);
            !status.isOk()) {
          return status;
        }
        stamp(first, *file);
        m_file = std::move(file);
        m_block = 0;
      }
      if (m_block < m_file->blockCount()) {
        units.push_back({.firstFile = first, .file = m_file, .block = m_block++});
      }
      if (m_block >= m_file->blockCount()) {
        m_file.reset();
        ++m_batch;
      }
    }
    return Status::ok();
  }

  bool done() const { return m_batch + 1 >= m_starts.size(); }
  const std::string& fileName(std::size_t n) const { return m_fileNames[n]; }
  bool seenRegular(std::size_t n) const { return m_lookups.regular[n] != 0; }
  uint64_t totalBytes() const { return m_lookups.totalBytes; }
  // Stamps file n, just opened as file, on the thread that opened it.
  void stamp(std::size_t n, const TextFileBlocks& file) const {
    if (m_stamps) {
      (*m_stamps)[n] = stampOpenFile(file.descriptor(), file.size(), file.modifiedNs());
    }
  }

 private:
  const std::vector<std::string>& m_fileNames;
  FileLookups m_lookups;                    // what the batches' look-ups found
  const std::vector<std::size_t> m_starts;  // the first file of each batch, then the file count
  std::size_t m_batch = 0;                  // the batch to plan next
  std::shared_ptr<const TextFileBlocks> m_file;  // the large file of that batch, once open
  std::size_t m_block = 0;                       // its block to plan next
  std::vector<FileStamp>* m_stamps = nullptr;    // per file, or null
};

// The counting of a corpus's tokens by form in rounds of units (see
// loadCorpusCounts): each worker's counts of the forms known before the
// round and its tally of the others, kept from round to round, and the
// corpus's totals they join into.
class RoundCounter {
 public:
  // perFile, when given, receives each file's own counts (one entry per
  // file of the plan).
  RoundCounter(bool raw, unsigned workers, const CountPlan& plan, TokenList& tokens,
               std::vector<int64_t>& formCounts, std::size_t& countedTokens,
               std::vector<FileFormCounts>* perFile)
      : m_raw(raw),
        m_workers(workers),
        m_plan(plan),
        m_own(workers + 1),
        m_tallies(workers + 1),
        m_tokens(tokens),
        m_formCounts(formCounts),
        m_countedTokens(countedTokens),
        m_perFile(perFile) {}

  // Counts units, of which the first is unit unitsBefore of the corpus,
  // then joins the round's new forms to the known ones. The first read's
  // error, if any.
  Status countRound(const std::vector<CountUnit>& units, uint64_t unitsBefore,
                    const YieldFn& yield) {
    for (Worker& worker : m_own) {
      worker.known.resize(m_tokens.formCount(), 0);
      if (m_perFile) {
        worker.ownKnown.resize(m_tokens.formCount(), 0);
      }
    }
    Status status = Status::ok();
    if (m_perFile) {
      m_captured.assign(units.size(), {});
    }
    const auto produce = [&](unsigned w, std::size_t k, Status& read) {
      read = countUnit(w, units[k], unitsBefore + k, k);
    };
    const auto consume = [&](std::size_t, Status& read) {
      status = read;
      return status.isOk();
    };
    if (m_workers > 1 && units.size() > 1) {
      produceInOrder<Status>(units.size(), m_workers, blocksInFlight(m_workers), produce, consume,
                             yield);
    } else {
      // One unit or one worker: beside the calling thread, which yields.
      runWhileYielding(yield ? kParallelMinimum : 0, yield, [&] {
        for (std::size_t k = 0; k < units.size(); ++k) {
          Status read;
          produce(m_workers, k, read);
          if (!consume(k, read)) {
            return;
          }
        }
      });
    }
    runWhileYielding(yield ? kParallelMinimum : 0, yield, [&] {
      joinTallies(m_tallies, m_tokens, m_formCounts, m_countedTokens);
      if (m_perFile) {
        keepCaptured();
      }
    });
    m_tallies.resize(m_workers + 1);
    return status;
  }

  // Adds every worker's counts of known forms to the totals.
  void addKnownCounts() {
    m_formCounts.resize(m_tokens.formCount(), 0);
    for (const Worker& worker : m_own) {
      for (std::size_t id = 0; id < worker.known.size(); ++id) {
        m_formCounts[id] += worker.known[id];
        m_countedTokens += static_cast<std::size_t>(worker.known[id]);
      }
    }
  }

 private:
  struct Worker {
    std::vector<int64_t> known;  // per known form
    TextLines lines;
    EntryList clusters;
    std::string normalised;
    // When perFile is kept, the file or block being counted: per known form
    // and per form of the worker's tally, its occurrences there, and the
    // forms in the order they first occur there (CapturedCounts' refs).
    std::vector<uint64_t> ownKnown;
    std::vector<uint64_t> ownNew;
    std::vector<uint32_t> ownOrder;
  };

  // The round's captured counts, every form known now, as numbers in
  // m_perFile; a file counted in several blocks gets one list, its forms in
  // the order they first occur there.
  void keepCaptured() {
    std::vector<CapturedCounts*> all;
    for (std::vector<CapturedCounts>& unit : m_captured) {
      for (CapturedCounts& captured : unit) {
        all.push_back(&captured);
      }
    }
    // A whole file's list is its file's, as it stands; the blocks of a
    // large file join its list in order, below.
    std::vector<std::vector<uint32_t>> numbered(all.size());
    parallelParts(all.size(), workerCount(all.size() * 64),
                  [&](unsigned, std::size_t begin, std::size_t end) {
                    for (std::size_t c = begin; c < end; ++c) {
                      CapturedCounts& captured = *all[c];
                      numbered[c].resize(captured.refs.size());
                      for (std::size_t k = 0; k < captured.refs.size(); ++k) {
                        const uint32_t ref = captured.refs[k];
                        numbered[c][k] =
                            (ref & CapturedCounts::kNewRef) == 0
                                ? ref
                                : m_tokens.find(captured.newForm(ref & ~CapturedCounts::kNewRef));
                      }
                      if (captured.whole) {
                        (*m_perFile)[captured.file] = {.ids = std::move(numbered[c]),
                                                       .counts = std::move(captured.counts)};
                      }
                    }
                  });
    m_place.resize(m_tokens.formCount(), kNoPlace);
    for (std::size_t c = 0; c < all.size(); ++c) {
      if (all[c]->whole) {
        continue;
      }
      if (all[c]->file != m_openFile) {
        forgetPlaces();
        m_openFile = all[c]->file;
      }
      FileFormCounts& file = (*m_perFile)[m_openFile];
      for (std::size_t k = 0; k < numbered[c].size(); ++k) {
        uint32_t& place = m_place[numbered[c][k]];
        if (place == kNoPlace) {
          place = static_cast<uint32_t>(file.ids.size());
          file.ids.push_back(numbered[c][k]);
          file.counts.push_back(0);
        }
        file.counts[place] += all[c]->counts[k];
      }
    }
    m_captured.clear();
  }

  void forgetPlaces() {
    if (m_openFile != SIZE_MAX) {
      for (const uint32_t id : (*m_perFile)[m_openFile].ids) {
        m_place[id] = kNoPlace;
      }
    }
  }

  // The unit, unit corpusUnit of the corpus, counted by worker w (m_workers:
  // the calling thread): a known form by its number, any other in the
  // worker's tally with the place where it first occurs. The first open's
  // or read's error, if any.
  Status countUnit(unsigned w, const CountUnit& unit, uint64_t corpusUnit, std::size_t roundUnit) {
    uint64_t place = corpusUnit << 32;
    if (unit.file) {
      Status status = countBlock(w, *unit.file, unit.block, place);
      capture(w, roundUnit, unit.firstFile, false);
      return status;
    }
    for (std::size_t n = unit.firstFile; n < unit.endFile; ++n) {
      TextFileBlocks file;
      if (Status status = file.open(m_plan.fileName(n), activeCodePage(), kCountBlockBytes,
                                    m_plan.seenRegular(n));
          !status.isOk()) {
        return status;
      }
      m_plan.stamp(n, file);
      for (std::size_t block = 0; block < file.blockCount(); ++block) {
        if (Status status = countBlock(w, file, block, place); !status.isOk()) {
          return status;
        }
      }
      capture(w, roundUnit, n, true);
    }
    return Status::ok();
  }

  // The counts worker w made since the last capture, as those of file n
  // (all of them when whole, else of one of its blocks).
  void capture(unsigned w, std::size_t roundUnit, std::size_t n, bool whole) {
    if (m_perFile) {
      Worker& worker = m_own[w];
      const FormTally& tally = m_tallies[w];
      CapturedCounts& captured = m_captured[roundUnit].emplace_back();
      captured.file = n;
      captured.whole = whole;
      captured.refs.reserve(worker.ownOrder.size());
      captured.counts.reserve(worker.ownOrder.size());
      for (const uint32_t ref : worker.ownOrder) {
        if ((ref & CapturedCounts::kNewRef) == 0) {
          captured.refs.push_back(ref);
          captured.counts.push_back(std::exchange(worker.ownKnown[ref], 0));
          continue;
        }
        const uint32_t id = ref & ~CapturedCounts::kNewRef;
        captured.refs.push_back(CapturedCounts::kNewRef |
                                static_cast<uint32_t>(captured.newEnds.size()));
        captured.counts.push_back(std::exchange(worker.ownNew[id], 0));
        captured.newText.append(tally.forms.form(id));
        captured.newEnds.push_back(captured.newText.size());
      }
      worker.ownOrder.clear();
    }
  }

  // Block block of file counted by worker w, its tokens at place on.
  Status countBlock(unsigned w, const TextFileBlocks& file, std::size_t block, uint64_t& place) {
    Worker& worker = m_own[w];
    FormTally& tally = m_tallies[w];
    Status read = file.read(block, worker.lines);
    if (!read.isOk()) {
      return read;
    }
    for (std::size_t i = 0; i < worker.lines.size(); ++i) {
      forEachCorpusToken(worker.lines[i], m_raw, worker.clusters, worker.normalised,
                         [&](std::string_view token) {
                           const uint32_t id = m_tokens.find(token);
                           if (id != TokenList::kNoForm) {
                             ++worker.known[id];
                             if (m_perFile && worker.ownKnown[id]++ == 0) {
                               worker.ownOrder.push_back(id);
                             }
                           } else {
                             const uint32_t fresh = tally.add(token, place);
                             if (m_perFile) {
                               if (fresh >= worker.ownNew.size()) {
                                 worker.ownNew.resize(fresh + std::size_t{1}, 0);
                               }
                               if (worker.ownNew[fresh]++ == 0) {
                                 worker.ownOrder.push_back(CapturedCounts::kNewRef | fresh);
                               }
                             }
                           }
                           ++place;
                         });
    }
    return read;
  }

  const bool m_raw;
  const unsigned m_workers;
  const CountPlan& m_plan;
  // Per worker, the last one the calling thread's: each written only by
  // the thread counting that worker's unit, and read between rounds.
  std::vector<Worker> m_own;
  std::vector<FormTally> m_tallies;
  TokenList& m_tokens;  // the known forms: read in a round, added to between rounds
  std::vector<int64_t>& m_formCounts;
  std::size_t& m_countedTokens;
  std::vector<FileFormCounts>* m_perFile;  // null: no file's own counts are kept
  // Per unit of the round: the counts of the files it counted, in order.
  std::vector<std::vector<CapturedCounts>> m_captured;
  // Per form: its place in the list of m_openFile, the file last captured
  // (whose next block may come in the next round), or kNoPlace.
  static constexpr uint32_t kNoPlace = UINT32_MAX;
  std::vector<uint32_t> m_place;
  std::size_t m_openFile = SIZE_MAX;
};

// Below this mean size, a file costs more to stamp than to count (its
// open, not its tokens, is the work): such a corpus keeps no cache.
constexpr uint64_t kLeastCachedMeanBytes = 16 * 1024;

// The counts of fileNames by form added to tokens, formCounts and counted;
// each file's own counts in perFile and its stamp as it was opened in
// stamps too, when given (one entry per file), unless the files' mean size
// is below leastMeanBytes: both are then left empty.
Status countCorpusForms(const std::vector<std::string>& fileNames, bool raw, TokenList& tokens,
                        std::vector<int64_t>& formCounts, std::size_t& counted,
                        std::vector<FileFormCounts>* perFile, std::vector<FileStamp>* stamps,
                        const YieldFn& yield, uint64_t leastMeanBytes = 0) {
  // The corpus is read and counted on every worker in rounds of units: a
  // batch of small files or a block of a large one. In a round the workers
  // only read the forms known before it: a known form is counted by its
  // number, any other in the worker's tally with the place where it first
  // occurs. Between rounds the tallies join the known forms, numbered in
  // the order they first occur, so that the forms are numbered as when the
  // corpus is read whole, however the rounds fall.
  const unsigned workers = workerBudget();
  CountPlan plan(fileNames, workers);
  if (perFile && plan.totalBytes() < leastMeanBytes * fileNames.size()) {
    perFile->clear();
    perFile = nullptr;
    if (stamps) {
      stamps->clear();
      stamps = nullptr;
    }
  }
  if (perFile) {
    perFile->assign(fileNames.size(), {});
  }
  if (stamps) {
    plan.keepStamps(*stamps);
  }
  RoundCounter counter(raw, workers, plan, tokens, formCounts, counted, perFile);
  const std::size_t round = kCountRoundBlocksPerWorker * workers;
  uint64_t unitsBefore = 0;  // of the rounds before
  Status status = Status::ok();
  std::vector<CountUnit> units;
  while (status.isOk() && !plan.done()) {
    units.clear();
    const Status planned = plan.plan(round, units);
    status = counter.countRound(units, unitsBefore, yield);
    if (status.isOk()) {
      status = planned;
    }
    unitsBefore += units.size();
  }
  counter.addKnownCounts();
  return status;
}

std::vector<std::string> absolutePaths(const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  absolute.reserve(paths.size());
  for (const std::string& path : paths) {
    std::error_code error;
    const std::filesystem::path made = std::filesystem::absolute(path, error);
    absolute.push_back(error ? path : made.lexically_normal().string());
  }
  return absolute;
}

}  // namespace

Status TStat::loadCorpusCounts(const std::vector<std::string>& fileNames, const YieldFn& yield) {
  FilesCounted = fileNames.size();
  return countCorpusForms(fileNames, !isTagged(Separator), Tokens, FormCounts, CountedTokens,
                          nullptr, nullptr, yield);
}

Status TStat::loadCorpusCounts(const std::vector<std::string>& fileNames, const YieldFn& yield,
                               const std::string& cacheFolder) {
  if (cacheFolder.empty() || tokenCount() > 0 || Tokens.formCount() > 0) {
    return loadCorpusCounts(fileNames, yield);
  }
  const bool raw = !isTagged(Separator);
  const CountsCacheKey key{.codePage = std::string(codePageName(activeCodePage())),
                           .raw = raw,
                           .paths = absolutePaths(fileNames)};
  const std::string cachePath = countsCachePath(cacheFolder, key);
  // Each file is stamped before it is read (by the counting, from the file
  // it opens, when there is no cache to compare with): a file that changes
  // while it is counted then fails its stamp in the next run.
  // The steps that read or write the cache run beside the calling thread,
  // which keeps yielding meanwhile.
  const auto beside = [&](const auto& task) {
    runWhileYielding(yield ? kParallelMinimum : 0, yield, task);
  };
  CorpusCounts cached;
  bool found = false;
  std::vector<FileStamp> stamps;
  beside([&] {
    found = readCountsCache(cachePath, key, false, cached);
    if (found) {
      stamps = stampFiles(fileNames, workerBudget());
    }
  });
  std::vector<std::size_t> changed;
  for (std::size_t n = 0; n < fileNames.size(); ++n) {
    if (!found || !stamps[n].matches(cached.stamps[n])) {
      changed.push_back(n);
    }
  }
  if (found && changed.empty()) {
    Tokens = std::move(cached.forms);
    FormCounts = std::move(cached.totals);
    CountedTokens = 0;
    for (const int64_t count : FormCounts) {
      CountedTokens += static_cast<std::size_t>(count);
    }
    FilesCounted = 0;
    return Status::ok();
  }
  std::vector<FileFormCounts> perFile;
  bool withFiles = false;
  if (found && changed.size() < fileNames.size()) {
    beside([&] { withFiles = readCountsCache(cachePath, key, true, cached); });
  }
  if (withFiles) {
    // The changed files are counted alone, then every file's counts are
    // added in file order, so that the forms are numbered as they first
    // occur in the corpus.
    std::vector<std::string> changedNames;
    for (const std::size_t n : changed) {
      changedNames.push_back(fileNames[n]);
    }
    TokenList recounted;
    std::vector<int64_t> recountedTotals;
    std::size_t recountedTokens = 0;
    std::vector<FileFormCounts> recountedFiles;
    Status status = countCorpusForms(changedNames, raw, recounted, recountedTotals, recountedTokens,
                                     &recountedFiles, nullptr, yield);
    FilesCounted = changed.size();
    if (!status.isOk()) {
      return status;
    }
    beside([&] {
      perFile.resize(fileNames.size());
      std::size_t nextChanged = 0;
      for (std::size_t n = 0; n < fileNames.size(); ++n) {
        const bool recount = nextChanged < changed.size() && changed[nextChanged] == n;
        const FileFormCounts& own = recount ? recountedFiles[nextChanged] : cached.perFile[n];
        const TokenList& forms = recount ? recounted : cached.forms;
        nextChanged += recount ? 1 : 0;
        FileFormCounts& file = perFile[n];
        file.counts = own.counts;
        file.ids.resize(own.ids.size());
        for (std::size_t k = 0; k < own.ids.size(); ++k) {
          const uint32_t id = Tokens.addForm(forms.form(own.ids[k]));
          if (id >= FormCounts.size()) {
            FormCounts.resize(id + std::size_t{1}, 0);
          }
          FormCounts[id] += static_cast<int64_t>(own.counts[k]);
          CountedTokens += own.counts[k];
          file.ids[k] = id;
        }
      }
    });
  } else {
    Status status = countCorpusForms(fileNames, raw, Tokens, FormCounts, CountedTokens, &perFile,
                                     found ? nullptr : &stamps, yield, kLeastCachedMeanBytes);
    FilesCounted = fileNames.size();
    if (!status.isOk()) {
      return status;
    }
  }
  if (perFile.size() == fileNames.size() && stamps.size() == fileNames.size() &&
      std::all_of(stamps.begin(), stamps.end(), [](const FileStamp& s) { return s.known; })) {
    // A cache that cannot be written leaves the next run to count again.
    beside([&] { (void)writeCountsCache(cachePath, key, stamps, Tokens, FormCounts, perFile); });
  }
  return Status::ok();
}

Status TStat::loadFiles(const std::vector<std::string>& fileNames, const YieldFn& yield) {
  // Reading a file cannot yield, and the reads overlap the cutting: each
  // step runs beside the calling thread, which keeps yielding meanwhile.
  const auto beside = [&](const auto& task) {
    runWhileYielding(yield ? kParallelMinimum : 0, yield, task);
  };
  const auto cut = [&] { appendTokensOf(FileLines); };
  TextLines next;
  Status status = Status::ok();
  if (!fileNames.empty()) {
    beside([&] { status = readTextLines(fileNames[0], activeCodePage(), FileLines); });
  }
  for (std::size_t k = 0; k < fileNames.size(); ++k) {
    if (!status.isOk()) {
      FileLines.clear();
      return status;
    }
    if (k + 1 < fileNames.size()) {
      // The next file is read while this one is cut into tokens.
      Status nextStatus = Status::ok();
      beside([&] {
        forkJoin([&] { nextStatus = readTextLines(fileNames[k + 1], activeCodePage(), next); },
                 cut);
      });
      status = nextStatus;
    } else {
      beside(cut);
    }
    FileLines.clear();
    std::swap(FileLines, next);
  }
  return Status::ok();
}

void TStat::appendTokensOf(TextLines& lines) {
  const bool raw = !isTagged(Separator);
  // Blocks of lines are cut into tokens side by side, looked up in the
  // forms read so far; the blocks are then appended in line order.
  const unsigned parts = workerCount(lines.size());
  std::vector<TokenListPart> partTokens(parts);
  parallelParts(lines.size(), parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    TokenListPart& tokens = partTokens[part];
    if (parts > 1) {
      // A token takes at least two bytes with its blank: reserving that
      // many keeps the numbers from moving, and pages never written are
      // never taken.
      std::size_t bytes = 0;
      for (std::size_t i = begin; i < end; ++i) {
        bytes += lines[i].size() + 1;
      }
      tokens.ids.reserve(bytes / 2 + 1);
    }
    EntryList clusters;
    std::string normalised;
    for (std::size_t i = begin; i < end; ++i) {
      forEachCorpusToken(lines[i], raw, clusters, normalised, [&](std::string_view token) {
        if (parts == 1) {
          Tokens.add(token);
        } else {
          tokens.add(Tokens, token);
        }
      });
    }
  });
  lines.clear();  // before the numbers are joined, which take as much again
  if (parts > 1) {
    Tokens.appendParts(partTokens);
  }
}

// Counting by form: every occurrence adds one to its form, and the forms of
// one table merge by the table's case rule. This gives the counts that
// sorting the entries and counting their runs gives, without a copy of the
// corpus's entries.
void TStat::BuildFrequencies(bool ignoreCase, const YieldFn& yield) {
  // The tables are filled beside the calling thread, which yields meanwhile.
  runWhileYielding(yield ? kParallelMinimum : 0, yield, [&] { buildFrequencies(ignoreCase); });
}

void TStat::buildFrequencies(bool ignoreCase) {
  const unsigned parts = workerCount(Tokens.size());
  std::vector<std::vector<int64_t>> partCounts(parts);
  parallelParts(Tokens.size(), parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    std::vector<int64_t>& counts = partCounts[part];
    counts.assign(Tokens.formCount(), 0);
    for (std::size_t i = begin; i < end; ++i) {
      ++counts[Tokens.formOf(i)];
    }
  });
  std::vector<int64_t> perForm = std::move(partCounts[0]);
  for (unsigned part = 1; part < parts; ++part) {
    for (std::size_t id = 0; id < perForm.size(); ++id) {
      perForm[id] += partCounts[part][id];
    }
  }
  partCounts = {};
  for (std::size_t id = 0; id < FormCounts.size(); ++id) {
    perForm[id] += FormCounts[id];
  }
  const bool tagged = isTagged(Separator);
  FreqBoth.setCaseSensitive(!ignoreCase);
  if (tagged) {
    FreqWord.setCaseSensitive(!ignoreCase);
    FreqPos.setCaseSensitive(!ignoreCase);
  }
  // The three tables are filled side by side, each from every form; the
  // tags are too few to reserve for.
  const auto fill = [&](FrequencyTable& table, auto&& partOf) {
    if (&table != &FreqPos) {
      table.reserve(perForm.size());
    }
    for (uint32_t id = 0; id < perForm.size(); ++id) {
      if (perForm[id] != 0) {
        table.add(trimView(partOf(Tokens.form(id))), perForm[id]);
      }
    }
  };
  const unsigned tables = tagged ? 3 : 1;
  parallelParts(tables, perForm.size() < kParallelMinimum ? 1 : tables,
                [&](unsigned, std::size_t begin, std::size_t end) {
                  for (std::size_t table = begin; table < end; ++table) {
                    if (table == 0) {
                      fill(FreqBoth, [](std::string_view form) { return form; });
                    } else if (table == 1) {
                      fill(FreqWord, [](std::string_view form) { return wordPartOf(form); });
                    } else {
                      fill(FreqPos, [](std::string_view form) { return tagPartOf(form); });
                    }
                  }
                });
  dropLoneEmptyForm(FreqBoth);
  dropLoneEmptyForm(FreqWord);
  dropLoneEmptyForm(FreqPos);
  Counts.N = static_cast<int32_t>(tokenCount());
}

template <typename SlotsOf>
void TStat::collect(std::size_t rowCount, SlotsOf&& slotsOf, int leftSpan, int rightSpan,
                    bool ignoreCase, CollocateModes modes, const YieldFn& yield,
                    const YieldFn& rowsRead) {
  const bool tagged = isTagged(Separator);
  if (!tagged) {
    modes.word = false;
    modes.pos = false;
  }
  leftSpan = std::clamp(leftSpan, 0, kSlotCount);
  rightSpan = std::clamp(rightSpan, 0, kSlotCount);
  // The entries "TEXT###HIT" of each table, held as numbers (tokens with "#"
  // never enter, so no text holds one).
  KeyedHitList both;
  KeyedHitList words;
  KeyedHitList tags;
  // Every slot of every row may give one entry per table: reserve that, so
  // that the lists never grow by copying.
  const std::size_t most = rowCount * static_cast<std::size_t>(leftSpan + rightSpan);
  both.entries.reserve(modes.both ? most : 0);
  words.entries.reserve(modes.word ? most : 0);
  tags.entries.reserve(modes.pos ? most : 0);
  uint32_t hit = 0;
  auto take = [&](const std::string& token) {
    if (!isCollocateSlot(token)) {
      return;
    }
    if (modes.both) {
      both.add(token, hit);
    }
    if (modes.word) {
      words.add(wordPartOf(token), hit);
    }
    if (modes.pos) {
      tags.add(tagPartOf(token).substr(0, kMaxTagPart), hit);
    }
  };
  for (std::size_t h = 0; h < rowCount; ++h) {
    if (yield) {
      yield();
    }
    const auto& [left, right] = slotsOf(h);
    hit = static_cast<uint32_t>(h);
    for (int i = 0; i < leftSpan; ++i) {
      take(left[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < rightSpan; ++i) {
      take(right[static_cast<std::size_t>(i)]);
    }
  }
  if (rowsRead) {
    rowsRead();
  }
  auto group = [&](KeyedHitList& entries, CollocateTable& table, bool filled) {
    if (!filled) {
      return;
    }
    table.setCaseSensitive(!ignoreCase);
    TStringList lines;
    groupKeyedHits(entries, lines, ignoreCase, yield);
    entries = KeyedHitList();  // the working list is discarded before the next one is grouped
    for (auto& line : lines.entries) {
      table.add(std::move(line));
    }
    if (!table.empty()) {
      table.sortLines(ignoreCase);
    }
  };
  group(both, CollBoth, true);
  group(words, CollWord, tagged);
  group(tags, CollPos, tagged);
  Counts.Fn = static_cast<int32_t>(rowCount);
}

void TStat::CollectCollocates(const TWordMatrix& wordMatrix, int leftSpan, int rightSpan,
                              bool ignoreCase, CollocateModes modes, const YieldFn& yield) {
  collect(
      wordMatrix.size(),
      [&](std::size_t h) {
        return std::pair<const TMyArray&, const TMyArray&>(wordMatrix[h].LeftWords,
                                                           wordMatrix[h].RightWords);
      },
      leftSpan, rightSpan, ignoreCase, modes, yield);
}

void TStat::collectCollocatesOfHits(const HitList& hits, int leftWidth, int leftSpan, int rightSpan,
                                    bool ignoreCase, CollocateModes modes, const YieldFn& yield,
                                    const YieldFn& hitsRead) {
  CollocateSlots slots;
  slots.build(hits, leftWidth, leftSpan, rightSpan, yield);
  if (hitsRead) {
    hitsRead();
  }
  collectCollocatesOfSlots(slots, leftSpan, rightSpan, ignoreCase, modes, yield);
}

void TStat::collectCollocatesOfSlots(const CollocateSlots& slots, int leftSpan, int rightSpan,
                                     bool ignoreCase, CollocateModes modes, const YieldFn& yield) {
  collectOfSlots(slots, nullptr, leftSpan, rightSpan, ignoreCase, modes, yield);
}

bool TStat::collectCollocatesOfSlots(std::shared_ptr<const CollocateSlots> slots, int leftSpan,
                                     int rightSpan, bool ignoreCase, CollocateModes modes,
                                     const YieldFn& yield) {
  return collectOfSlots(*slots, slots, leftSpan, rightSpan, ignoreCase, modes, yield);
}

bool TStat::collectOfSlots(const CollocateSlots& slots,
                           const std::shared_ptr<const CollocateSlots>& held, int leftSpan,
                           int rightSpan, bool ignoreCase, CollocateModes modes,
                           const YieldFn& yield) {
  const bool tagged = isTagged(Separator);
  leftSpan = std::clamp(leftSpan, 0, slots.leftHeld());
  rightSpan = std::clamp(rightSpan, 0, slots.rightHeld());
  bool made = true;
  auto group = [&](CollocateTable& table, bool filled, const CollocateKeyOf& keyOf) {
    table.setCaseSensitive(!ignoreCase);
    if (!filled || !made) {
      return;
    }
    SlotGroups groups;
    if (groupSlotCollocates(slots, keyOf, leftSpan, rightSpan, ignoreCase, groups, yield)) {
      if (slots.tallied()) {
        std::vector<std::string> heads = std::move(groups.heads);
        runWhileYielding(slots.hitCount(), yield, [&] {
          table.assignDeferred(std::move(heads), [](std::size_t) { return std::string(); });
        });
        return;
      }
      if (!held) {
        std::vector<std::string> lines = slotGroupLines(slots, groups, yield);
        runWhileYielding(slots.hitCount(), yield, [&] { table.assign(std::move(lines)); });
        return;
      }
      std::vector<std::string> heads = std::move(groups.heads);
      auto shared = std::make_shared<const SlotGroups>(std::move(groups));
      runWhileYielding(slots.hitCount(), yield, [&] {
        table.assignDeferred(std::move(heads), [held, shared](std::size_t line) {
          return slotGroupHits(*held, *shared, line);
        });
      });
      return;
    }
    if (slots.tallied()) {
      made = false;
      return;
    }
    // The literal grouping of the entries "KEY###HIT".
    KeyedHitList entries;
    for (std::size_t h = 0; h < slots.hitCount(); ++h) {
      const auto take = [&](uint32_t token) {
        if (token != CollocateSlots::kNoCollocate) {
          entries.add(keyOf(slots.token(token)), static_cast<uint32_t>(h));
        }
      };
      for (int k = 0; k < leftSpan; ++k) {
        take(slots.left(h, k));
      }
      for (int k = 0; k < rightSpan; ++k) {
        take(slots.right(h, k));
      }
    }
    TStringList grouped;
    groupKeyedHits(entries, grouped, ignoreCase, yield);
    entries = KeyedHitList();
    for (auto& line : grouped.entries) {
      table.add(std::move(line));
    }
    if (!table.empty()) {
      table.sortLines(ignoreCase);
    }
  };
  group(CollBoth, modes.both, [](std::string_view token) { return token; });
  if (tagged) {
    group(CollWord, modes.word, [](std::string_view token) { return wordPartOf(token); });
    group(CollPos, modes.pos,
          [](std::string_view token) { return tagPartOf(token).substr(0, kMaxTagPart); });
  }
  if (!made) {
    ClearCollocates();
    return false;
  }
  Counts.Fn = static_cast<int32_t>(slots.hitCount());
  return true;
}

void TStat::ComputeResults(const TParamInfo& params, const YieldFn& yield) {
  Results.clear();
  LeftOutCollocates = 0;
  Counts.Span = spanValue(params.LeftSpan) + spanValue(params.RightSpan);
  const CollocateTable* table = collocateTable(params.CollMode);
  const FrequencyTable* frequencies = frequencyTable(params.CollMode);
  if (table == nullptr || frequencies == nullptr || table->empty()) {
    return;
  }
  // The rows are scored side by side. A line whose count or frequency
  // cannot be read is left out (and counted); the lines after it still make
  // their rows.
  const std::size_t lineCount = table->size();
  std::vector<TStatResult> rows(lineCount);
  std::vector<unsigned char> readable(lineCount, 0);
  runInParts(lineCount, workerCount(lineCount), yield,
             [&](unsigned, std::size_t begin, std::size_t end, const YieldFn& partYield) {
               TStatCounts counts = Counts;
               for (std::size_t i = begin; i < end; ++i) {
                 if (partYield) {
                   partYield();
                 }
                 const std::string_view text = table->leading(i);
                 const std::size_t firstTab = text.find(kTab);
                 const std::string_view collocate = trimView(text.substr(0, firstTab));
                 const std::string_view rest = firstTab == std::string_view::npos
                                                   ? std::string_view()
                                                   : text.substr(firstTab + 1);
                 int64_t fnc = 0;
                 int64_t fc = 0;
                 if (!parseInteger(rest.substr(0, rest.find(kTab)), fnc) ||
                     !frequencies->find(collocate, fc)) {
                   continue;
                 }
                 counts.Fnc = static_cast<int32_t>(fnc);
                 counts.Fc = static_cast<int32_t>(fc);
                 TStatResult& row = rows[i];
                 row.Collocate = std::string(collocate);
                 row.Fc = counts.Fc;
                 row.Fnc = counts.Fnc;
                 row.MI = roundScore(CalcMI(counts));
                 row.MI3 = roundScore(CalcMI3(counts));
                 row.ZScore = roundScore(CalcZScore(counts));
                 row.TScore = roundScore(CalcTScore(counts));
                 row.LogLog = roundScore(CalcLogLog(counts));
                 row.LogLikelihood = roundScore(CalcLogLikelihood(counts));
                 row.N = counts.N;
                 row.Span = counts.Span;
                 row.Fn = counts.Fn;
                 readable[i] = 1;
               }
             });
  std::size_t shown = 0;
  for (std::size_t i = 0; i < lineCount; ++i) {
    if (readable[i] != 0) {
      if (shown != i) {
        rows[shown] = std::move(rows[i]);
      }
      ++shown;
    }
  }
  rows.resize(shown);
  LeftOutCollocates = lineCount - shown;
  Counts.Fnc = rows.empty() ? 0 : rows.back().Fnc;
  Counts.Fc = rows.empty() ? 0 : rows.back().Fc;
  Results = std::move(rows);
}

std::string TStat::HitsOf(std::string_view name, const TParamInfo& params) const {
  const CollocateTable* table = collocateTable(params.CollMode);
  if (table == nullptr) {
    return {};
  }
  const std::string value = table->value(name);
  if (trimView(value).empty()) {
    return {};
  }
  const std::size_t tab = value.find(kTab);
  return tab == std::string::npos ? std::string() : value.substr(tab + 1);
}

void TStat::MergeCollocates(std::string_view newName, const std::vector<std::string>& names,
                            const TParamInfo& params) {
  CollocateTable* table = collocateTable(params.CollMode);
  if (table == nullptr) {
    return;
  }
  int64_t total = 0;
  std::string hitText;
  for (const std::string& name : names) {
    if (trimView(name).empty()) {
      continue;
    }
    const std::string value = table->value(name);
    table->remove(name);
    if (trimView(value).empty()) {
      continue;
    }
    const std::size_t tab = value.find(kTab);
    int64_t count = 0;
    if (parseInteger(trimView(std::string_view(value).substr(0, tab)), count)) {
      total += count;
    }
    if (tab != std::string::npos) {
      hitText += value.substr(tab + 1);
    }
  }
  table->add(std::string(newName) + kTab + decimal(total) + kTab + hitText);
}

long TStat::CollocateIndexOf(std::string_view mode, std::string_view name) const {
  const CollocateTable* table = collocateTable(mode);
  return table == nullptr ? -1 : table->indexOfName(name);
}

void TStat::RenameCollocateEntry(std::string_view mode, std::string_view oldName,
                                 std::string_view newName) {
  if (CollocateTable* table = collocateTable(mode)) {
    table->rename(oldName, newName);
  }
}

CollocateTable* TStat::collocateTable(std::string_view mode) {
  return const_cast<CollocateTable*>(std::as_const(*this).collocateTable(mode));
}

const CollocateTable* TStat::collocateTable(std::string_view mode) const {
  if (mode == kModeBoth) {
    return &CollBoth;
  }
  if (mode == kModeWord) {
    return &CollWord;
  }
  if (mode == kModePos) {
    return &CollPos;
  }
  return nullptr;
}

const FrequencyTable* TStat::frequencyTable(std::string_view mode) const {
  if (mode == kModeBoth) {
    return &FreqBoth;
  }
  if (mode == kModeWord) {
    return &FreqWord;
  }
  if (mode == kModePos) {
    return &FreqPos;
  }
  return nullptr;
}

}  // namespace velmora
