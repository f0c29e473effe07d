#include "velmora/commands/colligate_run.h"

#include <algorithm>

#include "threads/parallel.h"
#include "velmora/commands/search_run.h"
#include "velmora/text.h"

namespace velmora {
std::string CheckedFileNames(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    text += ' ';
    text += name;
  }
  return trim(text);
}

TParamInfo ReadColligateParams(const ColligateSettings& settings) {
  TParamInfo params;
  params.Corpus = settings.corpusFolder + " " + CheckedFileNames(settings.checkedFiles);
  params.CaseSensitive = settings.caseSensitive;
  params.NodeMode = settings.nodeMode;
  params.Node = trim(settings.node);
  if (settings.rawText) {
    params.Node = " " + params.Node + " ";
  }
  params.CollMode = settings.collMode;
  params.LeftSpan = decimal(settings.leftSpan);
  params.LeftRangeNum = settings.leftRangeNum;
  params.RightSpan = decimal(settings.rightSpan);
  params.RightRangeNum = settings.rightRangeNum;
  params.MinFilter = settings.minFilter;
  params.MinValue = settings.minValue;
  return params;
}

std::string corpusPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

void ColligateCommand::forget() {
  m_corpus = {};
  m_frequencies = {};
  m_hits = {};
  m_slots.reset();
}

ColligateRunResult ColligateCommand::run(const ColligateSettings& settings, Progress& progress) {
  ColligateRunResult result;
  m_stats.SetSeparator(settings.separatorClass);
  const TParamInfo params = ReadColligateParams(settings);
  result.params = params;

  const std::string expression = prepareExpression(settings.node,
                                                   {.literal = settings.nodeMode == "Literal",
                                                    .pos = settings.nodeMode == "POS",
                                                    .wordBoundary = false},
                                                   settings.separatorClass, 0, 0);
  std::vector<std::string> paths;
  paths.reserve(settings.checkedFiles.size());
  for (const auto& name : settings.checkedFiles) {
    paths.push_back(corpusPath(settings.corpusFolder, name));
  }
  const bool raw = trimView(settings.separatorClass).empty();
  const int leftSpan = settings.leftSpan;
  const int rightSpan = settings.rightSpan;
  const YieldFn yield = progress.yieldFn();

  // Which held stages are to be made: a new corpus or case rule makes the
  // frequencies and the hits anew as well.
  const bool corpusStale = !m_corpus.valid || m_corpus.corpus != params.Corpus ||
                           m_corpus.paths != paths || m_corpus.raw != raw;
  const bool frequenciesStale =
      corpusStale || !m_frequencies.valid || m_frequencies.caseSensitive != params.CaseSensitive;
  if (frequenciesStale) {
    m_hits = {};
  }
  const bool hitsStale = !m_hits.valid || m_hits.corpus != params.Corpus || m_hits.paths != paths ||
                         m_hits.caseSensitive != params.CaseSensitive ||
                         m_hits.node != params.Node || m_hits.nodeMode != params.NodeMode ||
                         m_hits.separatorClass != settings.separatorClass ||
                         leftSpan > m_hits.leftWidth || rightSpan > m_hits.rightWidth;

  // Stage A, the corpus tokens, and stage B, the frequency tables.
  Status loaded = Status::ok();
  const auto makeCounts = [&](const YieldFn& countYield) {
    if (corpusStale) {
      m_corpus = {};
      m_frequencies = {};
      m_stats.ClearAll();
      loaded = m_stats.loadCorpusCounts(paths, countYield);
      if (!loaded.isOk()) {
        return;
      }
      m_corpus = {.valid = true, .corpus = params.Corpus, .paths = paths, .raw = raw};
      result.corpusRead = true;
    }
    if (m_stats.tokenCount() == 0) {
      return;
    }
    if (frequenciesStale) {
      m_stats.FreqBoth.clear();
      m_stats.FreqWord.clear();
      m_stats.FreqPos.clear();
      m_stats.BuildFrequencies(!params.CaseSensitive, countYield);
      m_frequencies = {.valid = true, .caseSensitive = params.CaseSensitive};
      result.frequenciesBuilt = true;
    }
  };
  // Stage C: the node hits, searched with the context widths of the
  // Settings page; a later span within those widths reuses them. A run
  // that keeps no hits holds none: the slots of the spans are cut from each
  // block of hits on the worker that found it, and the hits let go there.
  const bool streamed = !settings.keepHits && hitsStale;
  SearchRunResult searched;
  const auto searchNode = [&] {
    m_hits = {};
    m_slots.reset();
    SearchRunSettings search;
    search.sepClass = settings.separatorClass;
    search.search = {.caseSensitive = params.CaseSensitive,
                     .leftSpan = settings.leftRangeNum,
                     .rightSpan = settings.rightRangeNum};
    std::shared_ptr<CollocateSlots> slots;
    if (streamed) {
      slots = std::make_shared<CollocateSlots>();
      slots->start(settings.leftRangeNum, leftSpan, rightSpan);
      search.blockHits = [&slots](const HitList& hits) -> std::function<void()> {
        if (hits.empty()) {
          return {};
        }
        auto block = std::make_shared<SlotBlock>(slots->cut(hits));
        return std::function<void()>([&slots, block] { slots->append(std::move(*block)); });
      };
    }
    searched = runSearch(m_nodeEngine, paths, expression, search, progress);
    // The lines of the last file searched are no longer needed.
    m_nodeEngine.Lines.clear();
    if (slots) {
      slots->finish();
    }
    m_slots = std::move(slots);
  };
  // A new corpus is counted beside the node search, which reads the same
  // files: neither reads the other's work, and only the search, on the
  // calling thread, yields and reports its progress. A run that ends at the
  // counts then drops the hits, as though it had never searched.
  const bool beside = frequenciesStale && hitsStale;
  if (beside) {
    forkJoin([&] { makeCounts({}); }, searchNode, yield);
  } else {
    makeCounts(yield);
  }
  const bool countsEnded = !loaded.isOk() || m_stats.tokenCount() == 0;
  if (countsEnded && beside) {
    m_hits = {};
    m_slots.reset();
    m_nodeEngine.Hits.clear();
  }
  if (!loaded.isOk()) {
    result.end = ColligateEnd::kFailed;
    result.status = loaded;
    return result;
  }
  if (m_stats.tokenCount() == 0) {
    result.end = ColligateEnd::kNoTokens;
    return result;
  }
  if (hitsStale) {
    if (!beside) {
      searchNode();
    }
    if (!searched.status.isOk()) {
      m_slots.reset();
      result.end = ColligateEnd::kFailed;
      result.status = searched.status;
      return result;
    }
    m_hits = {.valid = true,
              .corpus = params.Corpus,
              .paths = paths,
              .caseSensitive = params.CaseSensitive,
              .node = params.Node,
              .nodeMode = params.NodeMode,
              .separatorClass = settings.separatorClass,
              .leftWidth = settings.leftRangeNum,
              .rightWidth = settings.rightRangeNum};
    result.nodeSearched = true;
    result.patternInvalid = searched.patternInvalid;
    result.patternError = searched.patternError;
  }
  if (streamed ? m_slots->hitCount() == 0 : m_nodeEngine.Hits.empty()) {
    m_slots.reset();
    result.end = ColligateEnd::kNoHits;
    return result;
  }

  // The hits' slots, held with them: as many as the context widths give,
  // or the spans where they ask for more.
  const int leftHeld = std::clamp(std::max(m_hits.leftWidth, leftSpan), 0, kSlotCount);
  const int rightHeld = std::clamp(std::max(m_hits.rightWidth, rightSpan), 0, kSlotCount);
  if (!streamed && (!m_slots || m_slots->hitCount() != m_nodeEngine.Hits.size() ||
                    m_slots->leftHeld() < leftHeld || m_slots->rightHeld() < rightHeld)) {
    // The tables of the last run let go of the old slots first.
    m_stats.ClearCollocates();
    m_slots.reset();
    auto slots = std::make_shared<CollocateSlots>();
    slots->build(m_nodeEngine.Hits, m_hits.leftWidth, leftHeld, rightHeld, yield);
    m_slots = std::move(slots);
  }
  HitList released;
  if (!settings.keepHits) {
    // Nothing reads the hits after their slots: another worker lets them go
    // while the collocates are grouped.
    m_hits = {};
    released.swap(m_nodeEngine.Hits);
  }

  // The collocates, their scores and the rows: made anew in every run.
  m_stats.ClearCollocates();
  const auto collect = [&] {
    m_stats.collectCollocatesOfSlots(m_slots, leftSpan, rightSpan, !params.CaseSensitive,
                                     CollocateModes::only(params.CollMode), yield);
  };
  if (released.size() < kParallelMinimum) {
    released = {};
    collect();
  } else {
    forkJoin([&] { released.clear(); }, collect);
  }
  if (!settings.keepHits) {
    m_slots.reset();  // the tables still hold them while they are read
  }
  m_stats.ComputeResults(params, yield);
  result.rows = ShowCollocates(m_stats.Results, params, yield);
  m_lastParams = params;
  result.infoText = collocateInfoText(m_stats.Counts, result.rows.size());
  result.leftOutCollocates = m_stats.LeftOutCollocates;
  return result;
}

}  // namespace velmora
