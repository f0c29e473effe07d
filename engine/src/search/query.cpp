#include "velmora/query.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <span>

#include "search/compiled_search.h"
#include "search/file_search.h"
#include "search/node_literal.h"
#include "text/normalize.h"
#include "threads/ordered_blocks.h"
#include "threads/parallel.h"
#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora {

TQuery::TQuery() : m_compiled(std::make_unique<CompiledSearch>()) {}
TQuery::~TQuery() = default;

void TQuery::Clear() {
  ++m_hitsGeneration;
  Hits.clear();
  WordMatrix.clear();
}

Status TQuery::Load(const std::string& path, const std::string& sepClass, int& lineCount) {
  lineCount = 0;
  CurrentFile = baseName(path);
  Separator = sepClass;
  FirstLine = 0;
  Status status = readTextLines(path, activeCodePage(), Lines);
  if (status.isOk()) {
    lineCount = static_cast<int>(Lines.size());
  }
  return status;
}

std::string buildSearchPattern(std::string_view expr, int leftSpan, int rightSpan) {
  return "((\\s\\S+){" + decimal(leftSpan) + "})\\s(" + std::string(expr) + ")((\\s\\S+){" +
         decimal(rightSpan) + "})";
}

namespace {

// The spans whose pads are held written out; longer ones take several.
constexpr int kMaxPaddedSpan = 15;

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) {
    out += text;
  }
  return out;
}

}  // namespace

bool prepareSearchLine(std::string_view line, bool raw, int leftSpan, int rightSpan,
                       std::string& padded) {
  const std::string_view trimmed = trimView(line);
  if (!trimmed.empty() && trimmed.front() == '<') {
    return false;
  }
  const std::string_view pad = raw ? kRawPad : kTaggedPad;
  // The pads of the longest spans, written once: a line's take one append.
  static const std::string taggedPads = repeated(kTaggedPad, 2 * kMaxPaddedSpan);
  static const std::string rawPads = repeated(kRawPad, 2 * kMaxPaddedSpan);
  const std::string_view pads = raw ? rawPads : taggedPads;
  const auto appendPads = [&](int span) {
    for (; span > kMaxPaddedSpan; span -= kMaxPaddedSpan) {
      padded += pads;
    }
    padded += pads.substr(0, pad.size() * static_cast<std::size_t>(2 * std::max(span, 0)));
  };
  padded.clear();
  padded.reserve(1 + pad.size() * static_cast<std::size_t>(2 * (leftSpan + rightSpan)) +
                 trimmed.size() + 1);
  padded += ' ';
  appendPads(leftSpan);
  padded += trimmed;
  padded += ' ';
  appendPads(rightSpan);
  if (raw) {
    TDisplay::NormalizeRaw(padded, padded);
  }
  return true;
}

namespace {

static_assert(Matcher::kMaxGroups - 5 == kMaxExpressionGroups);

// The compile error of the wrapped pattern told in terms of the expression
// the user typed: offsets count from its start, and the group limit is the
// expression's own share of it.
std::string expressionError(const Matcher& matcher, std::string_view expr, int leftSpan) {
  if (matcher.errorOffset() == Matcher::npos) {
    return "the expression has more than " + decimal(kMaxExpressionGroups) + " groups";
  }
  const std::size_t prefix = ("((\\s\\S+){" + decimal(leftSpan) + "})\\s(").size();
  const std::size_t offset = matcher.errorOffset() < prefix ? 0 : matcher.errorOffset() - prefix;
  return matcher.errorText() + " at offset " +
         decimal(static_cast<long long>(std::min(offset, expr.size())));
}

}  // namespace

const Status& CompiledSearch::prepare(std::string_view expr, bool caseSensitive, int leftSpan,
                                      int rightSpan) {
  Key key{std::string(expr), caseSensitive, leftSpan, rightSpan, activeCodePage()};
  if (m_key && *m_key == key) {
    return m_status;
  }
  m_key = std::move(key);
  m_prefilter.reset();
  m_hitStarts.reset();
  m_literal.reset();
  m_tagSequence = {};
  const std::string pattern = buildSearchPattern(expr, leftSpan, rightSpan);
  m_status = m_matcher.compile(pattern, {.caseInsensitive = !caseSensitive});
  if (!m_status.isOk()) {
    m_status = Status::invalidPattern(expressionError(m_matcher, expr, leftSpan));
    return m_status;
  }
  m_prefilter.emplace(expr, !caseSensitive);
  m_hitStarts.emplace(expr, pattern, !caseSensitive, leftSpan);
  m_literal.emplace(requiredNodeLiteral(expr, !caseSensitive, activeCodePage()), !caseSensitive);
  m_tagSequence = TagSequenceSearch(expr, !caseSensitive, leftSpan, rightSpan);
  return m_status;
}

namespace {

// What every thread searching one file reads and none changes.
struct FileSearch {
  const TextLines& lines;
  const std::string& fileName;
  std::size_t firstLine = 0;  // the index in the file of lines[0]
  bool raw = false;
  bool utf8 = true;
  int leftSpan = 0;
  int rightSpan = 0;
  bool buildMatrix = false;
  bool places = false;  // each hit's HitPlace is wanted
};

// The tokens of the prepared line before byte position end, less the left
// pad tokens in front of the line's own.
std::size_t nodeTokenAt(std::string_view padded, std::size_t end, int leftSpan) {
  const std::size_t tokens = countTokens(padded.substr(0, std::min(end, padded.size())));
  const auto pads = static_cast<std::size_t>(2 * leftSpan);
  return tokens > pads ? tokens - pads : 0;
}

Status limitReached(const FileSearch& file, std::size_t line, const Status& status) {
  return Status::resourceLimit("Search stopped in file \"" + file.fileName + "\", line " +
                               decimal(static_cast<long long>(file.firstLine + line + 1)) + ": " +
                               status.message());
}

// A hit found in the prepared line, and its place.
struct LineHit {
  HitPieces pieces;
  HitPlace place;
};

// Where the trimmed text of group n stands in the subject; empty when the
// group took no part or holds only blanks.
void trimmedGroup(const Matcher& source, int n, uint32_t& begin, uint32_t& size) {
  const std::string_view group = source.group(n);
  const std::string_view trimmed = trimView(group);
  if (trimmed.empty()) {
    begin = 0;
    size = 0;
    return;
  }
  begin = static_cast<uint32_t>(source.groupPosition(n) +
                                static_cast<std::size_t>(trimmed.data() - group.data()));
  size = static_cast<uint32_t>(trimmed.size());
}

// Where a prepared line's own text stands between its pads: raw lines are
// normalised, pads and all, and so are read whole.
static_assert(kTaggedPad.size() >= 2 && kTaggedPad[kTaggedPad.size() - 2] == '#',
              "a pad token ends with a byte no tag run holds");

TagSequenceSearch::Layout tagLayout(const FileSearch& file, std::string_view padded) {
  if (file.raw) {
    return {.lineEnd = padded.size()};
  }
  const std::size_t pad = kTaggedPad.size();
  return {.lineBegin = 1 + pad * static_cast<std::size_t>(2 * file.leftSpan),
          .lineEnd = padded.size() - 1 - pad * static_cast<std::size_t>(2 * file.rightSpan),
          .padSize = pad};
}

// Searches line i, appending each hit (its texts as pieces of padded) and
// its place to found in the order found (the place only when file.places is
// set), and calling onHit after each. Hits found before a resource limit
// stay in found.
template <typename OnHit>
Status searchLine(CompiledSearch& compiled, const FileSearch& file, std::size_t i,
                  std::string& padded, std::vector<LineHit>& found, OnHit&& onHit) {
  if ((file.raw && !compiled.prefilter().mayMatchRaw(file.lines[i])) ||
      !prepareSearchLine(file.lines[i], file.raw, file.leftSpan, file.rightSpan, padded)) {
    return Status::ok();
  }
  if (TagSequenceSearch& tags = compiled.tagSequence();
      tags.active() &&
      tags.search(padded, tagLayout(file, padded), [&](const HitPieces& pieces, std::size_t node) {
        LineHit hit{.pieces = pieces, .place = {.line = file.firstLine + i}};
        if (file.places) {
          hit.place.nodeToken = nodeTokenAt(padded, node, file.leftSpan);
        }
        found.push_back(hit);
        onHit();
      })) {
    return Status::ok();
  }
  if (!compiled.prefilter().mayMatch(padded)) {
    return Status::ok();
  }
  Matcher& matcher = compiled.matcher();
  HitStartSearch& hitStarts = compiled.hitStarts();
  // Where it may, the search tries only the positions where a hit can start.
  const bool byStarts =
      hitStarts.active() && (!file.utf8 || hitStarts.takesInvalidUtf8() || isValidUtf8(padded));
  if (byStarts) {
    hitStarts.reset(padded);
  }
  const Matcher& source = byStarts ? hitStarts.matcher() : matcher;
  std::size_t start = 0;
  for (;;) {
    bool matched = false;
    Status status =
        byStarts ? hitStarts.search(start, matched) : matcher.search(padded, start, matched);
    if (!status.isOk()) {
      return limitReached(file, i, status);
    }
    if (!matched) {
      return Status::ok();
    }
    LineHit hit{.place = {.line = file.firstLine + i}};
    if (file.leftSpan > 0) {
      trimmedGroup(source, 1, hit.pieces.leftBegin, hit.pieces.leftSize);
    }
    trimmedGroup(source, 3, hit.pieces.centerBegin, hit.pieces.centerSize);
    if (file.rightSpan > 0) {
      trimmedGroup(source, source.lastGroup() - 1, hit.pieces.rightBegin, hit.pieces.rightSize);
    }
    // The next search starts one character after the whole match's start
    // (group 1 starts there, unless the expression escaped the wrapper).
    const std::size_t group1 = source.groupPosition(1);
    start = (group1 != Matcher::npos ? group1 : source.groupPosition(0)) + 1;
    if (file.places) {
      const std::size_t node = source.groupPosition(3);
      hit.place.nodeToken = nodeTokenAt(
          padded, node != Matcher::npos ? node : source.groupPosition(0), file.leftSpan);
    }
    found.push_back(hit);
    onHit();
  }
}

// Searches line i as searchLine does, then gives its hits, if any, to
// onLine(padded, hits) (also those found before a resource limit).
template <typename OnHit, typename OnLine>
Status searchLineHits(CompiledSearch& compiled, const FileSearch& file, std::size_t i,
                      std::string& padded, std::vector<LineHit>& found, OnHit&& onHit,
                      OnLine&& onLine) {
  found.clear();
  Status status = searchLine(compiled, file, i, padded, found, onHit);
  if (!found.empty()) {
    onLine(std::string_view(padded), std::span<const LineHit>(found));
  }
  return status;
}

// The line that holds byte pos, at or after line from: a frequent run is
// found a line or two further on, a rare one far ahead.
std::size_t lineHolding(const TextLines& lines, std::size_t pos, std::size_t from) {
  constexpr std::size_t kSteps = 4;
  for (std::size_t i = from; i < from + kSteps && i < lines.size(); ++i) {
    if (pos < lines.offset(i + 1)) {
      return i;
    }
  }
  return lines.lineAt(pos);
}

// Searches the lines in [begin, end) that hold the node's required run, found
// by one scan over their bytes; the lines without it hold no hit.
template <typename OnLine>
Status searchScannedLines(CompiledSearch& compiled, const FileSearch& file, std::size_t begin,
                          std::size_t end, std::string& padded, std::vector<LineHit>& found,
                          int* progress, OnLine&& onLine) {
  if (begin >= end) {
    return Status::ok();  // no lines, and so no offsets to read (an empty file or block)
  }
  LiteralScanner& scanner = compiled.literal();
  const std::size_t stop = file.lines.offset(end);
  // The scan never looks past the last line's end.
  const std::string_view region = file.lines.bytes().substr(0, stop);
  std::size_t pos = file.lines.offset(begin);
  std::size_t line = begin;  // the scan has passed the lines before it
  while (pos < stop) {
    const std::size_t at = scanner.find(region, pos);
    if (at == std::string_view::npos) {
      break;
    }
    const std::size_t i = lineHolding(file.lines, at, line);
    line = i + 1;
    if (progress != nullptr) {
      *progress = static_cast<int>(file.firstLine + i + 1);
    }
    if (Status status = searchLineHits(
            compiled, file, i, padded, found, [] {}, onLine);
        !status.isOk()) {
      return status;
    }
    pos = file.lines.offset(i + 1);
  }
  return Status::ok();
}

TWordArray matrixSlots(const HitView& hit, int leftSpan) {
  TWordArray slots;
  SplitContext(hit.Left, slots.LeftWords, leftSpan);
  SplitContext(hit.Center, slots.CenterWords, -1);
  SplitContext(hit.Right, slots.RightWords, -1);
  slots.LeftText = hit.Left;
  slots.CenterText = hit.Center;
  slots.RightText = hit.Right;
  return slots;
}

// The pieces of a line's hits, apart from their places.
std::vector<HitPieces>& piecesOf(std::span<const LineHit> hits, std::vector<HitPieces>& pieces) {
  pieces.clear();
  for (const LineHit& hit : hits) {
    pieces.push_back(hit.pieces);
  }
  return pieces;
}

// Lines per block of a file searched side by side, and the blocks in flight
// per worker: enough to keep every worker busy while the calling thread
// takes the blocks in order, few enough that a frequent node's hits held at
// once stay a small part of the result.
constexpr std::size_t kBlockLines = 2048;
constexpr std::size_t kBlocksPerWorker = 4;

// The hits of one block of lines, and the limit that stopped it, if any.
struct BlockHits {
  FoundHits found;
  std::size_t end = 0;  // one past the block's last line
};

// The text of formatted hits given on at once: large writes, little held.
constexpr std::size_t kFormattedRun = std::size_t{1} << 16;

// Keeps the hits of one line: each place goes to the place sink, then each
// hit to the hit sink, or into hits (and its slots into matrix).
class LineKeeper {
 public:
  LineKeeper(const FileSearch& file, const SearchOptions& options, HitList& hits,
             TWordMatrix& matrix)
      : m_file(file), m_options(options), m_hits(hits), m_matrix(matrix) {}

  // The formatted hits not yet given to options' hitText.
  ~LineKeeper() { flushText(); }
  LineKeeper(const LineKeeper&) = delete;
  LineKeeper& operator=(const LineKeeper&) = delete;

  void operator()(std::string_view padded, std::span<const LineHit> found) {
    if (m_options.formatsHits()) {
      for (const LineHit& hit : found) {
        if (m_options.placeSink) {
          m_options.placeSink(hit.place);
        }
        m_options.hitFormat(viewOf(padded, hit.pieces, m_file.fileName), m_text);
        ++m_textHits;
      }
      if (m_text.size() >= kFormattedRun) {
        flushText();
      }
      return;
    }
    if (m_options.hitSink) {
      for (const LineHit& hit : found) {
        if (m_options.placeSink) {
          m_options.placeSink(hit.place);
        }
        m_options.hitSink(viewOf(padded, hit.pieces, m_file.fileName));
      }
      return;
    }
    if (m_options.placeSink) {
      for (const LineHit& hit : found) {
        m_options.placeSink(hit.place);
      }
    }
    const std::size_t first = m_hits.size();
    m_hits.addLine(padded, piecesOf(found, m_pieces), m_file.fileName);
    if (m_options.buildMatrix) {
      for (std::size_t h = first; h < m_hits.size(); ++h) {
        m_matrix.push_back(matrixSlots(m_hits[h], m_options.leftSpan));
      }
    }
  }

 private:
  void flushText() {
    if (m_textHits > 0) {
      m_options.hitText(m_text, m_textHits);
    }
    m_text.clear();
    m_textHits = 0;
  }

  const FileSearch& m_file;
  const SearchOptions& m_options;
  HitList& m_hits;
  TWordMatrix& m_matrix;
  std::vector<HitPieces> m_pieces;
  std::string m_text;
  std::size_t m_textHits = 0;
};

// The buffers of formatted hits, handed back once their text is written: a
// large result's blocks reuse the pages of the blocks before, instead of
// faulting in fresh ones and copying each buffer as it grows.
class TextBuffers {
 public:
  std::string take() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kept.empty()) {
      return {};
    }
    std::string text = std::move(m_kept.back());
    m_kept.pop_back();
    return text;
  }
  void giveBack(std::string&& text) {
    text.clear();
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kept.size() < kKept) {
      m_kept.push_back(std::move(text));
    }
  }

 private:
  // About the blocks in flight at once.
  static constexpr std::size_t kKept = 32;
  std::mutex m_mutex;
  std::vector<std::string> m_kept;
};

TextBuffers& textBuffers() {
  static TextBuffers buffers;
  return buffers;
}

// Whether the threads that search also format the hits they find. With few
// workers the calling thread, which takes the blocks in order, formats them
// instead: it is then one more core at work beside them.
constexpr unsigned kWorkersThatFormat = 4;

bool formatsOnWorkers(const SearchOptions& options) {
  return options.formatsHits() && workerBudget() >= kWorkersThatFormat;
}

// Searches lines [begin, end) of file into out, whose hits keep their text
// and whose places and slots are kept when asked for; options' sinks are
// not called here: keepFoundHits hands the hits on, in order.
void collectLines(CompiledSearch& compiled, const FileSearch& file, std::size_t begin,
                  std::size_t end, bool scans, const SearchOptions& options, std::string& padded,
                  std::vector<LineHit>& lineHits, FoundHits& out) {
  SearchOptions kept = options;
  kept.hitSink = {};
  kept.placeSink = {};
  kept.hitFormat = {};
  kept.hitText = {};
  kept.buildMatrix = options.buildMatrix && !options.hitSink && !options.formatsHits();
  LineKeeper keeper(file, kept, out.hits, out.matrix);
  const bool formats = formatsOnWorkers(options);
  if (formats && out.text.capacity() == 0) {
    out.text = textBuffers().take();
  }
  const auto collect = [&](std::string_view line, std::span<const LineHit> found) {
    if (file.places) {
      for (const LineHit& hit : found) {
        out.places.push_back(hit.place);
      }
    }
    if (formats) {
      // Formatted here, on the thread that found them: the line is not
      // copied to hold them.
      for (const LineHit& hit : found) {
        options.hitFormat(viewOf(line, hit.pieces, file.fileName), out.text);
      }
      out.textHits += found.size();
      return;
    }
    keeper(line, found);
  };
  if (scans) {
    out.status = searchScannedLines(compiled, file, begin, end, padded, lineHits, nullptr, collect);
  } else {
    for (std::size_t i = begin; i < end && out.status.isOk(); ++i) {
      out.status = searchLineHits(
          compiled, file, i, padded, lineHits, [] {}, collect);
    }
  }
  out.hits.compact();
}

// The search of a file in blocks of lines side by side: each worker
// searches its blocks with its own compiled pattern, and the calling thread
// keeps the hits block by block in order, yielding meanwhile, so that hits,
// their order and the first limit reached are the single thread's.
Status searchBlocks(const FileSearch& file, bool scans, unsigned workers,
                    std::vector<std::unique_ptr<CompiledSearch>>& searches,
                    const SearchOptions& options, std::string_view expr, int& progress,
                    Progress& report, HitList& hits, TWordMatrix& matrix) {
  const std::size_t lineCount = file.lines.size();
  const std::size_t blocks = (lineCount + kBlockLines - 1) / kBlockLines;
  // One compiled pattern and one line buffer per worker and one for the
  // calling thread; a worker compiles its own on its first block.
  searches.resize(workers + 1);
  for (auto& search : searches) {
    if (!search) {
      search = std::make_unique<CompiledSearch>();
    }
  }
  std::vector<std::string> padded(workers + 1);
  std::vector<std::vector<LineHit>> found(workers + 1);
  const auto produce = [&](unsigned worker, std::size_t block, BlockHits& out) {
    CompiledSearch& compiled = *searches[worker];
    if (!compiled.prepare(expr, options.caseSensitive, options.leftSpan, options.rightSpan)
             .isOk()) {
      // The pattern compiled on the calling thread: here only memory can lack.
      throw std::bad_alloc();
    }
    const std::size_t begin = block * kBlockLines;
    out.end = std::min(lineCount, begin + kBlockLines);
    collectLines(compiled, file, begin, out.end, scans, options, padded[worker], found[worker],
                 out.found);
  };
  Status stopped;
  const bool yields = report.yields();
  const auto consume = [&](std::size_t, BlockHits& done) {
    keepFoundHits(done.found, options, hits, matrix);
    progress = static_cast<int>(file.firstLine + done.end);
    if (yields) {
      report.yield();
    }
    stopped = done.found.status;
    return stopped.isOk();
  };
  const YieldFn yield = report.yieldFn();
  produceInOrder<BlockHits>(blocks, workers, kBlocksPerWorker * workers, produce, consume, yield);
  return stopped;
}

}  // namespace

Status TQuery::Search(std::string_view expr, const SearchOptions& options, int& progress,
                      Progress& report) {
  const Status& compiled =
      m_compiled->prepare(expr, options.caseSensitive, options.leftSpan, options.rightSpan);
  if (!compiled.isOk()) {
    return compiled;
  }
  const FileSearch file{.lines = Lines,
                        .fileName = CurrentFile,
                        .firstLine = FirstLine,
                        .raw = trimView(Separator).empty(),
                        .utf8 = activeCodePage() == CodePage::Utf8,
                        .leftSpan = options.leftSpan,
                        .rightSpan = options.rightSpan,
                        .buildMatrix = options.buildMatrix,
                        .places = static_cast<bool>(options.placeSink)};
  // Raw lines are normalised before they are searched: only the prepared
  // line tells whether it holds the run.
  const bool scans = !file.raw && m_compiled->literal().active();
  const std::size_t lineCount = Lines.size();
  const unsigned workers = workerBudget();
  if (workers > 1 && lineCount >= 2 * kBlockLines) {
    return searchBlocks(file, scans, workers, m_workerSearches, options, expr, progress, report,
                        Hits, WordMatrix);
  }
  LineKeeper keep(file, options, Hits, WordMatrix);
  std::string padded;
  std::vector<LineHit> found;
  if (scans && !report.yields()) {
    Status status =
        searchScannedLines(*m_compiled, file, 0, lineCount, padded, found, &progress, keep);
    if (status.isOk() && lineCount > 0) {
      progress = static_cast<int>(FirstLine + lineCount);
    }
    return status;
  }
  const bool yields = report.yields();
  const auto yieldAtHit = [&] {
    if (yields) {
      report.yield();
    }
  };
  for (std::size_t i = 0; i < lineCount; ++i) {
    progress = static_cast<int>(FirstLine + i + 1);
    if (yields) {
      report.yield();
    }
    if (Status status = searchLineHits(*m_compiled, file, i, padded, found, yieldAtHit, keep);
        !status.isOk()) {
      return status;
    }
  }
  return Status::ok();
}

void searchLinesApart(CompiledSearch& compiled, const TextLines& lines, std::size_t firstLine,
                      const std::string& fileName, bool raw, const SearchOptions& options,
                      std::string& padded, FoundHits& out) {
  const FileSearch file{.lines = lines,
                        .fileName = fileName,
                        .firstLine = firstLine,
                        .raw = raw,
                        .utf8 = activeCodePage() == CodePage::Utf8,
                        .leftSpan = options.leftSpan,
                        .rightSpan = options.rightSpan,
                        .buildMatrix = options.buildMatrix,
                        .places = static_cast<bool>(options.placeSink)};
  std::vector<LineHit> lineHits;
  collectLines(compiled, file, 0, lines.size(), !raw && compiled.literal().active(), options,
               padded, lineHits, out);
}

void keepFoundHits(FoundHits& found, const SearchOptions& options, HitList& hits,
                   TWordMatrix& matrix) {
  if (options.formatsHits()) {
    if (options.placeSink) {
      for (const HitPlace& place : found.places) {
        options.placeSink(place);
      }
    }
    if (found.textHits == 0 && !found.hits.empty()) {
      // The search kept the hits for this thread to format: in runs small
      // enough to be written while still in the cache.
      found.text = textBuffers().take();
      std::size_t run = 0;
      for (const HitView hit : found.hits) {
        options.hitFormat(hit, found.text);
        if (++run, found.text.size() >= kFormattedRun) {
          options.hitText(found.text, run);
          found.text.clear();
          run = 0;
        }
      }
      found.textHits = run;
      found.hits.clear();
    }
    if (found.textHits > 0) {
      options.hitText(found.text, found.textHits);
    }
    textBuffers().giveBack(std::move(found.text));
    return;
  }
  if (options.hitSink) {
    for (std::size_t h = 0; h < found.hits.size(); ++h) {
      if (options.placeSink) {
        options.placeSink(found.places[h]);
      }
      options.hitSink(found.hits[h]);
    }
    return;
  }
  if (options.placeSink) {
    for (const HitPlace& place : found.places) {
      options.placeSink(place);
    }
  }
  // No reserve per piece: growing the matrix to the exact size at every
  // piece would move all the elements before it each time.
  for (TWordArray& slots : found.matrix) {
    matrix.push_back(std::move(slots));
  }
  hits.append(std::move(found.hits));
}

}  // namespace velmora
