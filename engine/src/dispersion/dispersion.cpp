/*
 * Turns search hits into figures of how evenly they are spread over the files of a corpus. As
 * blocks of lines load, the collector counts each line's tokens and keeps a running start per
 * line; hits received afterwards become token offsets within their file. A block must therefore be
 * loaded before its hits are placed, since the line tables hold one block at a time. The per-file
 * totals then feed the dispersion measures, which the table prints below one row per file.
 */
#include "velmora/dispersion.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "threads/parallel.h"
#include "velmora/hit_record.h"
#include "velmora/text.h"

namespace velmora {

double FileDispersion::perMillion() const {
  return tokens == 0 ? 0.0 : static_cast<double>(hits()) / static_cast<double>(tokens) * 1e6;
}

// Relative place of hit k in the file: offset 50 of 200 tokens gives 0.25. REQUIRES: k is a valid
// index into offsets, which is not checked when the file holds tokens.
double FileDispersion::position(std::size_t k) const {
  return tokens == 0 ? 0.0 : static_cast<double>(offsets[k]) / static_cast<double>(tokens);
}

// Worked example: two files of 100 tokens with 3 and 1 hits give DP (0.25 + 0.25) / 2 = 0.25,
// normalised 0.25 / (1 - 0.5) = 0.5. Their rates 0.03 and 0.01 have mean 0.02 and deviation 0.01,
// so D is 1 - 0.5 / sqrt(1) = 0.5.
DispersionMeasures measureDispersion(const std::vector<PartSize>& parts) {
  DispersionMeasures m;
  m.files = parts.size();
  std::size_t withTokens = 0;
  std::uint64_t smallest = 0;  // the fewest tokens of a file that holds any
  for (const PartSize& part : parts) {
    m.tokens += part.tokens;
    m.hits += part.hits;
    m.filesWithHits += static_cast<std::size_t>(part.hits > 0);
    withTokens += static_cast<std::size_t>(part.tokens > 0);
    if (part.tokens > 0 && (smallest == 0 || part.tokens < smallest)) {
      smallest = part.tokens;
    }
  }
  m.juillandParts = withTokens;
  // Both totals are divisors below; without tokens or hits just the counts and juillandParts are
  // filled in.
  if (m.tokens == 0 || m.hits == 0) {
    return m;
  }
  const auto total = static_cast<double>(m.tokens);
  const auto hits = static_cast<double>(m.hits);
  m.perMillion = hits / total * 1e6;
  double dp = 0;
  for (const PartSize& part : parts) {
    dp +=
        std::abs(static_cast<double>(part.hits) / hits - static_cast<double>(part.tokens) / total);
  }
  m.griesDP = dp / 2;
  // When a single file holds all the tokens the divisor would be 0, so the normalised figure stays
  // unset.
  if (smallest < m.tokens) {
    m.griesDPnorm = *m.griesDP / (1 - static_cast<double>(smallest) / total);
  }
  // D divides by the root of withTokens - 1, so it needs two files with tokens; empty files have
  // no rate and are left out.
  if (withTokens >= 2) {
    double sum = 0;
    for (const PartSize& part : parts) {
      if (part.tokens > 0) {
        sum += static_cast<double>(part.hits) / static_cast<double>(part.tokens);
      }
    }
    const double mean = sum / static_cast<double>(withTokens);
    double squares = 0;
    for (const PartSize& part : parts) {
      if (part.tokens > 0) {
        const double rate = static_cast<double>(part.hits) / static_cast<double>(part.tokens);
        squares += (rate - mean) * (rate - mean);
      }
    }
    const double variation = std::sqrt(squares / static_cast<double>(withTokens)) / mean;
    // Rounding can take an even spread a hair past the bounds.
    m.juillandD =
        std::clamp(1 - variation / std::sqrt(static_cast<double>(withTokens - 1)), 0.0, 1.0);
  }
  return m;
}

DispersionMeasures measureDispersion(const std::vector<FileDispersion>& files) {
  std::vector<PartSize> parts;
  parts.reserve(files.size());
  for (const FileDispersion& file : files) {
    parts.push_back({.tokens = file.tokens, .hits = file.hits()});
  }
  return measureDispersion(parts);
}

// Gives the same DP as measureDispersion while visiting just the listed parts. REQUIRES: each part
// is listed at most once, or its tokens would be subtracted twice. With parts of 100, 100 and 200
// tokens and 2 hits in the first, the parts without hits add 300 / 400 and the first adds |1 -
// 0.25|, so DP is 1.5 / 2 = 0.75.
std::optional<double> griesDPOfParts(std::span<const std::uint64_t> partTokens,
                                     std::uint64_t totalTokens, std::span<const PartHits> hits) {
  std::uint64_t found = 0;
  std::uint64_t tokensWithHits = 0;
  for (const PartHits& part : hits) {
    found += part.hits;
    tokensWithHits += partTokens[part.part];
  }
  if (totalTokens == 0 || found == 0) {
    return std::nullopt;
  }
  const auto total = static_cast<double>(totalTokens);
  const auto all = static_cast<double>(found);
  // Each part without hits adds its share of the tokens.
  double dp = static_cast<double>(totalTokens - tokensWithHits) / total;
  for (const PartHits& part : hits) {
    dp += std::abs(static_cast<double>(part.hits) / all -
                   static_cast<double>(partTokens[part.part]) / total);
  }
  return dp / 2;
}

namespace {

// The tokens of a line as the search sees it: none for a header line, and
// for raw data those of the normalised line (buffer is scratch space).
std::size_t countLineTokens(std::string_view line, bool raw, std::string& buffer) {
  if (!raw) {
    const std::string_view trimmed = trimView(line);
    return !trimmed.empty() && trimmed.front() == '<' ? 0 : countTokens(trimmed);
  }
  return prepareSearchLine(line, true, 0, 0, buffer) ? countTokens(buffer) : 0;
}

}  // namespace

void DispersionCollector::fileLoaded(const TQuery& engine) {
  const TextLines& lines = engine.Lines;
  const std::size_t count = lines.size();
  const bool raw = trimView(engine.Separator).empty();
  m_lineTokens.assign(count, 0);
  parallelFor(count, [&](std::size_t begin, std::size_t end) {
    // One buffer per range, so threads share no scratch space; each writes only its own slots of
    // m_lineTokens.
    std::string buffer;
    for (std::size_t i = begin; i < end; ++i) {
      m_lineTokens[i] = static_cast<std::uint32_t>(countLineTokens(lines[i], raw, buffer));
    }
  });
  // A block after a file's first goes on where the one before ended.
  const bool more = engine.FirstLine > 0 && !m_files.empty();
  std::uint64_t tokens = more ? m_files.back().tokens : 0;
  m_firstLine = engine.FirstLine;
  m_lineStart.resize(count);
  // Serial, because each line's start is the sum of the lines before it.
  for (std::size_t i = 0; i < count; ++i) {
    m_lineStart[i] = tokens;
    tokens += m_lineTokens[i];
  }
  if (more) {
    m_files.back().tokens = tokens;
    return;
  }
  m_files.push_back(
      {.name = engine.CurrentFile, .tokens = tokens, .offsets = {}, .firstHit = m_hits});
}

void DispersionCollector::place(const HitPlace& place) {
  FileDispersion& file = m_files.back();
  // The node is one of its line's tokens; the bound only guards the index.
  const std::size_t line = place.line - m_firstLine;
  const std::uint32_t lineTokens = m_lineTokens[line];
  const std::uint64_t within =
      std::min<std::uint64_t>(place.nodeToken, lineTokens == 0 ? 0 : lineTokens - 1);
  file.offsets.push_back(m_lineStart[line] + within);
  ++m_hits;
}

std::unique_ptr<HitBlock> DispersionCollector::newBlock() const {
  return std::make_unique<HitBlock>();
}

// Offsets are appended in the order the places arrive; the block itself carries nothing needed
// here.
void DispersionCollector::receive(HitBlock& /*block*/, std::span<const HitPlace> places) {
  for (const HitPlace& hitPlace : places) {
    place(hitPlace);
  }
}

std::string formatFigure(std::optional<double> value, int decimals) {
  if (!value) {
    return "NA";
  }
  // to_chars: the same digits whatever locale the program runs in.
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, *value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating null, so the end pointer sets the length.
  return std::string(text, end.ptr);
}

// The total row comes from measures and is not summed here, so measures must belong to the same
// files. It has more columns than the file rows: files with hits over files, D, DP, normalised DP
// and the number of parts behind D.
std::string dispersionTable(const std::vector<FileDispersion>& files,
                            const DispersionMeasures& measures) {
  std::string out;
  for (const FileDispersion& file : files) {
    appendEscapedName(file.name, out);
    out += '\t' + std::to_string(file.tokens) + '\t' + std::to_string(file.hits()) + '\t' +
           formatFigure(file.perMillion(), 2) + '\n';
  }
  out += "Total\t" + std::to_string(measures.tokens) + '\t' + std::to_string(measures.hits) + '\t' +
         formatFigure(measures.perMillion, 2) + '\t' + std::to_string(measures.filesWithHits) +
         '/' + std::to_string(measures.files) + '\t' + formatFigure(measures.juillandD, 4) + '\t' +
         formatFigure(measures.griesDP, 4) + '\t' + formatFigure(measures.griesDPnorm, 4) + '\t' +
         std::to_string(measures.juillandParts) + '\n';
  return out;
}

}  // namespace velmora
