// Where the hits of a query fall: per corpus file its length in tokens, its
// hits and their positions, and over the files the range and two dispersion
// measures. Gathered in the search's own pass (DispersionCollector hears each
// loaded file and each hit's place), so no file is read twice.
//
// Tokens are counted as the search sees them: the blank-separated tokens
// (countTokens) of every line it reads, header lines ("<" first after
// trimming) excluded; raw lines are counted after the normaliser, so a
// split-off comma or a spelt-out contraction counts as the tokens it becomes.
// A hit's offset is the number of such tokens before its node's first token.
//
// With n files, t_i the tokens of file i, T their sum, f_i its hits and F
// their sum:
//   per million (file i)   f_i / t_i * 1e6   (whole result: F / T * 1e6)
//   range                  files with f_i > 0, out of n
//   Gries' DP              0.5 * sum_i |f_i / F - t_i / T|
//                          0 for hits spread exactly as the tokens are; its
//                          maximum, all hits in the smallest file, is
//                          1 - min_i t_i / T (Gries 2008, "Dispersions and
//                          adjusted frequencies in corpora", IJCL 13(4)).
//   Juilland's D           1 - V / sqrt(m - 1), V = sd(p) / mean(p), over the
//                          m files that hold tokens, p_i = f_i / t_i and sd
//                          the population standard deviation (divided by m);
//                          the rates make files of unequal size comparable.
//                          1 for an even spread, 0 for all hits in one file.
//   DPnorm                 DP / (1 - the smallest share t_i / T of a file
//                          that holds tokens): DP scaled to [0, 1] whatever
//                          the files' sizes (Lijffijt & Gries 2012,
//                          "Correction to Stefan Th. Gries' 'Dispersions and
//                          adjusted frequencies in corpora'", IJCL 17(1)).
// DP is undefined without hits or tokens, DPnorm also when one file holds
// every token; D when fewer than two files hold tokens. Undefined measures
// are empty optionals. D depends on the number of parts k it is taken over
// (the files that hold tokens), so it is given with k: D over 2 files and
// over 200 cannot be compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmora/hit_receiver.h"
#include "velmora/query.h"

namespace velmora {

struct FileDispersion {
  std::string name;                    // the file's bare name, as in the hits
  std::uint64_t tokens = 0;            // its length in tokens
  std::vector<std::uint64_t> offsets;  // the token offset of each hit's node, in order found
  std::size_t firstHit = 0;            // the index of its first hit among the run's hits

  std::size_t hits() const { return offsets.size(); }
  // Hits per million tokens; 0 for a file without tokens.
  double perMillion() const;
  // The relative position of hit k, offset / tokens, in [0, 1).
  double position(std::size_t k) const;
};

struct DispersionMeasures {
  std::size_t files = 0;
  std::size_t filesWithHits = 0;  // the range: filesWithHits out of files
  std::uint64_t tokens = 0;
  std::uint64_t hits = 0;
  double perMillion = 0;
  std::optional<double> juillandD;
  std::size_t juillandParts = 0;  // k: the files that hold tokens
  std::optional<double> griesDP;
  std::optional<double> griesDPnorm;
};

// The measures of files given as (tokens, hits) pairs.
struct PartSize {
  std::uint64_t tokens = 0;
  std::uint64_t hits = 0;
};
DispersionMeasures measureDispersion(const std::vector<PartSize>& parts);
DispersionMeasures measureDispersion(const std::vector<FileDispersion>& files);

// Gries' DP of an item found in some parts only, as measureDispersion gives
// it over all parts: partTokens the tokens of every part (totalTokens their
// sum), hits the parts that hold the item, each once, in any order; the
// other parts hold none. Undefined without hits or tokens.
struct PartHits {
  std::uint32_t part = 0;
  std::uint64_t hits = 0;
};
std::optional<double> griesDPOfParts(std::span<const std::uint64_t> partTokens,
                                     std::uint64_t totalTokens, std::span<const PartHits> hits);

// The figures as tab-separated lines, each ended by LF: one per file (name,
// tokens, hits, per million) in order, then "Total", tokens, hits, per
// million, the range as "files with hits/files", D and DP. Per-million
// figures have 2 decimals, D and DP 4; an undefined measure is "NA". TAB, LF
// and backslash in a name are written \t, \n, \\.
std::string dispersionTable(const std::vector<FileDispersion>& files,
                            const DispersionMeasures& measures);
// value with the given decimals, or "NA" when undefined.
std::string formatFigure(std::optional<double> value, int decimals);

// Gathers the figures while a search runs: give fileLoaded to the search
// (SearchRunSettings::fileLoaded) and the collector as a receiver of its
// hits, whose places it keeps, and take the files afterwards, one per file
// loaded, in the order of the file list.
class DispersionCollector final : public HitReceiver {
 public:
  // Counts the loaded lines' tokens line by line, in parallel: a new file's,
  // or those of the next block of the file (engine.FirstLine > 0).
  void fileLoaded(const TQuery& engine);
  // Records the node's token offset in the file last loaded.
  void place(const HitPlace& place);

  // Of the hits, only their places: each goes to place.
  bool wantsPlaces() const override { return true; }
  std::unique_ptr<HitBlock> newBlock() const override;
  void receive(HitBlock& block, std::span<const HitPlace> places) override;

  const std::vector<FileDispersion>& files() const { return m_files; }
  std::vector<FileDispersion> take() { return std::move(m_files); }

 private:
  std::vector<FileDispersion> m_files;
  // Tokens before each line of the lines last loaded in their file, and each
  // line's own; the lines start at the file's line m_firstLine.
  std::size_t m_firstLine = 0;
  std::vector<std::uint64_t> m_lineStart;
  std::vector<std::uint32_t> m_lineTokens;
  std::size_t m_hits = 0;
};

}  // namespace velmora
