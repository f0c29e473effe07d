// The Colligate command without its window: read the page's settings, make
// or reuse the three held stages (A the corpus tokens, B the frequency
// tables, C the node hits with their slots as numbers), collect and score
// the collocates, and return the rows the table shows with the summary
// label's text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velmora/collocate_slots.h"
#include "velmora/collocate_table.h"
#include "velmora/param_info.h"
#include "velmora/query.h"
#include "velmora/stat.h"
#include "velmora/status.h"

namespace velmora {

struct SearchRunResult;

// What the page and the Settings page show when the command starts.
struct ColligateSettings {
  std::string corpusFolder;               // lblDir's caption; empty: the names are paths
  std::vector<std::string> checkedFiles;  // the checked file names, in list order
  std::string separatorClass;             // SeparatorClass; empty reads the corpus as raw text
  bool rawText = false;                   // Default: off; the Settings page's "Raw" choice
  bool caseSensitive = false;             // Default: "Case" unchecked
  std::string nodeMode = "Literal";       // "Default", "Literal" or "POS"
  std::string node;                       // the node box as typed
  std::string collMode = "WORD";          // "POS", "WORD" or "BOTH"
  int leftSpan = 0;                       // Default: 0; the span boxes, 0 to 15
  int rightSpan = 0;                      // Default: 0
  int leftRangeNum = 5;                   // Default: 5; the "Set Span" limits, the context
  int rightRangeNum = 5;                  //   widths of the node search
  std::string minFilter = "None";
  long double minValue = 0;  // Default: 0.0000
  // Off: a run that searches holds no hit: the slots of the spans are cut
  // from each block of hits as the search finds them, and let go after the
  // run, so that a single run (the command line) holds neither for long.
  bool keepHits = true;
  // Off (with keepHits off): nothing reads a table's hit lists (no merge, no
  // drill-down), so a run keeps no slot either, only each slot token's
  // tallies, and holds memory by distinct token rather than by hit; the
  // tables' hit lists are then empty.
  bool keepHitLists = true;
  // Where the corpus counts of a file list are kept between runs, so that a
  // run on unchanged files reads no file for them (corpusCountsCacheFolder()
  // in the front ends). Default: empty, none kept.
  std::string countsCacheFolder;
};

// The checked names, each after one blank, the whole trimmed.
std::string CheckedFileNames(const std::vector<std::string>& names);
// The run's TParamInfo from the settings.
TParamInfo ReadColligateParams(const ColligateSettings& settings);
// The path of a checked file: folder + "/" + name, or the name alone when the
// folder is empty.
std::string corpusPath(const std::string& folder, const std::string& name);

enum class ColligateEnd {
  kTable,     // the run reached the table (which may have no rows)
  kNoTokens,  // ended early: the corpus has no token
  kNoHits,    // ended early: the node has no hit
  kFailed,    // a file could not be read, or a search hit a resource limit
};

struct ColligateRunResult {
  ColligateEnd end = ColligateEnd::kTable;
  Status status;                // kFailed: the error, with its own message
  bool patternInvalid = false;  // the node expression did not compile (no hits, no error)
  std::string patternError;
  TParamInfo params;
  CollocateRows rows;    // kTable: the rows shown, numbered from 1
  std::string infoText;  // kTable: the summary label
  // kTable: the table's lines that made no row (no corpus frequency found)
  std::size_t leftOutCollocates = 0;
  // Which held stages this run made anew.
  bool corpusRead = false;
  std::size_t filesCounted = 0;  // of a corpus read: the files counted, not taken from the cache
  bool frequenciesBuilt = false;
  bool nodeSearched = false;
};

// One instance per window: it keeps the held stages between runs, and with
// them the statistics object and the node engine that it fills.
class ColligateCommand {
 public:
  ColligateCommand(TStat& stats, TQuery& nodeEngine) : m_stats(stats), m_nodeEngine(nodeEngine) {}

  // Runs the command. The statistics keep the collocate tables of the run's
  // collocate mode for editing and drill-down; the node engine keeps the
  // hits whose numbers those tables hold. progress yields once per line,
  // entry, hit or row, and follows the files of the node search.
  ColligateRunResult run(const ColligateSettings& settings, Progress& progress = noProgress());

  // LastColligateParams: the settings of the last run that reached the
  // table; empty until then.
  const TParamInfo& lastParams() const { return m_lastParams; }
  // Forgets every held stage, so that the next run does all three.
  void forget();

 private:
  // The stages of a run, in the order run takes them.
  struct Plan;
  Plan planRun(const ColligateSettings& settings);
  // Stage A, the corpus tokens, and stage B, the frequency tables, where
  // stale; the read's error, if any.
  Status makeCounts(const Plan& plan, const YieldFn& yield, ColligateRunResult& result);
  // Stage C: the node hits, searched with the context widths of the Settings
  // page (a later span within those widths reuses them); streamed, their
  // slots instead.
  SearchRunResult searchNode(const Plan& plan, Progress& progress);
  void holdHits(const Plan& plan, const SearchRunResult& searched, ColligateRunResult& result);
  // The held hits' slots, made where those held are too few or too narrow.
  void makeSlots(const Plan& plan, const YieldFn& yield);
  // The collocates, their scores and the rows: made anew in every run.
  // False, with no rows, where tallied slots cannot decide the tables.
  bool makeRows(const Plan& plan, const YieldFn& yield, ColligateRunResult& result);

  struct HeldCorpus {
    bool valid = false;
    std::string corpus;
    std::vector<std::string> paths;
    bool raw = false;
  };
  struct HeldFrequencies {
    bool valid = false;
    bool caseSensitive = false;
  };
  struct HeldHits {
    bool valid = false;
    std::string corpus;
    std::vector<std::string> paths;
    bool caseSensitive = false;
    std::string node;
    std::string nodeMode;
    std::string separatorClass;
    int leftWidth = 0;
    int rightWidth = 0;
  };

  TStat& m_stats;
  TQuery& m_nodeEngine;
  HeldCorpus m_corpus;
  HeldFrequencies m_frequencies;
  HeldHits m_hits;
  // The slots of the held hits; null until a run reads them. The collocate
  // tables share them for their hit lists, so slots once made never change.
  std::shared_ptr<const CollocateSlots> m_slots;
  TParamInfo m_lastParams;
};

}  // namespace velmora
