#include "search/file_search.h"

#include <algorithm>
#include <span>

#include "search/compiled_search.h"
#include "velmora/matcher.h"
#include "velmora/query.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The tokens of a prepared line before a position, counted on from the last
// position asked for: the hits of a line come in order, so a line of many
// hits is counted once, not once per hit.
struct TokenCount {
  std::size_t to = 0;  // the tokens before here are counted
  std::size_t tokens = 0;

  std::size_t before(std::string_view padded, std::size_t end) {
    end = std::min(end, padded.size());
    // Counting on is exact only from a place no token runs across.
    if (end < to || (to > 0 && !isTokenBlank(padded[to - 1]))) {
      to = 0;
      tokens = 0;
    }
    tokens += countTokens(padded.substr(to, end - to));
    to = end;
    return tokens;
  }
};

// The tokens of the prepared line before byte position end, less the left
// pad tokens in front of the line's own.
std::size_t nodeTokenAt(std::string_view padded, std::size_t end, int leftSpan,
                        TokenCount& counted) {
  const std::size_t tokens = counted.before(padded, end);
  const auto pads = static_cast<std::size_t>(2 * leftSpan);
  return tokens > pads ? tokens - pads : 0;
}

Status limitReached(const FileSearch& file, std::size_t line, const Status& status) {
  return Status::resourceLimit("Search stopped in file \"" + file.fileName + "\", line " +
                               decimal(static_cast<long long>(file.firstLine + line + 1)) + ": " +
                               status.message());
}

// The hits found in one prepared line: their texts as pieces of it, and
// their places when the file's search wants them.
struct FoundInLine {
  std::vector<HitPieces> pieces;
  std::vector<HitPlace> places;
  TokenCount counted;  // of the line's nodes so far

  void clear() {
    pieces.clear();
    places.clear();
    counted = {};
  }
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

// The place of a hit of line i whose node starts at byte node of padded,
// when the file's search wants places.
void addPlace(const FileSearch& file, std::size_t i, std::string_view padded, std::size_t node,
              FoundInLine& found) {
  if (file.places) {
    found.places.push_back({.line = file.firstLine + i,
                            .nodeToken = nodeTokenAt(padded, node, file.leftSpan, found.counted)});
  }
}

// The hit the matcher (or the hit-start search, as source) just matched:
// its pieces, and its place.
void addMatchedHit(const FileSearch& file, std::size_t i, std::string_view padded,
                   const Matcher& source, FoundInLine& found) {
  HitPieces& pieces = found.pieces.emplace_back();
  if (file.leftSpan > 0) {
    trimmedGroup(source, 1, pieces.leftBegin, pieces.leftSize);
  }
  trimmedGroup(source, 3, pieces.centerBegin, pieces.centerSize);
  if (file.rightSpan > 0) {
    trimmedGroup(source, source.lastGroup() - 1, pieces.rightBegin, pieces.rightSize);
  }
  if (file.places) {
    const std::size_t node = source.groupPosition(3);
    addPlace(file, i, padded, node != Matcher::npos ? node : source.groupPosition(0), found);
  }
}

// Every hit of the wrapped pattern in the prepared line i, in the order
// found; hits found before a resource limit stay in found.
template <typename OnHit>
Status matchLine(CompiledSearch& compiled, const FileSearch& file, std::size_t i,
                 std::string_view padded, FoundInLine& found, OnHit&& onHit) {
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
    addMatchedHit(file, i, padded, source, found);
    // The next search starts one character after the whole match's start
    // (group 1 starts there, unless the expression escaped the wrapper).
    const std::size_t group1 = source.groupPosition(1);
    start = (group1 != Matcher::npos ? group1 : source.groupPosition(0)) + 1;
    onHit();
  }
}

// Searches line i, appending each hit (its texts as pieces of padded) and
// its place to found in the order found (the place only when file.places is
// set), and calling onHit after each. Hits found before a resource limit
// stay in found.
template <typename OnHit>
Status searchLine(CompiledSearch& compiled, const FileSearch& file, std::size_t i,
                  std::string& padded, FoundInLine& found, OnHit&& onHit) {
  if ((file.raw && !compiled.prefilter().mayMatchRaw(file.lines[i])) ||
      !prepareSearchLine(file.lines[i], file.raw, file.leftSpan, file.rightSpan, padded)) {
    return Status::ok();
  }
  if (TagSequenceSearch& tags = compiled.tagSequence();
      tags.active() &&
      tags.search(padded, tagLayout(file, padded), [&](const HitPieces& pieces, std::size_t node) {
        found.pieces.push_back(pieces);
        addPlace(file, i, padded, node, found);
        onHit();
      })) {
    return Status::ok();
  }
  if (!compiled.prefilter().mayMatch(padded)) {
    return Status::ok();
  }
  return matchLine(compiled, file, i, padded, found, onHit);
}

// Searches line i as searchLine does and gives its hits, if any, to the
// block, and their places to out (also those found before a resource limit).
template <typename OnHit>
Status searchLineInto(CompiledSearch& compiled, const FileSearch& file, std::size_t i,
                      std::string& padded, FoundInLine& found, SearchedBlock& out, OnHit&& onHit) {
  found.clear();
  Status status = searchLine(compiled, file, i, padded, found, onHit);
  if (!found.pieces.empty()) {
    out.hits->addLine({.line = padded,
                       .pieces = std::span<const HitPieces>(found.pieces),
                       .fileName = file.fileName});
    out.places.insert(out.places.end(), found.places.begin(), found.places.end());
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

// Searches only the lines that hold the node's required run, found by one
// scan over their bytes; the lines without it hold no hit.
Status searchScannedLines(CompiledSearch& compiled, const FileSearch& file, std::string& padded,
                          FoundInLine& found, int* progress, SearchedBlock& out) {
  const std::size_t end = file.lines.size();
  if (end == 0) {
    return Status::ok();  // no lines, and so no offsets to read (an empty file or block)
  }
  LiteralScanner& scanner = compiled.literal();
  const std::size_t stop = file.lines.offset(end);
  // The scan never looks past the last line's end.
  const std::string_view region = file.lines.bytes().substr(0, stop);
  std::size_t pos = file.lines.offset(0);
  std::size_t line = 0;  // the scan has passed the lines before it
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
    if (Status status = searchLineInto(compiled, file, i, padded, found, out, [] {});
        !status.isOk()) {
      return status;
    }
    pos = file.lines.offset(i + 1);
  }
  return Status::ok();
}

}  // namespace

SearchedBlock searchLines(CompiledSearch& compiled, const FileSearch& file,
                          const HitReceiver& receiver, std::string& padded, LineProgress progress) {
  SearchedBlock out{.hits = receiver.newBlock()};
  FoundInLine found;
  const std::size_t lineCount = file.lines.size();
  const bool yields = progress.report != nullptr && progress.report->yields();
  // Raw lines are normalised before they are searched: only the prepared
  // line tells whether it holds the run. A search that yields goes line by
  // line, so that it yields through a long file with few hits.
  if (!file.raw && compiled.literal().active() && !yields) {
    out.status = searchScannedLines(compiled, file, padded, found, progress.line, out);
    if (out.status.isOk() && lineCount > 0 && progress.line != nullptr) {
      *progress.line = static_cast<int>(file.firstLine + lineCount);
    }
  } else {
    const auto yieldAtHit = [&] {
      if (yields) {
        progress.report->yield();
      }
    };
    for (std::size_t i = 0; i < lineCount && out.status.isOk(); ++i) {
      if (progress.line != nullptr) {
        *progress.line = static_cast<int>(file.firstLine + i + 1);
      }
      yieldAtHit();
      out.status = searchLineInto(compiled, file, i, padded, found, out, yieldAtHit);
    }
  }
  out.hits->searched();
  return out;
}

}  // namespace velmora
