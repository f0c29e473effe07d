#include "velmora/commands/colligate_run.h"

#include <algorithm>
#include <optional>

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

// What one run reads, and which held stages it makes anew: a new corpus or
// case rule makes the frequencies and the hits anew as well.
struct ColligateCommand::Plan {
  const ColligateSettings& settings;
  TParamInfo params;
  std::string expression;  // the node's expression, as the search takes it
  std::vector<std::string> paths;
  bool raw = false;
  int leftSpan = 0;
  int rightSpan = 0;
  bool corpusStale = false;
  bool frequenciesStale = false;
  bool hitsStale = false;
  // No hits held: the slots of the spans are cut from each block of hits on
  // the worker that found it, and the hits let go there.
  bool streamed = false;
  // Streamed with no hit list read: the slots are not kept either, only
  // each slot token's tallies (a table they cannot decide is made again
  // from the slots of a second search).
  bool tallied = false;
};

ColligateCommand::Plan ColligateCommand::planRun(const ColligateSettings& settings) {
  Plan plan{.settings = settings, .params = ReadColligateParams(settings)};
  const TParamInfo& params = plan.params;
  plan.expression = prepareExpression(settings.node,
                                      {.literal = settings.nodeMode == "Literal",
                                       .pos = settings.nodeMode == "POS",
                                       .wordBoundary = false},
                                      settings.separatorClass, 0, 0);
  plan.paths.reserve(settings.checkedFiles.size());
  for (const auto& name : settings.checkedFiles) {
    plan.paths.push_back(corpusPath(settings.corpusFolder, name));
  }
  plan.raw = trimView(settings.separatorClass).empty();
  plan.leftSpan = settings.leftSpan;
  plan.rightSpan = settings.rightSpan;

  plan.corpusStale = !m_corpus.valid || m_corpus.corpus != params.Corpus ||
                     m_corpus.paths != plan.paths || m_corpus.raw != plan.raw;
  plan.frequenciesStale = plan.corpusStale || !m_frequencies.valid ||
                          m_frequencies.caseSensitive != params.CaseSensitive;
  if (plan.frequenciesStale) {
    m_hits = {};
  }
  plan.hitsStale = !m_hits.valid || m_hits.corpus != params.Corpus || m_hits.paths != plan.paths ||
                   m_hits.caseSensitive != params.CaseSensitive || m_hits.node != params.Node ||
                   m_hits.nodeMode != params.NodeMode ||
                   m_hits.separatorClass != settings.separatorClass ||
                   plan.leftSpan > m_hits.leftWidth || plan.rightSpan > m_hits.rightWidth;
  plan.streamed = !settings.keepHits && plan.hitsStale;
  plan.tallied = plan.streamed && !settings.keepHitLists;
  return plan;
}

Status ColligateCommand::makeCounts(const Plan& plan, const YieldFn& yield,
                                    ColligateRunResult& result) {
  const TParamInfo& params = plan.params;
  if (plan.corpusStale) {
    m_corpus = {};
    m_frequencies = {};
    m_stats.ClearAll();
    Status loaded = m_stats.loadCorpusCounts(plan.paths, yield, plan.settings.countsCacheFolder);
    result.filesCounted = m_stats.FilesCounted;
    if (!loaded.isOk()) {
      return loaded;
    }
    m_corpus = {.valid = true, .corpus = params.Corpus, .paths = plan.paths, .raw = plan.raw};
    result.corpusRead = true;
  }
  if (m_stats.tokenCount() == 0) {
    return Status::ok();
  }
  if (plan.frequenciesStale) {
    m_stats.FreqBoth.clear();
    m_stats.FreqWord.clear();
    m_stats.FreqPos.clear();
    m_stats.BuildFrequencies(!params.CaseSensitive, yield);
    m_frequencies = {.valid = true, .caseSensitive = params.CaseSensitive};
    result.frequenciesBuilt = true;
  }
  return Status::ok();
}

SearchRunResult ColligateCommand::searchNode(const Plan& plan, Progress& progress) {
  const ColligateSettings& settings = plan.settings;
  m_hits = {};
  m_slots.reset();
  SearchRunSettings search;
  search.sepClass = settings.separatorClass;
  search.search = {.caseSensitive = plan.params.CaseSensitive,
                   .leftSpan = settings.leftRangeNum,
                   .rightSpan = settings.rightRangeNum};
  std::shared_ptr<CollocateSlots> slots;
  std::optional<SlotsReceiver> receiver;
  if (plan.streamed) {
    slots = std::make_shared<CollocateSlots>();
    slots->start(settings.leftRangeNum, plan.leftSpan, plan.rightSpan, !plan.tallied);
    search.receiver = &receiver.emplace(*slots);
  }
  SearchRunResult searched = runSearch(m_nodeEngine, plan.paths, plan.expression, search, progress);
  // The lines of the last file searched are no longer needed.
  m_nodeEngine.Lines.clear();
  if (slots) {
    slots->finish();
  }
  m_slots = std::move(slots);
  return searched;
}

void ColligateCommand::holdHits(const Plan& plan, const SearchRunResult& searched,
                                ColligateRunResult& result) {
  const TParamInfo& params = plan.params;
  m_hits = {.valid = true,
            .corpus = params.Corpus,
            .paths = plan.paths,
            .caseSensitive = params.CaseSensitive,
            .node = params.Node,
            .nodeMode = params.NodeMode,
            .separatorClass = plan.settings.separatorClass,
            .leftWidth = plan.settings.leftRangeNum,
            .rightWidth = plan.settings.rightRangeNum};
  result.nodeSearched = true;
  result.patternInvalid = searched.patternInvalid;
  result.patternError = searched.patternError;
}

void ColligateCommand::makeSlots(const Plan& plan, const YieldFn& yield) {
  // As many as the context widths give, or the spans where they ask for more.
  const int leftHeld = std::clamp(std::max(m_hits.leftWidth, plan.leftSpan), 0, kSlotCount);
  const int rightHeld = std::clamp(std::max(m_hits.rightWidth, plan.rightSpan), 0, kSlotCount);
  if (m_slots && m_slots->hitCount() == m_nodeEngine.Hits.size() &&
      m_slots->leftHeld() >= leftHeld && m_slots->rightHeld() >= rightHeld) {
    return;
  }
  // The tables of the last run let go of the old slots first.
  m_stats.ClearCollocates();
  m_slots.reset();
  auto slots = std::make_shared<CollocateSlots>();
  slots->build(m_nodeEngine.Hits, m_hits.leftWidth, leftHeld, rightHeld, yield);
  m_slots = std::move(slots);
}

bool ColligateCommand::makeRows(const Plan& plan, const YieldFn& yield,
                                ColligateRunResult& result) {
  const TParamInfo& params = plan.params;
  HitList released;
  if (!plan.settings.keepHits) {
    // Nothing reads the hits after their slots: another worker lets them go
    // while the collocates are grouped.
    m_hits = {};
    released.swap(m_nodeEngine.Hits);
  }
  m_stats.ClearCollocates();
  bool collected = true;
  const auto collect = [&] {
    collected = m_stats.collectCollocatesOfSlots(m_slots, plan.leftSpan, plan.rightSpan,
                                                 !params.CaseSensitive,
                                                 CollocateModes::only(params.CollMode), yield);
  };
  if (released.size() < kParallelMinimum) {
    released = {};
    collect();
  } else {
    forkJoin([&] { released.clear(); }, collect);
  }
  if (!plan.settings.keepHits) {
    m_slots.reset();  // the tables still hold them while they are read
  }
  if (!collected) {
    return false;
  }
  m_stats.ComputeResults(params, yield);
  result.rows = ShowCollocates(m_stats.Results, params, yield);
  m_lastParams = params;
  result.infoText = collocateInfoText(m_stats.Counts, result.rows.size());
  result.leftOutCollocates = m_stats.LeftOutCollocates;
  return true;
}

ColligateRunResult ColligateCommand::run(const ColligateSettings& settings, Progress& progress) {
  ColligateRunResult result;
  m_stats.SetSeparator(settings.separatorClass);
  const Plan plan = planRun(settings);
  result.params = plan.params;
  const YieldFn yield = progress.yieldFn();

  // A new corpus is counted beside the node search, which reads the same
  // files: neither reads the other's work, and only the search, on the
  // calling thread, yields and reports its progress. A run that ends at the
  // counts then drops the hits, as though it had never searched.
  Status loaded = Status::ok();
  SearchRunResult searched;
  const bool beside = plan.frequenciesStale && plan.hitsStale;
  if (beside) {
    forkJoin([&] { loaded = makeCounts(plan, {}, result); },
             [&] { searched = searchNode(plan, progress); }, yield);
  } else {
    loaded = makeCounts(plan, yield, result);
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
  if (plan.hitsStale) {
    if (!beside) {
      searched = searchNode(plan, progress);
    }
    if (!searched.status.isOk()) {
      m_slots.reset();
      result.end = ColligateEnd::kFailed;
      result.status = searched.status;
      return result;
    }
    holdHits(plan, searched, result);
  }
  if (plan.streamed ? m_slots->hitCount() == 0 : m_nodeEngine.Hits.empty()) {
    m_slots.reset();
    result.end = ColligateEnd::kNoHits;
    return result;
  }
  if (!plan.streamed) {
    makeSlots(plan, yield);
  }
  if (!makeRows(plan, yield, result)) {
    // The tallies could not decide the table: the hits are searched again
    // and their slots kept as rows for this one run.
    Plan rows = plan;
    rows.tallied = false;
    searched = searchNode(rows, progress);
    if (!searched.status.isOk()) {
      m_slots.reset();
      result.end = ColligateEnd::kFailed;
      result.status = searched.status;
      return result;
    }
    makeRows(rows, yield, result);
  }
  return result;
}

}  // namespace velmora
