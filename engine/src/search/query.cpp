/*
 * Loads a text file's lines and searches them for a node expression with a fixed number of tokens
 * on either side. Load stores the lines and the separator, and a later Search reads both, a blank
 * separator selecting raw text. Search compiles the expression first, then runs searchLines and
 * passes what it found to a receiver. The pattern and the padding belong together: the pattern
 * demands white space and a token for each place in the spans, and the pads supply them where the
 * line runs short.
 */
#include "velmora/query.h"

#include <algorithm>

#include "search/compiled_search.h"
#include "search/file_search.h"
#include "text/normalize.h"
#include "velmora/text.h"

namespace velmora {

TQuery::TQuery() : m_compiled(std::make_unique<CompiledSearch>()) {}
TQuery::~TQuery() = default;

void TQuery::Clear() {
  ++m_hitsGeneration;
  Hits.clear();
  WordMatrix.clear();
}

// On a failed read lineCount stays 0, but the name, separator and first line have already changed;
// Hits is not touched.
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

// Group 1 is the left context and group 3 the node. Groups inside expr count from 4, so the number
// of the right context's group depends on expr.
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
    // padded keeps what the caller passed in.
    return false;
  }
  const std::string_view pad = raw ? kRawPad : kTaggedPad;
  // The pads of the longest spans, written once: a line's take one append.
  static const std::string taggedPads = repeated(kTaggedPad, 2 * kMaxPaddedSpan);
  static const std::string rawPads = repeated(kRawPad, 2 * kMaxPaddedSpan);
  const std::string_view pads = raw ? rawPads : taggedPads;
  const auto appendPads = [&](int span) {
    // A span of 20 appends 30 pads here and 10 below, twice the span in all.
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

HitListReceiver TQuery::keeper(const SearchOptions& options) {
  return HitListReceiver(Hits, options.buildMatrix ? &WordMatrix : nullptr, options.leftSpan);
}

Status TQuery::Search(std::string_view expr, const SearchOptions& options, int& progress,
                      Progress& report, HitReceiver* receiver) {
  const Status& compiled =
      m_compiled->prepare(expr, options.caseSensitive, options.leftSpan, options.rightSpan);
  if (!compiled.isOk()) {
    return compiled;
  }
  HitListReceiver kept = keeper(options);
  HitReceiver& to = receiver != nullptr ? *receiver : kept;
  const FileSearch file{.lines = Lines,
                        .fileName = CurrentFile,
                        .firstLine = FirstLine,
                        .raw = trimView(Separator).empty(),
                        .utf8 = activeCodePage() == CodePage::Utf8,
                        .leftSpan = options.leftSpan,
                        .rightSpan = options.rightSpan,
                        .places = to.wantsPlaces()};
  std::string padded;
  SearchedBlock found =
      searchLines(*m_compiled, file, to, padded, {.line = &progress, .report = &report});
  // Hits found before a failure are delivered too, so the caller must still check the status.
  to.receive(*found.hits, found.places);
  return found.status;
}

}  // namespace velmora
