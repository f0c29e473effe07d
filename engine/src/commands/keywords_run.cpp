/*
 * Compares the words of a target corpus with those of a reference and returns scored rows.
 * runKeywords checks the scoring settings first, then either shares the count table of a previous
 * result or has countKeywords fill a new one, and scores from that table. Counting goes file by
 * file through the frequency list code, whose progress is passed on to the caller. A result whose
 * status is not ok carries no table, so it can't be reused as a previous count.
 */
#include "velmora/commands/keywords_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "keywords/keyword_count_table.h"
#include "keywords/keyword_table.h"
#include "keywords/reference_list.h"
#include "velmora/commands/freq_list.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The run's progress as the frequency lists give it: their gauge steps and
// yields reach the caller's progress.
class ForwardingProgress final : public ListProgress {
 public:
  explicit ForwardingProgress(Progress& to) : m_to(to) {}
  void yield() override { m_to.yield(); }
  void range(int maximum) override { m_to.range(maximum); }
  void step(int value, std::string_view text) override { m_to.step(value, text); }
  void fileStarted(int fileNo, int fileCount) override { m_to.fileStarted(fileNo, fileCount); }
  bool yields() const override { return m_to.yields(); }
  bool followsLines() const override { return m_to.followsLines(); }

 private:
  Progress& m_to;
};

// The settings the count table depends on. Confidence and lambda are left out because they only
// matter to scoring, so changing them reuses the counts. File lists compare in order: the same
// files listed otherwise are counted again.
bool sameCounting(const KeywordSettings& a, const KeywordSettings& b) {
  return a.target == b.target && a.reference == b.reference && a.referenceList == b.referenceList &&
         a.sepClass == b.sepClass && a.type == b.type;
}

// Counts every file of one side into the table, one file at a time.
Status countSide(const KeywordSettings& settings, const std::vector<std::string>& files, int side,
                 int& fileNo, int fileCount, ListProgress& progress, KeywordCountTable& table) {
  // Each call counts a single file, so that the table receives the files apart and not one merged
  // list.
  FreqListSettings list;
  list.sepClass = settings.sepClass;
  list.order = "A-Z";
  list.skipHeaderLines = true;
  list.useStopList = false;
  EntryList lines;
  for (const std::string& path : files) {
    // fileNo is the caller's and runs on from the target to the reference: with 3 target and 2
    // reference files, the first reference file is number 4 of 5.
    progress.fileStarted(++fileNo, fileCount);
    list.files = {{path, true}};
    if (Status status =
            countLengthOneList(list, keywordItemTypeName(settings.type), lines, progress);
        !status.isOk()) {
      return status;
    }
    table.addFile(side, lines);
  }
  return Status::ok();
}

Status checkScoring(const KeywordSettings& settings) {
  // Written as a negated test so that NaN, for which every comparison is false, is refused too.
  if (!(settings.confidence > 0 && settings.confidence < 1)) {
    return Status::invalidArgument("The confidence must lie between 0 and 1, not " +
                                   std::to_string(settings.confidence));
  }
  // Infinity passes the first test and needs the second.
  if (!(settings.lambda > 0) || !std::isfinite(settings.lambda)) {
    return Status::invalidArgument("Simple Maths' lambda must be above 0");
  }
  return Status::ok();
}

// The checks on the file lists come before any file is read. The table is left partly filled when
// a status is not ok, so the caller must drop it.
Status countKeywords(const KeywordSettings& settings, Progress& progress,
                     KeywordCountTable& table) {
  if (settings.target.empty()) {
    return Status::invalidArgument("The target has no files");
  }
  if (settings.reference.empty() && settings.referenceList.empty()) {
    return Status::invalidArgument("No reference is chosen");
  }
  if (!settings.reference.empty() && namesSameFiles(settings.target, settings.reference)) {
    return Status::invalidArgument("The reference names the same files as the target");
  }
  ForwardingProgress lists(progress);
  const int fileCount = static_cast<int>(settings.target.size() + settings.reference.size());
  int fileNo = 0;
  Status status = countSide(settings, settings.target, KeywordCountTable::kTarget, fileNo,
                            fileCount, lists, table);
  if (status.isOk()) {
    // Reference files take precedence: a reference list is read only when there are none.
    status = settings.reference.empty()
                 ? readReferenceList(settings.referenceList, table, progress.yieldFn())
                 : countSide(settings, settings.reference, KeywordCountTable::kReference, fileNo,
                             fileCount, lists, table);
  }
  if (!status.isOk()) {
    return status;
  }
  // An empty side can only be known after counting, and is refused before the table is finished
  // and scored.
  if (table.tokens(KeywordCountTable::kTarget) == 0) {
    return Status::invalidArgument("The target has no tokens to count");
  }
  if (table.tokens(KeywordCountTable::kReference) == 0) {
    return Status::invalidArgument("The reference has no tokens to count");
  }
  table.finish(progress.yieldFn());
  return Status::ok();
}

}  // namespace

// Compares the two lists as sets of resolved paths, so order, repeats and different spellings
// don't matter: {a, b} equals {b, ./a, a}, but {a} doesn't equal {a, b}.
bool namesSameFiles(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const auto resolved = [](const std::vector<std::string>& paths) {
    std::set<std::string> names;
    for (const std::string& path : paths) {
      char* real = ::realpath(path.c_str(), nullptr);
      // A path that can't be resolved, such as a missing file, stands for itself as typed.
      // realpath allocates the name, hence the free below, which does nothing on null.
      names.insert(real != nullptr ? std::string(real) : path);
      std::free(real);
    }
    return names;
  };
  return resolved(a) == resolved(b);
}

KeywordResult runKeywords(const KeywordSettings& settings, Progress& progress,
                          const KeywordResult* previous) {
  KeywordResult result;
  result.status = checkScoring(settings);
  if (!result.status.isOk()) {
    return result;
  }
  if (previous != nullptr && previous->counts && sameCounting(previous->counted, settings)) {
    // The table is shared with the previous result, not copied, and is only read from here on.
    result.counts = previous->counts;
  } else {
    auto table = std::make_shared<KeywordCountTable>();
    result.status = countKeywords(settings, progress, *table);
    if (!result.status.isOk()) {
      return result;
    }
    result.counts = std::move(table);
  }
  const KeywordCountTable& counts = *result.counts;
  result.counted = settings;
  result.targetTokens = counts.tokens(KeywordCountTable::kTarget);
  result.referenceTokens = counts.tokens(KeywordCountTable::kReference);
  result.targetFiles = counts.files(KeywordCountTable::kTarget);
  result.referenceFiles = counts.files(KeywordCountTable::kReference);
  result.referenceIsList = settings.reference.empty();
  result.status = scoreKeywords(counts, settings, result.rows);
  if (!result.status.isOk()) {
    // Rows that scoring may have left are dropped with the table, so a failed result shows
    // nothing.
    result.rows.clear();
    result.counts.reset();
  }
  return result;
}

}  // namespace velmora
